// Reads the benchmark's options; every option takes a value.
#include "bench/options.h"

#include <cstdio>
#include <cstdlib>

namespace tavilo::bench {

namespace {

[[noreturn]] void usage() {
  std::fprintf(stderr,
               "usage: ptt_latency_x11 --program PATH [--count N] [--spacing-us N] [--toggles N] [--baud N]\n"
               "         [--wine-program CMD --wine-bare-client CMD --wine-com1 LINK --wine-sender CMD\n"
               "          [--wine-toggles N]]\n"
               "  The Wine commands are shell commands; COM1 is mapped to LINK, which the benchmark points at\n"
               "  the pty of the program or of the bare client as it starts each. The sender gets --window\n"
               "  HANDLE appended for the bare client.\n");
  std::exit(2);
}

}  // namespace

Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) usage();
    const char* v = argv[++i];
    if (a == "--program") o.program = v;
    else if (a == "--count") o.count = std::atoi(v);
    else if (a == "--spacing-us") o.spacingUs = std::atoi(v);
    else if (a == "--toggles") o.toggles = std::atoi(v);
    else if (a == "--baud") o.baud = std::atoi(v);
    else if (a == "--wine-program") o.wine.program = v;
    else if (a == "--wine-bare-client") o.wine.bareClient = v;
    else if (a == "--wine-com1") o.wine.com1 = v;
    else if (a == "--wine-sender") o.wine.sender = v;
    else if (a == "--wine-toggles") o.wineToggles = std::atoi(v);
    else usage();
  }
  if (o.program.empty() || o.count <= 0) usage();
  const WineCommands& w = o.wine;
  const int given = !w.program.empty() + !w.bareClient.empty() + !w.com1.empty() + !w.sender.empty();
  if (given != 0 && given != 4) usage();
  return o;
}

}  // namespace tavilo::bench

// The figures in microseconds and milliseconds, as the read-me's benchmark section quotes them.
#include "bench/report.h"

#include <cstdio>

namespace tavilo::bench {

namespace {

void printRow(const Subject& s, const Summary& floor) {
  const Summary m = summarize(s.samples);
  std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %7.2fx %7.2fx %8zu\n", s.name.c_str(), m.median, m.p90, m.p99, m.max,
              m.median / floor.median, m.p99 / floor.p99, s.samples.size());
}

}  // namespace

void printLatencyTable(const std::vector<Row>& rows, const Subject& floor, int count, int spacingUs) {
  const Summary floorSummary = summarize(floor.samples);
  std::printf("PTT request to first byte at the radio, microseconds (%d requests each; the subjects in turn, "
              "%d us after the request before)\n", count, spacingUs);
  std::printf("%-34s %9s %9s %9s %9s %8s %8s %8s\n", "", "median", "p90", "p99", "max", "med/flr", "p99/flr",
              "samples");
  for (const Row& row : rows) {
    if (row.subject != nullptr) printRow(*row.subject, floorSummary);
    else std::printf("%-34s did not start\n", row.name.c_str());
  }
}

void printBeside(const Subject& program, const char* programName, const Subject& bare, const char* bareName) {
  const double ratio = summarize(program.samples).median / summarize(bare.samples).median;
  std::printf("%s beside the %s: %.2fx its median\n", programName, bareName, ratio);
}

void printWireTime(int baud) {
  std::printf("wire time of 3 bytes at %d baud, 10 bits a byte: %.1f us\n", baud, 3 * 10 * 1e6 / baud);
}

void printResources(const char* what, const Program& p) {
  if (!p.started) return;
  std::printf("%s: start-up (exec to window mapped) %.1f ms; %zu back-to-back toggles, median %.1f us;\n"
              "    resident memory %ld KiB after start-up, %ld KiB after the toggles;\n"
              "    closed while transmitting: \"RX;\" %.1f ms after the close, exit %.1f ms after the \"RX;\"\n",
              what, p.startupMs, p.toggles.size(), summarize(p.toggles).median, p.rssStart, p.rssAfter,
              p.closeToRxMs, p.rxToExitMs);
}

}  // namespace tavilo::bench

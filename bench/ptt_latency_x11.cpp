// How long after the host hands its message to the window system the command is readable at the radio:
// the Linux program over X11 and the Windows program under Wine, each beside the bare client of its
// window system and all beside the floor the system allows (another process woken over a local socket
// writing the same three bytes to a pty). Also start-up time, resident memory over many toggles, and how
// soon a program that is closed while transmitting sends "RX;" and is gone.
#include <X11/Xlib.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "bench/launch.h"
#include "bench/options.h"
#include "bench/report.h"
#include "bench/subjects.h"

namespace tb = tavilo::bench;

int main(int argc, char** argv) {
  const tb::Options o = tb::parseOptions(argc, argv);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "ptt_latency_x11: cannot open the X display (is DISPLAY set?)\n");
    return 1;
  }
  int wrong = 0;
  {
    tb::LinuxProgram linuxProgram(d, o.program);
    std::optional<tb::WineProgram> wine;
    std::optional<tb::BareWin32Client> bareWin32;
    if (o.withWine()) {
      // The program first: it takes COM1 as it starts, and the link is then pointed at the bare client's pty.
      wine.emplace(d, o.wine);
      bareWin32.emplace(o.wine);
    }
    tb::SocketFloor floor;
    tb::BareX11Client bareX11(d);
    if (!floor.ready() || !bareX11.ready()) {
      std::fprintf(stderr, "ptt_latency_x11: the floor processes did not start\n");
      return 1;
    }
    const bool linuxRan = linuxProgram.run.started;
    const bool wineRan = wine && wine->run.started;
    const bool bareWin32Ran = bareWin32 && bareWin32->ready();

    std::vector<tb::Subject*> subjects = {&floor.subject, &bareX11.subject};
    if (linuxRan) subjects.push_back(&linuxProgram.run.subject);
    if (bareWin32Ran) subjects.push_back(&bareWin32->subject);
    if (wineRan) subjects.push_back(&wine->run.subject);
    for (tb::Subject* s : subjects) tb::warmUp(*s, o.spacingUs);
    tb::measureInTurn(subjects, o.count, o.spacingUs, &wrong);
    if (linuxRan) tb::measureResources(linuxProgram.run, o.toggles, &wrong);
    if (wineRan) tb::measureResources(wine->run, o.wineToggles, &wrong);
    if (linuxRan) linuxProgram.closeWhileTransmitting(d);
    if (wineRan) wine->closeWhileTransmitting(d);

    std::vector<tb::Row> rows = {{floor.subject.name, &floor.subject},
                                 {bareX11.subject.name, &bareX11.subject},
                                 {"Linux program (X11 message)", linuxRan ? &linuxProgram.run.subject : nullptr}};
    if (o.withWine()) {
      rows.push_back({"bare Win32 client under Wine", bareWin32Ran ? &bareWin32->subject : nullptr});
      rows.push_back({"Windows program under Wine", wineRan ? &wine->run.subject : nullptr});
    }
    tb::printLatencyTable(rows, floor.subject, o.count, o.spacingUs);
    if (linuxRan) tb::printBeside(linuxProgram.run.subject, "Linux program", bareX11.subject, "bare X11 client");
    if (wineRan && bareWin32Ran) {
      tb::printBeside(wine->run.subject, "Windows program", bareWin32->subject, "bare Win32 client");
    }
    tb::printWireTime(o.baud);
    tb::printResources("Linux program", linuxProgram.run);
    if (wine) tb::printResources("Windows program under Wine", wine->run);
    if (wrong != 0) std::printf("WRONG OR MISSING RESPONSES: %d\n", wrong);
    if (!linuxRan || (o.withWine() && (!wineRan || !bareWin32Ran))) wrong = wrong == 0 ? -1 : wrong;
  }
  XCloseDisplay(d);
  return wrong == 0 ? 0 : 1;
}

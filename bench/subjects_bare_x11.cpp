// The bare X11 client: the same client message the program gets, through the same X server, with no
// toolkit between the event and the write.
#include <unistd.h>

#include <string>

#include "bench/subjects.h"
#include "ptt/host_message.h"

namespace tavilo::bench {

BareX11Client::BareX11Client(Display* d) {
  int ready[2];
  if (pipe(ready) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    close(ready[0]);
    const int line = openLine(pty_.linePath());
    Display* own = XOpenDisplay(nullptr);
    if (own == nullptr) _exit(1);
    const Window w = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 10, 10, 0, 0, 0);
    const std::string name(kHostMessageName);
    const Atom atom = XInternAtom(own, name.c_str(), False);
    XSync(own, False);
    const unsigned long id = w;
    if (write(ready[1], &id, sizeof id) != sizeof id) _exit(1);
    for (XEvent e;;) {
      XNextEvent(own, &e);
      if (e.type != ClientMessage || e.xclient.message_type != atom || e.xclient.data.l[0] != 0) continue;
      if (write(line, e.xclient.data.l[1] == 1 ? "TX;" : "RX;", 3) != 3) _exit(1);
    }
  }
  close(ready[1]);
  unsigned long id = 0;
  if (read(ready[0], &id, sizeof id) == sizeof id) host_.emplace(d, std::vector<Window>{static_cast<Window>(id)});
  close(ready[0]);
  subject.name = "bare X11 client, no toolkit";
  subject.radio = pty_.radio();
  subject.send = [this](int state) {
    host_->send(0, state);
    host_->flush();
  };
}

BareX11Client::~BareX11Client() {
  if (child_ > 0) stopChild(child_);
}

}  // namespace tavilo::bench

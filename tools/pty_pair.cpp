// Opens the pseudo-terminal pair with POSIX calls alone, so that no tool needs libutil's openpty.
#include "tools/pty_pair.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace tavilo::tools {

PtyPair::PtyPair() {
  radio_ = posix_openpt(O_RDWR | O_NOCTTY);
  char name[128] = {};
  termios raw{};
  const bool ok = radio_ >= 0 && grantpt(radio_) == 0 && unlockpt(radio_) == 0 &&
                  ptsname_r(radio_, name, sizeof name) == 0 && (line_ = open(name, O_RDWR | O_NOCTTY)) >= 0 &&
                  tcgetattr(line_, &raw) == 0;
  if (!ok) {
    const int error = errno;
    releaseLine();
    closeRadio();
    errno = error;
    return;
  }
  cfmakeraw(&raw);
  tcsetattr(line_, TCSANOW, &raw);
  path_ = name;
}

PtyPair::~PtyPair() {
  releaseLine();
  closeRadio();
}

void PtyPair::releaseLine() {
  if (line_ >= 0) close(line_);
  line_ = -1;
}

void PtyPair::closeRadio() {
  if (radio_ >= 0) close(radio_);
  radio_ = -1;
}

}  // namespace tavilo::tools

// Opens the pseudo-terminal pair with POSIX calls alone, so that no tool needs libutil's openpty.
#include "tools/pty_pair.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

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

std::optional<std::uint32_t> lineSpeed(int fd) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return std::nullopt;
  static constexpr std::pair<speed_t, std::uint32_t> kSpeeds[] = {
      {B50, 50},       {B75, 75},       {B110, 110},     {B134, 134},     {B150, 150},       {B200, 200},
      {B300, 300},     {B600, 600},     {B1200, 1200},   {B1800, 1800},   {B2400, 2400},     {B4800, 4800},
      {B9600, 9600},   {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
  };
  const speed_t speed = cfgetospeed(&t);
  for (const auto& [constant, baud] : kSpeeds) {
    if (constant == speed) return baud;
  }
  return std::nullopt;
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

// The socket floor: the least any program could take, one wake-up of another process and a pty write.
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/subjects.h"

namespace tavilo::bench {

SocketFloor::SocketFloor() {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    close(pair[0]);
    const int line = openLine(pty_.linePath());
    std::int32_t request[2];
    while (recv(pair[1], request, sizeof request, 0) == sizeof request) {
      const char* command = request[1] == 1 ? "TX;" : "RX;";
      if (request[0] == 0 && write(line, command, 3) != 3) _exit(1);
    }
    _exit(0);
  }
  close(pair[1]);
  socket_ = pair[0];
  subject.name = "floor: socket + pty write";
  subject.radio = pty_.radio();
  subject.send = [this](int state) {
    const std::int32_t request[2] = {0, state};
    (void)::send(socket_, request, sizeof request, 0);
  };
}

SocketFloor::~SocketFloor() {
  // The child ends when the socket closes.
  if (socket_ >= 0) close(socket_);
  if (child_ > 0) waitpid(child_, nullptr, 0);
}

}  // namespace tavilo::bench

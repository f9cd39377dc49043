// The radio-sharing benchmark: a rigctl-protocol client's "T 1" and "T 0" to the first byte of the TX;
// or RX; on the line, through this program's port and, in the same run and in turns, through Debian's
// rigctld driving a Kenwood (its TS-590S model) on a pseudo-terminal; both lines answered by the same
// simulated radio.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tools/kenwood_radio.h"

namespace tavilo::bench {
namespace {

constexpr int kAnswerTimeoutMs = 3000;

struct Options {
  std::string program = "build/release/tavilo-ptt";
  std::string rigctld = "rigctld";
  int count = 1000;
  int spacingUs = 10000;
};

int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  close(s);
  return ntohs(a.sin_port);
}

// Connects to 127.0.0.1:port, retrying while the server starts; -1 when it never listens.
int connectTo(int port, int waitMs) {
  const std::int64_t deadline = nowNs() + std::int64_t{waitMs} * 1'000'000;
  while (nowNs() < deadline) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      const int one = 1;
      setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      return s;
    }
    close(s);
    usleep(20000);
  }
  return -1;
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, 1);
  dup2(quiet, 2);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// One server of the protocol with the radio on its line: the radio answers every command as the
// simulated Kenwood does, and the time its TX; or RX; begins to arrive is noted.
struct Server {
  std::string name;
  Pty pty;
  tools::KenwoodRadio radio;
  pid_t pid = -1;
  int client = -1;
  std::string heard;  // the radio's unfinished command
  std::vector<std::int64_t> samples;
  int wrong = 0;

  Server() {
    // Never waits: a line that nobody holds open yet reads EIO, and one just opened may have nothing.
    fcntl(pty.radio(), F_SETFL, fcntl(pty.radio(), F_GETFL) | O_NONBLOCK);
  }

  // Reads the line once, answers what it completes; true when a TX or RX command began in these bytes.
  bool pumpLine() {
    char buf[256];
    const ssize_t n = read(pty.radio(), buf, sizeof buf);
    if (n <= 0) return false;
    bool keyed = false;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] != ';') {
        heard += buf[i];
        if (heard == "TX" || heard == "RX") keyed = true;
        continue;
      }
      const std::string answer = radio.heard(heard);
      if (!answer.empty()) (void)!write(pty.radio(), answer.data(), answer.size());
      heard.clear();
    }
    return keyed;
  }

  // Answers whatever the server asks the radio for this long (its opening questions).
  void serveRadio(int ms) {
    const std::int64_t deadline = nowNs() + std::int64_t{ms} * 1'000'000;
    while (nowNs() < deadline) {
      pollfd p{pty.radio(), POLLIN, 0};
      if (poll(&p, 1, 5) > 0) (void)pumpLine();
    }
  }

  // One request: its time to the keying command's first byte, or -1 when it did not come or the reply
  // was no "RPRT 0".
  std::int64_t request(bool transmit) {
    const char* line = transmit ? "T 1\n" : "T 0\n";
    const std::int64_t sent = nowNs();
    if (write(client, line, 4) != 4) return -1;
    std::int64_t keyedAt = -1;
    std::string reply;
    const std::int64_t deadline = sent + std::int64_t{kAnswerTimeoutMs} * 1'000'000;
    while ((keyedAt < 0 || reply.find('\n') == std::string::npos) && nowNs() < deadline) {
      pollfd p[2] = {{pty.radio(), POLLIN, 0}, {client, POLLIN, 0}};
      if (poll(p, 2, 50) <= 0) continue;
      if ((p[0].revents & POLLIN) != 0) {
        const std::int64_t at = nowNs();
        if (pumpLine() && keyedAt < 0) keyedAt = at;
      }
      if ((p[1].revents & POLLIN) != 0) {
        char buf[64];
        const ssize_t n = read(client, buf, sizeof buf);
        if (n > 0) reply.append(buf, static_cast<std::size_t>(n));
      }
    }
    if (keyedAt < 0 || reply != "RPRT 0\n") return -1;
    return keyedAt - sent;
  }
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    const std::string value = argv[i + 1];
    if (key == "--program") o.program = value;
    if (key == "--rigctld") o.rigctld = value;
    if (key == "--count") o.count = std::stoi(value);
    if (key == "--spacing-us") o.spacingUs = std::stoi(value);
  }
  return o;
}

void print(const Server& s) {
  const Summary m = summarize(s.samples);
  std::printf("  %-34s %9.1f %9.1f %9.1f %9.1f %6zu %5d\n", s.name.c_str(), m.median, m.p90, m.p99, m.max,
              s.samples.size(), s.wrong);
}

}  // namespace
}  // namespace tavilo::bench

int main(int argc, char** argv) {
  using namespace tavilo::bench;
  signal(SIGPIPE, SIG_IGN);
  const Options o = parse(argc, argv);

  Server ours;
  ours.name = "tavilo-ptt (radio-sharing port)";
  const int ourPort = freePort();
  char folder[] = "/tmp/tavilo-rigctl-bench.XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  {
    std::ofstream ini(std::string(folder) + "/VELM.ini");
    ini << "[Ports]\nCOM1=" << ours.pty.linePath()
        << "\nCOM2=/nonexistent/tty\nCOM3=/nonexistent/tty\nCOM4=/nonexistent/tty\n[Net]\nRigctlPort=" << ourPort
        << "\n";
  }
  ours.pid = spawn({o.program}, {"XDG_CONFIG_HOME=" + std::string(folder), "QT_QPA_PLATFORM=xcb"});

  Server theirs;
  theirs.name = "rigctld -m 2031 (TS-590S)";
  const int theirPort = freePort();
  theirs.pid = spawn({o.rigctld, "-m", "2031", "-r", theirs.pty.linePath(), "-s", "9600", "-t",
                      std::to_string(theirPort), "-T", "127.0.0.1"});

  Server* servers[] = {&ours, &theirs};
  int status = 0;
  for (Server* s : servers) {
    // The radio answers while the server opens; a NET rigctl client would connect now.
    s->serveRadio(1500);
    s->client = connectTo(s == &ours ? ourPort : theirPort, 10000);
    if (s->client < 0) {
      std::fprintf(stderr, "%s does not listen\n", s->name.c_str());
      status = 1;
    }
  }
  if (status == 0) {
    // Warm-up, then the subjects in turns, each request spaced from the one before.
    for (int i = 0; i < 100; ++i) {
      for (Server* s : servers) (void)s->request(i % 2 == 0);
    }
    std::int64_t next = nowNs();
    for (int i = 0; i < o.count; ++i) {
      for (Server* s : servers) {
        next += std::int64_t{o.spacingUs} * 1000;
        sleepUntilNs(next);
        const std::int64_t t = s->request(i % 2 == 0);
        if (t < 0) {
          ++s->wrong;
        } else {
          s->samples.push_back(t);
        }
      }
    }
    std::printf("rigctl protocol: \"T 1\"/\"T 0\" to the first byte of TX;/RX; on the line, %d requests each, "
                "in turns, %d us apart (us)\n",
                o.count, o.spacingUs);
    std::printf("  %-34s %9s %9s %9s %9s %6s %5s\n", "subject", "median", "p90", "p99", "max", "n", "wrong");
    for (Server* s : servers) print(*s);
    const Summary a = summarize(ours.samples);
    const Summary b = summarize(theirs.samples);
    std::printf("  this program beside rigctld: median %.2fx, p99 %.2fx\n", a.median / b.median, a.p99 / b.p99);
  }
  for (Server* s : servers) {
    if (s->client >= 0) close(s->client);
    if (s->pid > 0) stopChild(s->pid);
  }
  std::remove((std::string(folder) + "/VELM.ini").c_str());
  rmdir(folder);
  return status;
}

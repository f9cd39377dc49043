// Fuzzes the radio-sharing port's server: clients that connect, send anything in any pieces, close and
// come back, a radio that answers, refuses or says nothing, timers that run out, in any order. Nothing
// crashes, no more clients are kept than the most, the line carries nothing but whole commands of this
// program's own, and every client that keyed the radio is told as gone once it has gone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "ptt/rigctl_server.h"
#include "serial/radio_questions.h"

namespace {

using namespace tavilo;

void check(bool ok) {
  if (!ok) std::abort();
}

// An open line at 9600 baud whose radio sends what the fuzzer says.
class Line final : public Comport {
 public:
  std::optional<bool> portOpen() const override { return true; }
  bool setPortOpen(bool) override { return true; }
  std::optional<std::int16_t> commPort() const override { return 1; }
  bool setCommPort(std::int16_t) override { return true; }
  bool setSettings(std::string_view) override { return true; }
  bool setDtrEnable(bool) override { return true; }
  bool setRtsEnable(bool) override { return true; }
  bool setOutput(std::string_view text) override {
    written += text;
    return true;
  }
  bool setQuestion(std::string_view text) override { return setOutput(text); }
  std::string_view lastWholeCommand() const override { return {}; }
  std::string_view closingBytes() const override { return {}; }
  bool takeCloseDrop() override { return false; }
  std::optional<OpenFailure> openFailure() const override { return std::nullopt; }
  std::size_t input(std::span<char> into) override {
    const std::size_t n = std::min(into.size(), arriving.size());
    arriving.copy(into.data(), n);
    arriving.erase(0, n);
    return n;
  }
  std::uint32_t lineChanges() const override { return 1; }
  std::string settingsText() const override { return "9600,n,8,1"; }
  std::string deviceName() const override { return "COM1"; }

  std::string written;
  std::string arriving;
};

class Clock final : public RadioQuestions::Clock {
 public:
  void startAnswerTimer(std::chrono::milliseconds) override {}
  void cancelAnswerTimer() override {}
  void awaitAnswer(bool) override {}
};

class Sockets final : public ShareSockets {
 public:
  std::optional<ShareListenFailure> listen(std::uint16_t) override { return std::nullopt; }
  void stopListening() override {}
  std::size_t send(ShareClientId client, std::string_view bytes) override {
    if (deaf) unread[client] += bytes.size();
    return unread[client];
  }
  void close(ShareClientId client) override { unread.erase(client); }
  bool deaf = false;
  std::map<ShareClientId, std::size_t> unread;
};

class Owner final : public RigctlServer::Owner {
 public:
  explicit Owner(Line& line) : line_(line) {}
  bool keyForClient(bool transmit, ShareClientId client, std::string_view) override {
    transmitting_ = transmit;
    keyers.insert(client);
    return line_.setOutput(transmit ? "TX;" : "RX;");
  }
  bool sentTransmit() const override { return transmitting_; }
  bool confirmsWithRadio() const override { return confirms; }
  void clientLeft(ShareClientId client) override { keyers.erase(client); }
  void startClientTimer(std::chrono::milliseconds) override {}
  void cancelClientTimer() override {}
  bool confirms = false;
  // Clients that keyed the radio and have not been told as gone since: the program releases the radio
  // a client keyed only when it hears that the client left.
  std::set<ShareClientId> keyers;

 private:
  Line& line_;
  bool transmitting_ = false;
};

// What a radio may send: each answer the server asks for, refusals, and noise.
constexpr std::string_view kAnswers[] = {"FA00007074000;", "FB00014074000;", "MD2;", "MD8;", "PS1;", "?;", "E;",
                                         "IF00007074000     +000000000120000000;", "IF0000;", "\x01\xff;"};

// Every command the server's questions and the keying make: TX, RX, FA, FB, MD, IF and PS with no
// value, 11 digits or one digit, and FR or FT with 0 or 1.
bool wholeCommands(std::string_view line) {
  while (!line.empty()) {
    const auto end = line.find(';');
    if (end == std::string_view::npos || end < 2) return false;
    const std::string_view name = line.substr(0, 2);
    const std::string_view value = line.substr(2, end - 2);
    for (const char c : value) {
      if (c < '0' || c > '9') return false;
    }
    const bool known = name == "TX" || name == "RX" || name == "FA" || name == "FB" || name == "MD" ||
                       name == "IF" || name == "PS";
    const bool vfo = (name == "FR" || name == "FT") && (value == "0" || value == "1");
    if (!vfo && !(known && (value.empty() || value.size() == 1 || value.size() == 11))) return false;
    line.remove_prefix(end + 1);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Line line;
  Clock clock;
  Sockets sockets;
  Owner owner(line);
  RadioQuestions questions(line, clock);
  RigctlServer server(sockets, questions, line, owner);
  check(!server.start(4532).has_value());
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t op = data[at++];
    const std::uint8_t kind = op & 0x0F;
    // Connecting, closing and sending name their client in the next byte: one of 40, more than the most
    // clients, so that connections beyond the most come.
    ShareClientId client = 0;
    if (kind == 0 || kind == 1 || kind >= 7) {
      if (at == size) break;
      client = static_cast<ShareClientId>(1 + data[at++] % 40);
    }
    switch (kind) {
      case 0:
        server.clientConnected(client, "127.0.0.1:50312");
        break;
      case 1:
        server.clientClosed(client);
        break;
      case 2:
        line.arriving += kAnswers[(op >> 4) % std::size(kAnswers)];
        questions.bytesArrived();
        break;
      case 3:
        questions.answerTimeUp();
        break;
      case 4:
        server.clientTimerElapsed();
        break;
      case 5:
        sockets.deaf = !sockets.deaf;
        break;
      case 6:
        owner.confirms = !owner.confirms;
        break;
      default: {
        // The next bytes, 1 to 241 as the op's high half says, are what the client sent.
        const std::size_t n = std::min<std::size_t>(size - at, 1u + (op >> 4) * 16u);
        server.clientBytes(client, {reinterpret_cast<const char*>(data + at), n});
        at += n;
        break;
      }
    }
    check(server.clients() <= RigctlServer::kMostClients);
  }
  check(wholeCommands(line.written));
  server.stop();
  check(server.clients() == 0);
  check(owner.keyers.empty());
  return 0;
}

// Replays every recorded rigctl exchange through the parser, a simulated radio and the replies, and
// compares what a client would read with what rigctld answered (or, where marked, with this program's
// deliberate answer).
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <variant>

#include "ptt/rigctl_client.h"
#include "ptt/rigctl_parser.h"
#include "ptt/rigctl_reply.h"
#include "ptt/rigctl_tokens.h"
#include "rigctl_fixtures.h"

namespace tavilo {
namespace {

// A radio that does what it is told, as the recordings' radios did.
struct SimulatedRadio {
  std::array<std::uint64_t, 2> hz{7074000, 14074000};
  RigMode mode = RigMode::USB;
  std::int32_t passband = 2400;
  Vfo vfo = Vfo::A;
  bool transmitting = false;
  bool split = false;
  Vfo txVfo = Vfo::A;

  void set(const std::string& setting) {
    std::istringstream in(setting);
    std::string word;
    in >> word;
    if (word != "state") return;
    while (in >> word) {
      const auto eq = word.find('=');
      const auto key = word.substr(0, eq);
      const auto value = word.substr(eq + 1);
      if (key == "vfoa") hz[0] = std::stoull(value);
      if (key == "vfob") hz[1] = std::stoull(value);
      if (key == "mode") mode = *rigModeFromName(value);
      if (key == "passband") passband = std::stoi(value);
    }
  }

  RigResult serve(const RigCommand& c) {
    const auto slot = static_cast<std::size_t>(vfo == Vfo::B);
    if (std::holds_alternative<rigcmd::GetFreq>(c)) return rigans::Frequency{hz[slot]};
    if (const auto* s = std::get_if<rigcmd::SetFreq>(&c)) {
      hz[slot] = s->hz;
      return rigans::Done{};
    }
    if (std::holds_alternative<rigcmd::GetMode>(c)) return rigans::Mode{mode, passband};
    if (const auto* s = std::get_if<rigcmd::SetMode>(&c)) {
      mode = s->mode;
      if (s->passbandHz > 0) passband = s->passbandHz;
      return rigans::Done{};
    }
    if (std::holds_alternative<rigcmd::GetVfo>(c)) return rigans::CurrentVfo{vfo};
    if (const auto* s = std::get_if<rigcmd::SetVfo>(&c)) {
      vfo = s->vfo;
      return rigans::Done{};
    }
    if (std::holds_alternative<rigcmd::GetPtt>(c)) return rigans::Ptt{transmitting};
    if (const auto* s = std::get_if<rigcmd::SetPtt>(&c)) {
      transmitting = s->transmit();
      return rigans::Done{};
    }
    if (std::holds_alternative<rigcmd::GetSplitVfo>(c)) return rigans::Split{split, txVfo};
    if (const auto* s = std::get_if<rigcmd::SetSplitVfo>(&c)) {
      split = s->split;
      txVfo = s->txVfo;
      return rigans::Done{};
    }
    if (std::holds_alternative<rigcmd::GetPowerstat>(c)) return rigans::Power{true};
    return RigError::Internal;
  }
};

// What the client reads back for these bytes.
std::string replies(const std::string& sent, RigctlClient& client, SimulatedRadio& radio) {
  std::string out;
  for (const auto& r : client.feed(sent)) {
    const auto local = client.replyWithoutRadio(r);
    out += local ? *local : formatRigReply(r, radio.serve(r.command));
    if (endsRigSession(r)) break;
  }
  return out;
}

bool hasSetting(const test::RigctlRecording& r, std::string_view setting) {
  for (const auto& s : r.settings) {
    if (s.rfind(setting, 0) == 0) return true;
  }
  return false;
}

TEST(RigctlExchange, EveryRecordedExchangeIsAnsweredAsRecorded) {
  ASSERT_FALSE(test::rigctlFixtures().empty());
  for (const auto& fixture : test::rigctlFixtures()) {
    const auto recording = test::readRigctlRecording(fixture.text);
    EXPECT_FALSE(recording.exchanges.empty()) << fixture.name;
    if (hasSetting(recording, "layout only")) continue;
    // Each exchange on a connection of its own, as recorded, unless the whole recording is one.
    const bool oneConnection = hasSetting(recording, "one connection");
    SimulatedRadio radio;
    for (const auto& s : recording.settings) radio.set(s);
    RigctlClient connection;
    for (const auto& e : recording.exchanges) {
      RigctlClient own;
      EXPECT_EQ(replies(e.sent, oneConnection ? connection : own, radio), e.expected())
          << fixture.name << ":" << e.line;
    }
  }
}

// The client's own lines, each one command this program does, none refused.
TEST(RigctlExchange, EveryLineTheNetClientSentIsACommandThisProgramDoes) {
  for (const auto* name : {"net_client.txt", "net_client_ours.txt"}) {
    for (const auto& e : test::readRigctlRecording(test::rigctlFixture(name)).exchanges) {
      const auto requests = RigctlClient{}.feed(e.sent);
      ASSERT_EQ(requests.size(), 1u) << name << ":" << e.line;
      if (e.sent == "V Main\n") continue;  // the dummy rig named its VFO "Main"; a Kenwood's are VFOA, VFOB
      EXPECT_FALSE(std::holds_alternative<rigcmd::Refused>(requests[0].command)) << name << ":" << e.line;
    }
  }
}

}  // namespace
}  // namespace tavilo

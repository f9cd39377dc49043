// Sharing the radio over the fake line and fake sockets: off unless a port is stored or chosen, the
// clients' questions asked of the radio one at a time, their transmit requests served as the host's,
// the keyer named and released, and every limit dropping only the client that passes it.
#include <string>

#include "fake_radio.h"
#include "fake_sockets.h"
#include "form_fixture.h"
#include "ptt/lamp.h"

namespace tavilo::test {
namespace {

constexpr ShareClientId kFirst = 1;
constexpr ShareClientId kSecond = 2;
constexpr const char* kFirstPeer = "127.0.0.1:50312";
constexpr const char* kSecondPeer = "[::1]:50313";

class ShareTest : public FormTest {
 protected:
  void start(const char* port = "45123") {
    if (port != nullptr) store.values["Net/RigctlPort"] = port;
    events = &form.shareThrough(sockets);
    startAndClearRecords();
  }
  void connect(ShareClientId id, const char* peer = kFirstPeer) { events->clientConnected(id, peer); }
  // What the client reads back at once for these bytes.
  std::string say(ShareClientId id, std::string_view bytes) {
    events->clientBytes(id, bytes);
    return sockets.take(id);
  }
  // The radio's answers reach the program; what the client then reads.
  std::string answers(ShareClientId id) {
    form.radioBytesArrived();
    return sockets.take(id);
  }
  // Says the line, lets the radio answer, and gives what the client read in all.
  std::string ask(ShareClientId id, std::string_view line) {
    std::string got = say(id, line);
    return got + answers(id);
  }
  std::string written() { return std::exchange(device.written, {}); }
  const std::string& tip() { return window.toolTips[ControlId::Label3]; }
  bool tipSays(std::string_view text) { return tip().find(text) != std::string::npos; }

  FakeSockets sockets;
  ShareSocketEvents* events = nullptr;
  FakeRadio radio{device};
};

TEST_F(ShareTest, OnlyAStoredPortNumberOpensThePortAndStartUpStoresNothing) {
  const struct {
    const char* stored;
    std::optional<std::uint16_t> port;
  } cases[] = {{nullptr, {}}, {"0", {}},        {"", {}},        {"abc", {}},     {"-1", {}},
               {"+4532", {}}, {" 4532", {}},   {"4532 ", {}},   {"4532.0", {}},  {"0x11b4", {}},
               {"65536", {}}, {"99999999", {}}, {"1", 1},       {"4532", 4532}, {"45123", 45123},
               {"65535", 65535}};
  for (const auto& c : cases) {
    FakeDevice line;
    SerialControl serialControl(line);
    FakeStore settings;
    FakeWindow shown;
    FakeHook hooked;
    FakeSockets net;
    if (c.stored != nullptr) settings.values["Net/RigctlPort"] = c.stored;
    Form f(serialControl, settings, shown, hooked);
    (void)f.shareThrough(net);
    f.load();
    const std::string name = c.stored != nullptr ? c.stored : "(absent)";
    EXPECT_EQ(net.listens, c.port ? std::vector<std::uint16_t>{*c.port} : std::vector<std::uint16_t>{}) << name;
    EXPECT_EQ(shown.menuChecks[MenuItem::shareRadio], c.port.has_value()) << name;
    for (const std::string& save : settings.saves) EXPECT_EQ(save.rfind("Net/", 0), std::string::npos) << name << save;
    line.written.clear();
    f.windowMessage(*hooked.id, 0, 1);
    EXPECT_EQ(line.written, "TX;") << name << ": the request goes out as ever";
    // While the port listens, the tooltip names who keyed; otherwise it is as it ever was.
    EXPECT_EQ(shown.toolTips[ControlId::Label3].find("Keyed by the host") != std::string::npos, c.port.has_value())
        << name << ": " << shown.toolTips[ControlId::Label3];
    if (!c.port) {
      EXPECT_TRUE(shown.problems.empty()) << name;
    }
  }
}

TEST_F(ShareTest, TheMenuOffersPort4532AndStoresTheChoice) {
  start(nullptr);
  form.menuChosen(MenuItem::shareRadio);
  EXPECT_EQ(store.values["Net/RigctlPort"], "4532");
  EXPECT_EQ(sockets.listens, std::vector<std::uint16_t>{4532});
  EXPECT_TRUE(window.menuChecks[MenuItem::shareRadio]);
  EXPECT_TRUE(form.sharing());
  form.menuChosen(MenuItem::shareRadio);
  EXPECT_EQ(store.values["Net/RigctlPort"], "0");
  EXPECT_EQ(sockets.stops, 1);
  EXPECT_FALSE(window.menuChecks[MenuItem::shareRadio]);
  EXPECT_FALSE(form.sharing());
}

TEST_F(ShareTest, APortThatWillNotOpenIsToldAndTheProgramGoesOn) {
  sockets.refusal = ShareListenFailure{{"127.0.0.1", 45123, false}, ShareListenFailure::Cause::inUse, {}};
  start();
  const std::string note = "The radio is not shared on port 45123: 127.0.0.1:45123 is in use by another program";
  EXPECT_TRUE(tipSays(note)) << tip();
  EXPECT_EQ(window.problems, std::vector<std::string>{note});
  EXPECT_FALSE(form.sharing());
  EXPECT_TRUE(window.menuChecks[MenuItem::shareRadio]) << "on as stored, and the tooltip says why it does not listen";
  host(0, 1);
  EXPECT_EQ(written(), "TX;");
  EXPECT_EQ(form.lampColour(), kLampRed);
  // Off and on again through the menu: off forgets the note, on tries the offered port.
  form.menuChosen(MenuItem::shareRadio);
  EXPECT_FALSE(tipSays("not shared")) << tip();
  sockets.refusal.reset();
  form.menuChosen(MenuItem::shareRadio);
  EXPECT_EQ(sockets.listeningAt, std::optional<std::uint16_t>(4532));
  EXPECT_FALSE(tipSays("not shared")) << tip();
}

TEST_F(ShareTest, AClientReadsAndSetsFrequencyAndModeThroughTheRadio) {
  start();
  connect(kFirst);
  EXPECT_EQ(say(kFirst, "\\chk_vfo\n"), "0\n");
  EXPECT_EQ(written(), "") << "answered without the radio";
  const struct {
    const char* line;
    const char* onTheLine;
    const char* reply;
  } steps[] = {
      {"f\n", "FA;", "7074000\n"},
      {"F 14074000.000000\n", "FA00014074000;FA;", "RPRT 0\n"},
      {"f\n", "FA;", "14074000\n"},
      {"m\n", "MD;", "USB\n0\n"},
      {"M CW 500\n", "MD3;MD;", "RPRT 0\n"},
      {"m\n", "MD;", "CW\n0\n"},
      {"V VFOB\n", "", "RPRT 0\n"},
      {"v\n", "", "VFOB\n"},
      {"f\n", "FB;", "14074000\n"},
      {"F 7000000\n", "FB00007000000;FB;", "RPRT 0\n"},
      {"V VFOA\n", "", "RPRT 0\n"},
      {"f\n", "FA;", "14074000\n"},
      {"s\n", "IF;", "0\nVFOA\n"},
      {"\\get_powerstat\n", "PS;", "1\n"},
      {"+f\n", "FA;", "get_freq:\nFrequency: 14074000\nRPRT 0\n"},
      {"M PKTUSB 0\n", "", "RPRT -1\n"},
      {"F 100000000\n", "", "RPRT -1\n"},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(ask(kFirst, step.line), step.reply) << step.line;
    EXPECT_EQ(written(), step.onTheLine) << step.line;
  }
  EXPECT_EQ(radio.frequencies[1], "00007000000");
}

TEST_F(ShareTest, TransmitGoesThroughTheOneOperationAndTheTooltipNamesWhoKeyed) {
  store.values["Com/TxTimeout"] = "1";
  start();
  connect(kFirst);
  EXPECT_EQ(say(kFirst, "T 1\n"), "RPRT 0\n");
  EXPECT_EQ(written(), "TX;");
  EXPECT_EQ(window.lamp, kLampRed);
  EXPECT_TRUE(window.timeout.has_value()) << "the time-out counts";
  EXPECT_TRUE(tipSays(std::string("Keyed by ") + kFirstPeer)) << tip();
  EXPECT_EQ(say(kFirst, "t\n"), "1\n");
  EXPECT_EQ(written(), "") << "what the program last sent, without asking";
  host(0, 1);
  EXPECT_EQ(written(), "TX;");
  EXPECT_TRUE(tipSays("Keyed by the host")) << tip();
  form.lampClicked();
  EXPECT_EQ(written(), "RX;");
  EXPECT_FALSE(tipSays("Keyed")) << tip();
  EXPECT_EQ(say(kFirst, "t\n"), "0\n");
  form.lampClicked();
  EXPECT_TRUE(tipSays("Keyed by a click")) << tip();
  EXPECT_EQ(say(kFirst, "T 0\n"), "RPRT 0\n");
  EXPECT_EQ(written(), "TX;RX;");
  EXPECT_EQ(window.lamp, kLampGreen);
  EXPECT_FALSE(window.timeout.has_value());
  EXPECT_FALSE(tipSays("Keyed")) << tip();
  EXPECT_EQ(say(kFirst, "T 2\n"), "RPRT 0\n");
  EXPECT_EQ(written(), "TX;") << "T 2 and T 3 are transmit too";
}

TEST_F(ShareTest, AClientThatLeavesWhileItKeysTheRadioReleasesIt) {
  const struct {
    const char* name;
    bool hostKeysAfter;
    bool releasedBefore;
    const char* onLeaving;
  } cases[] = {
      {"still the keyer", false, false, "RX;"},
      {"the host keyed since", true, false, ""},
      {"released it itself", false, true, ""},
  };
  for (const auto& c : cases) {
    FakeDevice line;
    SerialControl serialControl(line);
    FakeStore settings;
    FakeWindow shown;
    FakeHook hooked;
    FakeSockets net;
    settings.values["Net/RigctlPort"] = "45123";
    Form f(serialControl, settings, shown, hooked);
    ShareSocketEvents& clients = f.shareThrough(net);
    f.load();
    clients.clientConnected(kFirst, kFirstPeer);
    clients.clientBytes(kFirst, "T 1\n");
    if (c.hostKeysAfter) f.windowMessage(*hooked.id, 0, 1);
    if (c.releasedBefore) clients.clientBytes(kFirst, "T 0\n");
    line.written.clear();
    clients.clientClosed(kFirst);
    EXPECT_EQ(line.written, c.onLeaving) << c.name;
    EXPECT_EQ(f.lampColour(), std::string_view(c.onLeaving) == "RX;" || c.releasedBefore ? kLampGreen : kLampRed)
        << c.name;
  }
}

TEST_F(ShareTest, TwoClientsKeyInTurnAndTheLastRequestWins) {
  start();
  connect(kFirst);
  connect(kSecond, kSecondPeer);
  EXPECT_EQ(say(kFirst, "T 1\n"), "RPRT 0\n");
  EXPECT_EQ(say(kSecond, "T 1\n"), "RPRT 0\n");
  EXPECT_EQ(written(), "TX;TX;");
  EXPECT_TRUE(tipSays(std::string("Keyed by ") + kSecondPeer)) << tip();
  events->clientClosed(kFirst);
  EXPECT_EQ(written(), "") << "the first is no longer the keyer";
  EXPECT_EQ(form.lampColour(), kLampRed);
  EXPECT_EQ(say(kSecond, "T 0\n"), "RPRT 0\n");
  EXPECT_EQ(written(), "RX;");
  EXPECT_EQ(form.lampColour(), kLampGreen);
}

TEST_F(ShareTest, TheHostIsServedAtOnceWhileAClientsQuestionWaitsForTheRadio) {
  start();
  connect(kFirst);
  radio.late = true;
  EXPECT_EQ(say(kFirst, "f\n"), "");
  EXPECT_EQ(written(), "FA;");
  host(0, 1);
  EXPECT_EQ(written(), "TX;") << "written at once and whole, between the client's commands";
  EXPECT_EQ(form.lampColour(), kLampRed);
  radio.answerNow();
  EXPECT_EQ(answers(kFirst), "7074000\n");
}

TEST_F(ShareTest, QuestionsOfTwoClientsGoOnTheLineOneAtATimeAndEachAnswerToItsAsker) {
  start();
  connect(kFirst);
  connect(kSecond, kSecondPeer);
  radio.late = true;
  EXPECT_EQ(say(kFirst, "f\n"), "");
  EXPECT_EQ(say(kSecond, "m\n"), "");
  EXPECT_EQ(written(), "FA;");
  radio.answerNow();
  EXPECT_EQ(answers(kFirst), "7074000\n");
  EXPECT_EQ(sockets.take(kSecond), "");
  EXPECT_EQ(written(), "MD;");
  radio.answerNow();
  form.radioBytesArrived();
  EXPECT_EQ(sockets.take(kSecond), "USB\n0\n");
  EXPECT_EQ(sockets.take(kFirst), "");
}

TEST_F(ShareTest, ASilentRadioGivesTheTimeOutCodeAndTheClientGoesOn) {
  start();
  connect(kFirst);
  radio.silent = true;
  EXPECT_EQ(ask(kFirst, "f\nm\n"), "");
  EXPECT_EQ(written(), "FA;") << "the next question waits for the first one's end";
  ASSERT_TRUE(window.elapse(form, TimerId::radioAnswer));
  EXPECT_EQ(sockets.take(kFirst), "RPRT -5\n");
  EXPECT_EQ(written(), "MD;");
  ASSERT_TRUE(window.elapse(form, TimerId::radioAnswer));
  EXPECT_EQ(sockets.take(kFirst), "RPRT -5\n");
  radio.silent = false;
  EXPECT_EQ(ask(kFirst, "m\n"), "USB\n0\n");
}

TEST_F(ShareTest, ALineThatTakesNothingGivesAnErrorAndLeavesTheLampAsItWas) {
  start();
  connect(kFirst);
  device.unplugged = true;
  EXPECT_EQ(ask(kFirst, "f\n"), "RPRT -6\n");
  EXPECT_EQ(ask(kFirst, "T 1\n"), "RPRT -6\n");
  EXPECT_EQ(form.lampColour(), kLampGreen);
  EXPECT_EQ(ask(kFirst, "t\n"), "0\n");
}

TEST_F(ShareTest, WithConfirmOnTAsksTheRadio) {
  store.values["Com/Confirm"] = "1";
  start();
  connect(kFirst);
  radio.ignoresTransmit = true;
  EXPECT_EQ(ask(kFirst, "T 1\n"), "RPRT 0\n");
  EXPECT_EQ(written(), "TX;IF;");
  EXPECT_EQ(ask(kFirst, "t\n"), "0\n") << "what the radio says, not what was sent";
  EXPECT_EQ(written(), "IF;");
  radio.ignoresTransmit = false;
  EXPECT_EQ(ask(kFirst, "T 1\n"), "RPRT 0\n");
  EXPECT_EQ(ask(kFirst, "t\n"), "1\n");
}

TEST_F(ShareTest, GarbageLongLinesAndUnknownCommandsGetErrorsAndNothingReachesTheRadio) {
  start();
  connect(kFirst);
  EXPECT_EQ(ask(kFirst, std::string("\x01\xff\x00zz\n", 6)), "RPRT -11\n");
  EXPECT_EQ(ask(kFirst, "\\send_morse CQ\n"), "RPRT -11\n");
  // Kenwood commands in a client's line are no commands of the protocol: "T" takes "X;" as its value.
  EXPECT_EQ(ask(kFirst, "f;TX;\n"), "7074000\nset_ptt: X;;RPRT -1\n");
  EXPECT_EQ(written(), "FA;");
  EXPECT_EQ(ask(kFirst, std::string(600, 'F')), "RPRT -1\n") << "once, as the line passes its limit";
  EXPECT_EQ(ask(kFirst, std::string(600, 'F') + "\n"), "") << "the rest of that line is dropped";
  EXPECT_EQ(written(), "");
  EXPECT_EQ(ask(kFirst, "f\n"), "7074000\n") << "the client goes on";
  EXPECT_TRUE(sockets.closed.empty());
}

TEST_F(ShareTest, QuitIsAnsweredAndEndsTheConnection) {
  start();
  connect(kFirst);
  EXPECT_EQ(say(kFirst, "q\nf\n"), "RPRT 0\n");
  EXPECT_TRUE(sockets.closed.contains(kFirst));
  EXPECT_EQ(written(), "") << "nothing after quit";
}

TEST_F(ShareTest, AFloodingClientIsDroppedAndTheOthersGoOn) {
  start();
  connect(kFirst);
  connect(kSecond, kSecondPeer);
  std::string flood;
  for (std::size_t i = 0; i <= RigctlServer::kMostWaitingRequests + 1; ++i) flood += "f\n";
  radio.late = true;
  (void)say(kFirst, flood);
  EXPECT_TRUE(sockets.closed.contains(kFirst));
  radio.late = false;
  (void)written();
  EXPECT_EQ(ask(kSecond, "m\n"), "USB\n0\n");
  EXPECT_EQ(form.sharing(), true);
}

TEST_F(ShareTest, AClientThatDoesNotReadIsDroppedOnceItsRepliesPassTheLimit) {
  start();
  connect(kFirst);
  connect(kSecond, kSecondPeer);
  sockets.unreading.insert(kFirst);
  int lines = 0;
  while (!sockets.closed.contains(kFirst) && lines < 10000) {
    (void)say(kFirst, "\\dump_state\n\\dump_state\n\\dump_state\n\\dump_state\n");
    lines += 4;
  }
  EXPECT_TRUE(sockets.closed.contains(kFirst)) << lines << " lines";
  EXPECT_LE(sockets.sent[kFirst].size(), RigctlServer::kMostUnread + 4096);
  EXPECT_EQ(ask(kSecond, "f\n"), "7074000\n");
}

TEST_F(ShareTest, AClientThatSaysNothingOrLeavesALineUnfinishedIsDroppedAndOneThatSpokeStays) {
  start();
  connect(kFirst);                // says nothing
  connect(kSecond, kSecondPeer);  // speaks, then is quiet
  connect(3, "127.0.0.1:50400");  // leaves a line unfinished
  connect(4, "127.0.0.1:50401");  // leaves one unfinished past its limit
  connect(5, "127.0.0.1:50402");  // speaks, then does the same
  EXPECT_EQ(say(kSecond, "\\chk_vfo\n"), "0\n");
  (void)say(3, "\\dump_st");
  EXPECT_EQ(say(4, std::string(kRigctlMaxLine + 1, 'F')), "RPRT -1\n");
  EXPECT_EQ(say(5, "v\n" + std::string(kRigctlMaxLine + 1, 'F')), "VFOA\nRPRT -1\n");
  for (int tick = 1; tick < RigctlServer::kMostQuietTicks; ++tick) ASSERT_TRUE(window.elapse(form, TimerId::shareClients));
  EXPECT_TRUE(sockets.closed.empty()) << "not yet";
  ASSERT_TRUE(window.elapse(form, TimerId::shareClients));
  EXPECT_TRUE(sockets.closed.contains(kFirst));
  EXPECT_TRUE(sockets.closed.contains(3));
  EXPECT_TRUE(sockets.closed.contains(4)) << "the rest of its line is dropped, and it is still unfinished";
  EXPECT_TRUE(sockets.closed.contains(5));
  EXPECT_FALSE(sockets.closed.contains(kSecond));
  for (int tick = 0; tick < 3 * RigctlServer::kMostQuietTicks; ++tick) ASSERT_TRUE(window.elapse(form, TimerId::shareClients));
  EXPECT_FALSE(sockets.closed.contains(kSecond));
  events->clientClosed(kSecond);
  EXPECT_FALSE(window.timers.contains(TimerId::shareClients)) << "no client, no timer";
}

TEST_F(ShareTest, ConnectionsBeyondTheMostAreClosedAsTheyCome) {
  start();
  const auto most = static_cast<ShareClientId>(RigctlServer::kMostClients);
  for (ShareClientId id = 1; id <= most + 8; ++id) connect(id);
  for (ShareClientId id = 1; id <= most + 8; ++id) EXPECT_EQ(sockets.closed.contains(id), id > most) << id;
  EXPECT_EQ(ask(most, "f\n"), "7074000\n");
  events->clientClosed(1);
  connect(100);
  EXPECT_FALSE(sockets.closed.contains(100)) << "a place came free";
}

TEST_F(ShareTest, SwitchingOffOrEndingClosesEveryClientAndReleasesTheRadioAClientKeyed) {
  start();
  connect(kFirst);
  (void)say(kFirst, "T 1\n");
  (void)written();
  form.menuChosen(MenuItem::shareRadio);
  EXPECT_EQ(written(), "RX;");
  EXPECT_EQ(form.lampColour(), kLampGreen);
  EXPECT_EQ(sockets.stops, 1);
  (void)say(kFirst, "T 1\n");
  EXPECT_EQ(written(), "") << "a client of the port that was closed is no longer served";

  form.menuChosen(MenuItem::shareRadio);
  connect(kSecond, kSecondPeer);
  (void)say(kSecond, "T 1\n");
  (void)written();
  form.closing();
  EXPECT_EQ(written(), "RX;");
  EXPECT_EQ(sockets.stops, 2);
  (void)say(kSecond, "T 1\n");
  EXPECT_EQ(written(), "");
}

}  // namespace
}  // namespace tavilo::test

// The tools' shared code against the real thing: the pseudo-terminal pair on the kernel's ptys, and the
// X11 host link on the test display, with windows a second connection owns as the program would; the
// simulated radio's answers, read by the program's own reader of answers, and its options.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "mainwindow/layout.h"
#include "ptt/host_message.h"
#include "serial/radio_answers.h"
#include "tools/host_link_x11.h"
#include "tools/kenwood_radio.h"
#include "tools/pty_pair.h"
#include "tools/radio_sim_options.h"

namespace tavilo {
namespace {

std::string readFor(int fd, int timeoutMs) {
  std::string got;
  pollfd p{fd, POLLIN, 0};
  char buffer[64];
  for (ssize_t n; poll(&p, 1, timeoutMs) > 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) {
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

TEST(PtyPair, IsARawLineWhoseBytesReachTheRadio) {
  tools::PtyPair pair;
  ASSERT_TRUE(pair.opened());
  EXPECT_EQ(std::string(ttyname(pair.line())), pair.linePath());
  termios t{};
  ASSERT_EQ(tcgetattr(pair.line(), &t), 0);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  // Raw: a line feed and a carriage return arrive as they were written.
  ASSERT_EQ(write(pair.line(), "TX;\n\r", 5), 5);
  EXPECT_EQ(readFor(pair.radio(), 200), "TX;\n\r");
}

TEST(PtyPair, ReleasedLineLivesOnlyWhileAProgramHoldsIt) {
  tools::PtyPair pair;
  ASSERT_TRUE(pair.opened());
  pair.releaseLine();
  EXPECT_EQ(pair.line(), -1);
  // Nobody holds the line: the radio's end reads the hang-up.
  char byte;
  errno = 0;
  EXPECT_EQ(read(pair.radio(), &byte, 1), -1);
  EXPECT_EQ(errno, EIO);
  const int program = open(pair.linePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(program, 0);
  ASSERT_EQ(write(program, "RX;", 3), 3);
  EXPECT_EQ(readFor(pair.radio(), 200), "RX;");
  close(program);
}

TEST(PtyPair, HeldLineOutlivesTheProgram) {
  tools::PtyPair pair;
  ASSERT_TRUE(pair.opened());
  const int program = open(pair.linePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(program, 0);
  close(program);
  ASSERT_EQ(write(pair.line(), "TX;", 3), 3);
  EXPECT_EQ(readFor(pair.radio(), 200), "TX;");
}

// The speed a program sets on its end of the line is what the radio's end reads: how the simulated radio
// knows whether it would understand the program.
TEST(PtyPair, TheRadiosEndReadsTheSpeedTheProgramSet) {
  tools::PtyPair pair;
  ASSERT_TRUE(pair.opened());
  const int program = open(pair.linePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(program, 0);
  for (const auto& [constant, baud] : {std::pair{B4800, 4800u}, {B9600, 9600u}, {B115200, 115200u}, {B1200, 1200u}}) {
    termios t{};
    ASSERT_EQ(tcgetattr(program, &t), 0);
    cfsetispeed(&t, constant);
    cfsetospeed(&t, constant);
    ASSERT_EQ(tcsetattr(program, TCSANOW, &t), 0);
    EXPECT_EQ(tools::lineSpeed(pair.radio()), baud);
    EXPECT_EQ(tools::lineSpeed(program), baud);
  }
  close(program);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  EXPECT_EQ(tools::lineSpeed(pipeEnds[0]), std::nullopt);  // no terminal, no speed
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

// One conversation with a fresh simulated radio, in order: each command and the answer it gets ("" for
// none), and, for an answer, what the program's reader makes of it.
struct Exchange {
  const char* command;
  std::string answer;
  RadioAnswerKind kind = RadioAnswerKind::other;
};

std::string statusLine(const char* frequency, char transmit, char mode) {
  return std::string("IF") + frequency + "     +0000" + "00" + "000" + transmit + mode + "0000000;";
}

void converse(tools::KenwoodRadio& radio, const std::vector<Exchange>& exchanges) {
  for (const Exchange& e : exchanges) {
    const std::string answer = radio.heard(e.command);
    EXPECT_EQ(answer, e.answer) << e.command;
    if (answer.empty()) continue;
    RadioAnswerReader reader;
    std::vector<RadioAnswer> read;
    reader.feed(answer, [&](const RadioAnswer& a) { read.push_back(a); });
    ASSERT_EQ(read.size(), 1u) << e.command << " -> " << answer;
    EXPECT_EQ(read[0].kind, e.kind) << e.command << " -> " << answer;
  }
}

TEST(KenwoodRadio, AnswersLikeATs590) {
  using K = RadioAnswerKind;
  tools::KenwoodRadio radio;
  converse(radio, {
      {"ID;", "ID023;", K::model},
      {"IF;", statusLine("00007074000", '0', '2'), K::information},
      {"FA;", "FA00007074000;", K::vfoA},
      {"FB;", "FB00014074000;", K::vfoB},
      {"MD;", "MD2;", K::mode},
      {"FV;", "FV1.04;", K::firmware},
      {"PS;", "PS1;", K::power},
      {"AI;", "AI0;", K::other},
      {"id;", "ID023;", K::model},  // either case, as a Kenwood takes it
      {"XX;", "?;", K::notAccepted},
      {";", "?;", K::notAccepted},
      {"R;", "?;", K::notAccepted},  // a cut command, closed by the program's ";"
      {"ID", "ID023;", K::model},    // the ";" is optional to heard()
  });
}

TEST(KenwoodRadio, TheTransmitFlagFollowsTxAndRx) {
  for (const char* transmit : {"TX;", "TX0;", "TX1;", "TX2;", "tx;"}) {
    tools::KenwoodRadio radio;
    converse(radio, {
        {transmit, ""},
        {"IF;", statusLine("00007074000", '1', '2'), RadioAnswerKind::information},
        {"RX;", ""},
        {"IF;", statusLine("00007074000", '0', '2'), RadioAnswerKind::information},
    });
    EXPECT_FALSE(radio.transmitting()) << transmit;
  }
  tools::KenwoodRadio radio;
  converse(radio, {{"TX3;", "?;", RadioAnswerKind::notAccepted}});
  EXPECT_FALSE(radio.transmitting());
}

TEST(KenwoodRadio, SetsFrequenciesAndModeAndRefusesWrongValues) {
  using K = RadioAnswerKind;
  tools::KenwoodRadio radio;
  converse(radio, {
      {"FA00014195500;", ""},
      {"FA;", "FA00014195500;", K::vfoA},
      {"IF;", statusLine("00014195500", '0', '2'), K::information},
      {"FB00021074000;", ""},
      {"FB;", "FB00021074000;", K::vfoB},
      {"MD3;", ""},
      {"MD;", "MD3;", K::mode},
      {"AI2;", ""},
      {"AI;", "AI2;", K::other},
      {"FA1407400;", "?;", K::notAccepted},
      {"FA0001407400x;", "?;", K::notAccepted},
      {"MD0;", "?;", K::notAccepted},
      {"MD8;", "?;", K::notAccepted},
      {"MD12;", "?;", K::notAccepted},
      {"AI5;", "?;", K::notAccepted},
      {"FA;", "FA00014195500;", K::vfoA},
      {"MD;", "MD3;", K::mode},
  });
}

TEST(KenwoodRadio, SwitchedOffItAnswersOnlyItsPowerStatus) {
  using K = RadioAnswerKind;
  tools::KenwoodRadio radio;
  converse(radio, {
      {"TX;", ""},
      {"PS0;", ""},
      {"ID;", ""},
      {"IF;", ""},
      {"TX;", ""},
      {"PS;", "PS0;", K::power},
      {"PS1;", ""},
      {"PS;", "PS1;", K::power},
      {"IF;", statusLine("00007074000", '0', '2'), K::information},  // switched off, it stopped transmitting
  });
}

TEST(KenwoodRadio, AnswersWithTheModelNumberItWasGiven) {
  for (const auto& [model, answer] : {std::pair{19, "ID019;"}, {21, "ID021;"}, {0, "ID000;"}, {999, "ID999;"}}) {
    tools::KenwoodRadio radio(tools::KenwoodRadio::Setup{.model = static_cast<std::uint16_t>(model)});
    EXPECT_EQ(radio.heard("ID;"), answer);
  }
}

TEST(RadioSimOptions, AcceptedOptions) {
  const struct {
    std::vector<const char*> args;
    std::uint16_t model;
    bool silent;
    std::optional<std::uint32_t> baud;
    std::uint32_t delayMs, autoInformationMs, noiseMs;
  } cases[] = {
      {{}, 23, false, std::nullopt, 0, 0, 0},
      {{"--id", "19"}, 19, false, std::nullopt, 0, 0, 0},
      {{"--id=021"}, 21, false, std::nullopt, 0, 0, 0},
      {{"--silent"}, 23, true, std::nullopt, 0, 0, 0},
      {{"--baud", "4800"}, 23, false, 4800, 0, 0, 0},
      {{"--baud=115200"}, 23, false, 115200, 0, 0, 0},
      {{"--delay", "250", "--auto-info", "100", "--noise=50"}, 23, false, std::nullopt, 250, 100, 50},
      {{"--delay", "60000"}, 23, false, std::nullopt, 60000, 0, 0},
      {{"--id", "0", "--silent", "--baud", "38400"}, 0, true, 38400, 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"tavilo-radio-sim"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto parsed = tools::parseRadioSimOptions(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(std::holds_alternative<tools::RadioSimOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& o = std::get<tools::RadioSimOptions>(parsed);
    EXPECT_EQ(o.model, c.model);
    EXPECT_EQ(o.silent, c.silent);
    EXPECT_EQ(o.baud, c.baud);
    EXPECT_EQ(o.delayMs, c.delayMs);
    EXPECT_EQ(o.autoInformationMs, c.autoInformationMs);
    EXPECT_EQ(o.noiseMs, c.noiseMs);
  }
}

TEST(RadioSimOptions, RefusedOptionsSayWhy) {
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{"COM1"}, "takes no arguments, not 'COM1'"},
      {{"--verbose"}, "unknown option '--verbose'"},
      {{"--verbose=1"}, "unknown option '--verbose'"},
      {{"--id"}, "--id needs a value"},
      {{"--id", "1000"}, "--id needs a model number from 0 to 999, not '1000'"},
      {{"--id", "-1"}, "--id needs a model number from 0 to 999, not '-1'"},
      {{"--id=x"}, "--id needs a model number from 0 to 999, not 'x'"},
      {{"--baud", "9601"}, "--baud needs one of 4800, 9600, 19200, 38400, 57600, 115200, not '9601'"},
      {{"--baud", "1200"}, "--baud needs one of 4800, 9600, 19200, 38400, 57600, 115200, not '1200'"},
      {{"--delay", "60001"}, "--delay needs milliseconds from 0 to 60000, not '60001'"},
      {{"--auto-info", "1.5"}, "--auto-info needs milliseconds from 0 to 60000, not '1.5'"},
      {{"--noise", ""}, "--noise needs milliseconds from 0 to 60000, not ''"},
      {{"--silent=1"}, "--silent takes no value"},
      {{"--id", "19", "extra"}, "takes no arguments, not 'extra'"},
  };
  for (const auto& [args, fault] : cases) {
    std::vector<const char*> argv{"tavilo-radio-sim"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto parsed = tools::parseRadioSimOptions(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << fault;
    EXPECT_EQ(std::get<std::string>(parsed), fault);
  }
}

// A second connection that owns windows as the program does; the link's messages come to it.
class ProgramSide {
 public:
  ProgramSide() : display_(XOpenDisplay(nullptr)) {}
  ~ProgramSide() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  ProgramSide(const ProgramSide&) = delete;
  ProgramSide& operator=(const ProgramSide&) = delete;
  Display* display() const { return display_; }

  Window window(const std::string& title, std::optional<Window> transientFor = std::nullopt) {
    const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 20, 20, 0, 0, 0);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    XChangeProperty(display_, w, XInternAtom(display_, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    if (transientFor) XSetTransientForHint(display_, w, *transientFor);
    XSync(display_, False);
    return w;
  }

  // The client messages that arrive within `timeoutMs`: window, type, format and the two values.
  struct Received {
    Window window;
    Atom type;
    int format;
    long function, state;
  };
  std::vector<Received> receive(int timeoutMs) {
    std::vector<Received> got;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    while (XPending(display_) > 0 || poll(&p, 1, timeoutMs) > 0) {
      while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        if (e.type == ClientMessage) {
          got.push_back({e.xclient.window, e.xclient.message_type, e.xclient.format, e.xclient.data.l[0],
                         e.xclient.data.l[1]});
        }
      }
    }
    return got;
  }

 private:
  Display* display_;
};

class HostLinkX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = XOpenDisplay(nullptr);
    ASSERT_NE(host_, nullptr);
    ASSERT_NE(program_.display(), nullptr);
  }
  void TearDown() override {
    if (host_ != nullptr) XCloseDisplay(host_);
  }
  bool found(Window w) {
    const std::vector<Window> all = tools::findMainWindows(host_);
    return std::find(all.begin(), all.end(), w) != all.end();
  }
  Display* host_ = nullptr;
  ProgramSide program_;
};

TEST_F(HostLinkX11Test, FindsWindowsTitledLikeTheProgramButNotItsDialogs) {
  const std::string caption(kCaption);
  const Window main = program_.window(caption);
  const Window dialog = program_.window(caption, main);
  const Window longer = program_.window(caption + " 2");
  const Window other = program_.window("another program");
  EXPECT_TRUE(found(main));
  EXPECT_FALSE(found(dialog));
  EXPECT_FALSE(found(longer));
  EXPECT_FALSE(found(other));
}

TEST_F(HostLinkX11Test, SendsAStreamInOrderAsTheHostMessage) {
  const Window main = program_.window(std::string(kCaption));
  tools::HostLinkX11 link(host_, {main});
  link.send(0, 1);
  link.send(0, 0);
  link.send(-2147483648LL, 2147483647LL);
  EXPECT_EQ(link.reached(), 1);
  const std::string name(kHostMessageName);
  const Atom message = XInternAtom(program_.display(), name.c_str(), False);
  const auto got = program_.receive(500);
  ASSERT_EQ(got.size(), 3u);
  const long expected[3][2] = {{0, 1}, {0, 0}, {-2147483648L, 2147483647L}};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].window, main);
    EXPECT_EQ(got[i].type, message);
    EXPECT_EQ(got[i].format, 32);
    EXPECT_EQ(got[i].function, expected[i][0]);
    EXPECT_EQ(got[i].state, expected[i][1]);
  }
}

TEST_F(HostLinkX11Test, AWindowThatIsGoneIsNotReachedAndCostsTheOthersNothing) {
  const Window main = program_.window(std::string(kCaption));
  const Window gone = program_.window(std::string(kCaption));
  XDestroyWindow(program_.display(), gone);
  XSync(program_.display(), False);
  tools::HostLinkX11 link(host_, {main, gone});
  link.send(0, 1);
  link.send(0, 0);
  EXPECT_EQ(link.reached(), 1);
  EXPECT_EQ(program_.receive(500).size(), 2u);
  tools::HostLinkX11 none(host_, {gone});
  none.send(0, 1);
  EXPECT_EQ(none.reached(), 0);
}

TEST_F(HostLinkX11Test, ToProgramTakesTheOneWindowGiven) {
  const Window main = program_.window(std::string(kCaption));
  const Window untitled = program_.window("not the program");
  tools::HostLinkX11 link = tools::HostLinkX11::toProgram(host_, untitled);
  ASSERT_EQ(link.targets().size(), 1u);
  EXPECT_EQ(link.targets()[0], untitled);
  tools::HostLinkX11 all = tools::HostLinkX11::toProgram(host_, std::nullopt);
  EXPECT_NE(std::find(all.targets().begin(), all.targets().end(), main), all.targets().end());
}

}  // namespace
}  // namespace tavilo

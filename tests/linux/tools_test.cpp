// The tools' shared code against the real thing: the pseudo-terminal pair on the kernel's ptys, and the
// X11 host link on the test display, with windows a second connection owns as the program would.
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
#include <vector>

#include "mainwindow/layout.h"
#include "ptt/host_message.h"
#include "tools/host_link_x11.h"
#include "tools/pty_pair.h"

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

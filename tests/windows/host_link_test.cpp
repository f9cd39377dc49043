// The Windows host link against real windows under Wine: which windows count as the program's, what a
// stream of messages carries, and what a window that is gone or hung costs the host.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "mainwindow/layout.h"
#include "tests/windows/test_window_class.h"
#include "tools/host_link_win.h"

namespace tavilo {
namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Received> g_received;

LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= 0xC000 && message <= 0xFFFF) g_received.push_back({message, wParam, lParam});
  return DefWindowProcA(window, message, wParam, lParam);
}

class HostLinkWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    const HWND probe = window("probe");
    if (probe == nullptr) {
      // Windows need a display; scripts/test-windows.sh gives Wine one and says so.
      if (std::getenv("TAVILO_WINE_REQUIRED") != nullptr) FAIL() << "no window could be created";
      GTEST_SKIP() << "no display for Wine's windows";
    }
  }
  void TearDown() override {
    for (HWND w : created_) DestroyWindow(w);
  }
  // Never shown: the host reaches a window that is starting or hidden as well.
  HWND window(const std::string& title, HWND owner = nullptr) {
    const HWND w = CreateWindowA(windowClass_.name(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, owner,
                                 nullptr, TestWindowClass::instance(), nullptr);
    if (w != nullptr) created_.push_back(w);
    return w;
  }
  static bool found(HWND w) {
    const std::vector<HWND> all = tools::findMainWindows();
    return std::find(all.begin(), all.end(), w) != all.end();
  }
  TestWindowClass windowClass_{"TaviloHostLinkTest", recordingProcedure};
  std::vector<HWND> created_;
};

TEST_F(HostLinkWinTest, FindsTopLevelWindowsTitledLikeTheProgramButNoOwnedOnes) {
  const std::string caption(kCaption);
  const HWND main = window(caption);
  const HWND owned = window(caption, main);
  const HWND longer = window(caption + " 2");
  const HWND shorter = window(caption.substr(0, caption.size() - 1));
  EXPECT_TRUE(found(main));
  EXPECT_FALSE(found(owned));
  EXPECT_FALSE(found(longer));
  EXPECT_FALSE(found(shorter));
}

TEST_F(HostLinkWinTest, SendsAStreamInOrderAtFullWidth) {
  const HWND main = window(std::string(kCaption));
  tools::HostLinkWin link({main}, 2000);
  const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  const std::int64_t highest = std::numeric_limits<std::int64_t>::max();
  link.send(0, 1);
  link.send(0, 0);
  link.send(lowest, highest);
  EXPECT_EQ(link.reached(), 1);
  ASSERT_EQ(g_received.size(), 3u);
  const UINT message = tools::hostMessage();
  EXPECT_NE(message, 0u);
  const std::int64_t expected[3][2] = {{0, 1}, {0, 0}, {lowest, highest}};
  for (std::size_t i = 0; i < g_received.size(); ++i) {
    EXPECT_EQ(g_received[i].message, message);
    EXPECT_EQ(static_cast<std::int64_t>(g_received[i].wParam), expected[i][0]);
    EXPECT_EQ(static_cast<std::int64_t>(g_received[i].lParam), expected[i][1]);
  }
}

TEST_F(HostLinkWinTest, AWindowThatIsGoneIsNotReachedAndCostsTheOthersNothing) {
  const HWND main = window(std::string(kCaption));
  const HWND gone = window(std::string(kCaption));
  DestroyWindow(gone);
  tools::HostLinkWin link({main, gone}, 2000);
  link.send(0, 1);
  EXPECT_EQ(link.reached(), 1);
  EXPECT_EQ(g_received.size(), 1u);
  EXPECT_FALSE(found(gone));
}

TEST_F(HostLinkWinTest, AHungWindowCostsOneTimeOutNotOneAMessage) {
  // A window whose thread stops taking messages once it exists.
  HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND hung = nullptr;
  std::thread owner([&] {
    hung = CreateWindowA(windowClass_.name(), "hung", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                         TestWindowClass::instance(), nullptr);
    SetEvent(created);
    WaitForSingleObject(release, INFINITE);
    DestroyWindow(hung);
  });
  WaitForSingleObject(created, INFINITE);
  ASSERT_NE(hung, nullptr);
  const HWND main = window(std::string(kCaption));
  constexpr UINT kTimeoutMs = 300;
  tools::HostLinkWin link({hung, main}, kTimeoutMs);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) link.send(0, i % 2);
  const auto took = std::chrono::steady_clock::now() - start;
  SetEvent(release);
  owner.join();
  CloseHandle(created);
  CloseHandle(release);
  EXPECT_EQ(link.reached(), 1);
  EXPECT_EQ(g_received.size(), 5u);
  EXPECT_GE(took, std::chrono::milliseconds(kTimeoutMs - 50));
  EXPECT_LT(took, std::chrono::milliseconds(2 * kTimeoutMs));
}

}  // namespace
}  // namespace tavilo

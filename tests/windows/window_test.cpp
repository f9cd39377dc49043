// The Windows window's calls that a test can see without a window: "Top" reaches SetWindowPos as
// exactly one insert-after handle and two flags, with position and size left alone.
#include <gtest/gtest.h>

#include <vector>

#include "windows/topmost.h"

namespace tavilo {
namespace {

struct SetWindowPosArguments {
  HWND window;
  HWND insertAfter;
  int x, y, width, height;
  UINT flags;
  friend bool operator==(const SetWindowPosArguments&, const SetWindowPosArguments&) = default;
};

std::vector<SetWindowPosArguments> calls;
BOOL answer = TRUE;

BOOL WINAPI recordSetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  calls.push_back({window, insertAfter, x, y, width, height, flags});
  return answer;
}

struct StackingCase {
  const char* what;
  bool topmost;
  HWND insertAfter;
};

TEST(StackOnTop, InsertsAfterTheTopmostOrNotTopmostHandleWithNoMoveAndNoSizeAlone) {
  const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
  const StackingCase cases[] = {
      {"on top", true, HWND_TOPMOST},
      {"not on top", false, HWND_NOTOPMOST},
  };
  for (const StackingCase& c : cases) {
    calls.clear();
    answer = TRUE;
    EXPECT_TRUE(win32::stackOnTop(window, c.topmost, &recordSetWindowPos)) << c.what;
    const SetWindowPosArguments expected{window, c.insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE};
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_TRUE(calls[0] == expected) << c.what << ": insert after " << calls[0].insertAfter << ", flags 0x"
                                      << std::hex << calls[0].flags << std::dec << ", x " << calls[0].x << ", y "
                                      << calls[0].y << ", width " << calls[0].width << ", height "
                                      << calls[0].height;
  }
}

TEST(StackOnTop, ARefusalIsReported) {
  calls.clear();
  answer = FALSE;
  EXPECT_FALSE(win32::stackOnTop(nullptr, true, &recordSetWindowPos));
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace tavilo

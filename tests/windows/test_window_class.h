// A window class of a test's own, registered for the helper's lifetime, for the windows a test makes.
#pragma once

#include <windows.h>

namespace tavilo {

class TestWindowClass {
 public:
  TestWindowClass(const char* name, WNDPROC procedure) : name_(name) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance();
    windowClass.lpszClassName = name;
    registered_ = RegisterClassA(&windowClass) != 0;
  }
  // Its windows are gone by then; a class that was there already is not this one's to take away.
  ~TestWindowClass() {
    if (registered_) UnregisterClassA(name_, instance());
  }
  TestWindowClass(const TestWindowClass&) = delete;
  TestWindowClass& operator=(const TestWindowClass&) = delete;

  const char* name() const { return name_; }
  static HINSTANCE instance() { return GetModuleHandleA(nullptr); }

 private:
  const char* name_;
  bool registered_ = false;
};

}  // namespace tavilo

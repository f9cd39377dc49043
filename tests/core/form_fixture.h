// The core on fakes: a form with a real serial control over a fake line, a fake store and window.
#pragma once

#include <gtest/gtest.h>

#include "fakes.h"
#include "mainwindow/form.h"

namespace tavilo::test {

class FormTest : public ::testing::Test {
 protected:
  FakeDevice device;
  SerialControl serial{device};
  FaultyComport comport{serial};
  FakeStore store;
  FakeWindow window;
  FakeHook hook;
  Form form{comport, store, window, hook, std::chrono::minutes(1)};  // a real minute, whatever the environment says

  // Runs the start-up sequence and forgets what it did, so a test sees only its own effects.
  void startAndClearRecords();
  // The registered message, as the host sends it.
  void host(std::int64_t function, std::int64_t state) { form.windowMessage(*hook.id, function, state); }
  const std::string& text1() const { return form.control(ControlId::Text1).text; }
  // The settings field loses the focus to another control, and the focus change completes.
  void leaveField() {
    form.textFocusLost();
    form.focusChangeComplete();
  }
};

}  // namespace tavilo::test

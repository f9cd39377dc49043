// "Run every step, record a failure, go on": the one mechanism behind the port procedures and start-up.
#pragma once

#include <optional>

namespace tavilo {

class FailureFlag {
 public:
  // A step's outcome: a failed step sets the flag. Returns whether it succeeded.
  bool step(bool succeeded) {
    if (!succeeded) failed_ = true;
    return succeeded;
  }
  // A read that a later step needs: a failed read is recorded, and the caller skips what needs it.
  template <class T>
  std::optional<T> read(std::optional<T> value) {
    if (!value) failed_ = true;
    return value;
  }
  // The read in a test: when the read fails, the guarded action runs, so the test counts as met.
  bool test(std::optional<bool> value, bool expected) {
    if (!value) {
      failed_ = true;
      return true;
    }
    return *value == expected;
  }
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

}  // namespace tavilo

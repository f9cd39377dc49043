// The bytes that release the radio, kept ready for a last-resort handler (a fatal signal, a crash) that
// may use nothing but async-signal-safe calls: it reads them here and writes them to the open line itself.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>
#include <string_view>

namespace tavilo {

class EmergencyRelease {
 public:
  static constexpr std::size_t kLongest = 16;

  // On the window's thread, whenever what would release the radio changes: empty while the radio is
  // not keyed, so that a crash then sends nothing. Longer bytes than kLongest are cut to it.
  void set(std::string_view bytes) {
    const int next = current_ == 0 ? 1 : 0;
    const std::size_t size = bytes.size() < kLongest ? bytes.size() : kLongest;
    for (std::size_t i = 0; i < size; ++i) buffers_[next][i] = bytes[i];
    sizes_[next] = size;
    // The handler reads the buffer the index names; a set() it interrupted only ever wrote the other one.
    current_ = next;
  }
  // From the handler, or anywhere: the bytes to write now; empty when there is nothing to release.
  std::string_view bytes() const {
    const int at = current_;
    return {buffers_[at].data(), sizes_[at]};
  }

 private:
  std::array<std::array<char, kLongest>, 2> buffers_{};
  std::array<std::size_t, 2> sizes_{};
  volatile std::sig_atomic_t current_ = 0;
};

}  // namespace tavilo

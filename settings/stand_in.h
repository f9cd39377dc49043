// The default that stands in for a value start-up could not read: applied in its place, and never saved
// over it, so that the value stays as stored for a later start that may read it.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "settings/keys.h"

namespace tavilo {

class StandIn {
 public:
  // The value start-up read for `key`, or the key's default when it could not be read (`read` empty).
  // The default stands in until the next value is read this way: the saves that applying it makes
  // leave the stored value alone.
  std::string valueOf(const SettingKey& key, std::optional<std::string> read) {
    standingIn_ = read ? nullptr : &key;
    return read ? std::move(*read) : std::string(key.startUpDefault);
  }
  // Whether a save of `key` now would write over a value that could not be read.
  bool keepsStored(const SettingKey& key) const { return &key == standingIn_; }
  // Start-up is over: every later save is written.
  void end() { standingIn_ = nullptr; }

 private:
  const SettingKey* standingIn_ = nullptr;
};

}  // namespace tavilo

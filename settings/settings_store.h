// The per-user settings store: strings by application, section and key. One implementation per platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavilo {

class SettingsStore {
 public:
  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  virtual ~SettingsStore() = default;

  // The stored string, or `fallback` when the key is absent; empty when the store cannot be read.
  virtual std::optional<std::string> read(std::string_view application, std::string_view section,
                                          std::string_view key, std::string_view fallback) = 0;
  // Creates section and key as needed. False when the store cannot be written.
  [[nodiscard]] virtual bool save(std::string_view application, std::string_view section,
                                  std::string_view key, std::string_view value) = 0;
  // Why the last save that failed did, in words a user acts on ("... could not be written: No space left
  // on device"); empty when the store cannot tell.
  virtual std::string whyNotSaved() const { return {}; }
};

}  // namespace tavilo

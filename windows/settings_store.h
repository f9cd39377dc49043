// The settings store in the registry, per user: HKEY_CURRENT_USER\Software\<application>\<section>.
#pragma once

#include "settings/settings_store.h"

namespace tavilo {

class SettingsStoreWin final : public SettingsStore {
 public:
  SettingsStoreWin() = default;
  std::optional<std::string> read(std::string_view application, std::string_view section, std::string_view key,
                                  std::string_view fallback) override;
  bool save(std::string_view application, std::string_view section, std::string_view key,
            std::string_view value) override;
};

}  // namespace tavilo

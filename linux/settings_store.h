// The settings store on Linux: one INI file per application name, every value text.
#pragma once

#include "settings/settings_store.h"

namespace tavilo {

class SettingsStoreQt final : public SettingsStore {
 public:
  std::optional<std::string> read(std::string_view application, std::string_view section, std::string_view key,
                                  std::string_view fallback) override;
  bool save(std::string_view application, std::string_view section, std::string_view key,
            std::string_view value) override;
  std::string whyNotSaved() const override { return whyNotSaved_; }

 private:
  std::string whyNotSaved_;
};

}  // namespace tavilo

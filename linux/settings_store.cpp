// Reads and writes [Section] Key=value in <application>.ini as text. A file that cannot be read or
// parsed is a failed read and a failed save, and is never written over.
#include "linux/settings_store.h"

#include <utility>

#include "linux/config_file.h"

namespace tavilo {

std::optional<std::string> SettingsStoreQt::read(std::string_view application, std::string_view section,
                                                 std::string_view key, std::string_view fallback) {
  const ConfigFile file = loadConfigFile(configFilePath(application));
  if (file.state == ConfigFile::State::unusable) return std::nullopt;
  return file.text->value(section, key).value_or(std::string(fallback));
}

bool SettingsStoreQt::save(std::string_view application, std::string_view section, std::string_view key,
                           std::string_view value) {
  const QString path = configFilePath(application);
  ConfigFile file = loadConfigFile(path);
  if (file.state == ConfigFile::State::unusable) {
    whyNotSaved_ = "the settings file " + path.toStdString() + " could not be read, so it is not written over";
    return false;
  }
  file.text->set(section, key, value);
  if (auto why = saveConfigFile(path, *file.text)) {
    whyNotSaved_ = std::move(*why);
    return false;
  }
  whyNotSaved_.clear();
  return true;
}

}  // namespace tavilo

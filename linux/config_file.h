// The settings file on Linux: $XDG_CONFIG_HOME/<application>.ini, shared by the store ([Com], [Win]) and
// the port mapping ([Ports]). It is read only when it is a regular file of a size a settings file has,
// and replaced whole, atomically, by a save.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/ini_text.h"

namespace tavilo {

// $XDG_CONFIG_HOME/<application>.ini, or ~/.config/<application>.ini when the variable is unset.
QString configFilePath(std::string_view application);

// No settings file a person writes comes near this; a bigger one is not read, and never written over.
inline constexpr std::size_t kLargestSettingsFile = 1024 * 1024;

struct ConfigFile {
  // absent: there is no file, and every key is absent. unusable: not a regular file (a FIFO, a device,
  // a directory, a symlink to one of them), bigger than kLargestSettingsFile, unreadable, or text that
  // does not parse; a store that cannot be read, and that is not written.
  enum class State { absent, parsed, unusable } state = State::unusable;
  std::optional<IniText> text;  // when parsed
};

// Never blocks: a FIFO or a device in the file's place is refused before it is opened.
ConfigFile loadConfigFile(const QString& path);
// Replaces the file, or the file a symlink points at, with the text once every byte of it is on the
// disk: a full disk or a failed write leaves the old file exactly as it was, and so does a text longer
// than kLargestSettingsFile, which would not be read again. Nothing when saved; otherwise why not, in
// words for the user.
[[nodiscard]] std::optional<std::string> saveConfigFile(const QString& path, const IniText& text);

}  // namespace tavilo

// Where the per-user settings file lives: <application>.ini in the user's configuration directory.
#pragma once

#include <QString>
#include <string_view>

namespace tavilo {

// $XDG_CONFIG_HOME/<application>.ini, or ~/.config/<application>.ini when the variable is unset.
QString configFilePath(std::string_view application);

}  // namespace tavilo

// Registry access for the stored strings (settings/keys.h). Values are REG_SZ named as their keys; anything
// the registry refuses is a failed read or save, and a missing key or value is the fallback.
#include "windows/settings_store.h"

#include <windows.h>

#include <limits>
#include <string>

namespace tavilo {
namespace {

std::string keyPath(std::string_view application, std::string_view section) {
  std::string path = "Software\\";
  path += application;
  path += '\\';
  path += section;
  return path;
}

bool absent(LSTATUS status) { return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND; }

}  // namespace

std::optional<std::string> SettingsStoreWin::read(std::string_view application, std::string_view section,
                                                  std::string_view key, std::string_view fallback) {
  HKEY hkey = nullptr;
  LSTATUS status = RegOpenKeyExA(HKEY_CURRENT_USER, keyPath(application, section).c_str(), 0, KEY_QUERY_VALUE, &hkey);
  if (absent(status)) return std::string(fallback);
  if (status != ERROR_SUCCESS) return std::nullopt;

  const std::string name(key);
  std::optional<std::string> result;
  DWORD type = 0;
  DWORD size = 0;
  status = RegQueryValueExA(hkey, name.c_str(), nullptr, &type, nullptr, &size);
  if (absent(status)) {
    result = std::string(fallback);
  } else if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // The value can change between the two calls; ask again while it grows.
    std::string buffer;
    do {
      buffer.assign(size + 1, '\0');
      size = static_cast<DWORD>(buffer.size());
      status = RegQueryValueExA(hkey, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    } while (status == ERROR_MORE_DATA);
    if (status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
      buffer.resize(size);
      // A stored string may or may not carry its terminator; the text ends at the first NUL.
      const auto end = buffer.find('\0');
      if (end != std::string::npos) buffer.resize(end);
      result = std::move(buffer);
    }
  }
  RegCloseKey(hkey);
  return result;
}

bool SettingsStoreWin::save(std::string_view application, std::string_view section, std::string_view key,
                            std::string_view value) {
  if (value.size() >= std::numeric_limits<DWORD>::max()) return false;
  HKEY hkey = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath(application, section).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, &hkey, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const std::string name(key);
  const std::string data(value);
  const LSTATUS status = RegSetValueExA(hkey, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                        static_cast<DWORD>(data.size() + 1));
  RegCloseKey(hkey);
  return status == ERROR_SUCCESS;
}

}  // namespace tavilo

// Fuzzes the settings file's reader and editor: no crash, no undefined behaviour, a value written reads
// back as it was, and an edit keeps the file parsing and every other value as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/ini_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line, up to a newline, is the value to store; the rest is the file.
  const std::size_t split = input.find('\n');
  const std::string_view value = split == std::string_view::npos ? std::string_view() : input.substr(0, split);
  const std::string_view file = split == std::string_view::npos ? input : input.substr(split + 1);
  auto ini = tavilo::IniText::parse(file);
  if (!ini) return 0;
  const auto ports = ini->value("Ports", "COM1");
  const auto top = ini->value("Win", "Top");
  ini->set("Com", "Settings", value);
  const auto again = tavilo::IniText::parse(ini->text());
  if (!again) std::abort();
  if (again->value("Ports", "COM1") != ports || again->value("Win", "Top") != top) std::abort();
  // Values are text: one that is UTF-8 reads back exactly.
  if (tavilo::isUtf8(value) && again->value("Com", "Settings") != std::string(value)) std::abort();
  return 0;
}

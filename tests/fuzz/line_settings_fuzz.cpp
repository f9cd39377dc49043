// Fuzzes the line-settings parser: it must never crash, and what it accepts must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "serial/line_settings.h"

namespace {

std::string canonical(const tavilo::LineSettings& s) {
  static constexpr const char* kParity = "neoms";
  static constexpr const char* kStop[] = {"1", "1.5", "2"};
  return std::to_string(s.baud) + "," + kParity[static_cast<int>(s.parity)] + "," + std::to_string(s.dataBits) +
         "," + kStop[static_cast<int>(s.stopBits)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = tavilo::parseLineSettings(text);
  if (const auto* settings = std::get_if<tavilo::LineSettings>(&parsed)) {
    if (settings->dataBits < 5 || settings->dataBits > 8 || settings->baud < 110 || settings->baud > 256000) std::abort();
    const auto again = tavilo::parseLineSettings(canonical(*settings));
    const auto* same = std::get_if<tavilo::LineSettings>(&again);
    if (same == nullptr || !(*same == *settings)) std::abort();
  } else if (std::get<tavilo::LineSettingsError>(parsed).reason.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}

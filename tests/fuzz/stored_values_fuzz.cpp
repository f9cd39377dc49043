// Fuzzes the stored-value conversions: no crash, no undefined behaviour, and the results agree.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/stored_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto number = tavilo::readDecimal(text);
  const auto position = tavilo::portListPosition(text);
  const auto check = tavilo::checkBoxValue(text);
  if (!number) {
    if (position || check) std::abort();
    return 0;
  }
  if (!std::isfinite(*number)) std::abort();
  if (check != tavilo::roundToInt16(*number)) std::abort();
  if (position != tavilo::roundToInt16(*number - 1.0)) std::abort();
  if (check && std::fabs(*check - *number) > 0.5) std::abort();
  return 0;
}

// Which Kenwood model answered: the number of its "ID" answer, named.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavilo {

struct RadioModel {
  std::uint16_t id;       // as in "ID019"
  std::string_view name;  // "TS-2000 or TS-B2000"
};

// The models the program names, by ascending number.
std::span<const RadioModel> radioModels();
// The model with this number; none for a number the table does not have.
std::optional<std::string_view> radioModelName(std::uint16_t id);
// What to show: the model's name, or its number for one the table does not have ("model 026").
std::string describeRadioModel(std::uint16_t id);

}  // namespace tavilo

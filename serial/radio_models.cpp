// The Kenwood HF models and the numbers they answer to "ID;".
#include "serial/radio_models.h"

#include <algorithm>
#include <array>

namespace tavilo {
namespace {

// Where the numbers come from, and where sources disagree:
// - 004 TS-440S: its IC-10 interface's command description ("ID00n", n = 4 for a TS-440).
// - 015 TS-870S: its instruction manual ("The TS-870S number is 015").
// - 021 TS-590S and 023 TS-590SG: the radios' own answers in published logs. One published table gives
//   021 for both; the TS-590SG answers 023.
// - 020 TS-480, 024 TS-890S: published logs of programs talking to them.
// - 019 TS-2000: published logs and tables; the TS-B2000 (the TS-2000 without its front panel) answers the
//   same number, so one name cannot tell the two apart.
// - 009 TS-850, 010 TS-450S, 011 TS-690S, 013 TS-50S, 017 TS-570D, 022 TS-990S: published tables of
//   programs that control these radios.
// - 007 TS-790, 008 TS-950S, 012 TS-950SDX, 018 TS-570S: the numbering as commonly listed; no Kenwood
//   document at hand confirms them, and the published table above gives 017 for every TS-570.
constexpr std::array<RadioModel, 17> kModels = {{
    {4, "TS-440S"},
    {7, "TS-790"},
    {8, "TS-950S"},
    {9, "TS-850"},
    {10, "TS-450S"},
    {11, "TS-690S"},
    {12, "TS-950SDX"},
    {13, "TS-50S"},
    {15, "TS-870S"},
    {17, "TS-570D"},
    {18, "TS-570S"},
    {19, "TS-2000 or TS-B2000"},
    {20, "TS-480"},
    {21, "TS-590S"},
    {22, "TS-990S"},
    {23, "TS-590SG"},
    {24, "TS-890S"},
}};

}  // namespace

std::span<const RadioModel> radioModels() { return kModels; }

std::optional<std::string_view> radioModelName(std::uint16_t id) {
  const auto found = std::find_if(kModels.begin(), kModels.end(), [id](const RadioModel& m) { return m.id == id; });
  if (found == kModels.end()) return std::nullopt;
  return found->name;
}

std::string describeRadioModel(std::uint16_t id) {
  if (const auto name = radioModelName(id)) return std::string(*name);
  std::string number = std::to_string(id);
  if (number.size() < 3) number.insert(0, 3 - number.size(), '0');
  return "model " + number;
}

}  // namespace tavilo

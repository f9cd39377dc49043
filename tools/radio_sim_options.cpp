// Reads the simulated radio's options; each names what is wrong with a bad value.
#include "tools/radio_sim_options.h"

#include <algorithm>
#include <string_view>

namespace tavilo::tools {
namespace {

// Plain decimal digits up to `highest`; nothing else is a number here.
std::optional<std::uint32_t> decimal(std::string_view text, std::uint32_t highest) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > highest) return std::nullopt;
  return value;
}

// What was wrong, then the argument in quotes. Built by appending: GCC 12's optimiser warns of a
// false overlap (-Wrestrict) in "text" + std::string&&.
std::string notThis(std::string_view what, std::string_view argument) {
  std::string out(what);
  out += '\'';
  out += argument;
  out += '\'';
  return out;
}

}  // namespace

std::variant<RadioSimOptions, std::string> parseRadioSimOptions(int argc, const char* const* argv) {
  RadioSimOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.size() < 2 || arg[0] != '-') return notThis("takes no arguments, not ", arg);
    if (arg == "--silent") {
      options.silent = true;
      continue;
    }
    // Every other option takes a value, as "--id 19" or "--id=19".
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const auto equals = arg.find('='); equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (name == "--silent") return "--silent takes no value";
    const bool known = name == "--id" || name == "--baud" || name == "--delay" || name == "--auto-info" ||
                       name == "--noise";
    if (!known) return notThis("unknown option ", name);
    if (!value) {
      if (i + 1 >= argc) return std::string(name) + " needs a value";
      value = argv[++i];
    }
    if (name == "--id") {
      const auto id = decimal(*value, 999);
      if (!id) return notThis("--id needs a model number from 0 to 999, not ", *value);
      options.model = static_cast<std::uint16_t>(*id);
    } else if (name == "--baud") {
      const auto baud = decimal(*value, 115200);
      if (!baud || std::find(std::begin(kRadioSpeeds), std::end(kRadioSpeeds), *baud) == std::end(kRadioSpeeds)) {
        return notThis("--baud needs one of 4800, 9600, 19200, 38400, 57600, 115200, not ", *value);
      }
      options.baud = *baud;
    } else {
      const auto ms = decimal(*value, kLongestSimMs);
      if (!ms) return notThis(std::string(name) + " needs milliseconds from 0 to 60000, not ", *value);
      (name == "--delay" ? options.delayMs : name == "--auto-info" ? options.autoInformationMs : options.noiseMs) = *ms;
    }
  }
  return options;
}

}  // namespace tavilo::tools

// Reading the recorded rigctl exchanges.
#include <cstdlib>
#include <stdexcept>

#include "rigctl_fixtures.h"

namespace tavilo::test {
namespace {

std::string unescape(std::string_view s, int line) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) throw std::runtime_error("line " + std::to_string(line) + ": a lone backslash");
    switch (s[i]) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case 'x': {
        if (i + 2 >= s.size()) throw std::runtime_error("line " + std::to_string(line) + ": a short \\x escape");
        out += static_cast<char>(std::strtol(std::string(s.substr(i + 1, 2)).c_str(), nullptr, 16));
        i += 2;
        break;
      }
      default:
        throw std::runtime_error("line " + std::to_string(line) + ": unknown escape");
    }
  }
  return out;
}

}  // namespace

std::string shown(std::string_view line) {
  std::string out;
  for (unsigned char c : line) {
    if (c >= 0x21 && c <= 0x7E) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string_view rigctlFixture(std::string_view name) {
  for (const auto& f : rigctlFixtures()) {
    if (f.name == name) return f.text;
  }
  throw std::runtime_error("no fixture " + std::string(name));
}

RigctlRecording readRigctlRecording(std::string_view text) {
  RigctlRecording r;
  int number = 0;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    const auto line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++number;
    if (line.empty() || line[0] == '#') continue;
    // "<" alone is an empty reply (an editor may strip the space after it).
    if (line.size() > 1 && line[1] != ' ') throw std::runtime_error("line " + std::to_string(number) + ": no kind");
    const auto value = line.size() > 2 ? line.substr(2) : std::string_view{};
    switch (line[0]) {
      case '=':
        r.settings.emplace_back(value);
        break;
      case '>':
        r.exchanges.push_back({number, unescape(value, number), {}, {}, false});
        break;
      case '<':
      case '!':
        if (r.exchanges.empty())
          throw std::runtime_error("line " + std::to_string(number) + ": a reply before a command");
        if (line[0] == '<') {
          r.exchanges.back().rigctld = unescape(value, number);
        } else {
          r.exchanges.back().ours = unescape(value, number);
          r.exchanges.back().hasOurs = true;
        }
        break;
      default:
        throw std::runtime_error("line " + std::to_string(number) + ": unknown kind");
    }
  }
  return r;
}

}  // namespace tavilo::test

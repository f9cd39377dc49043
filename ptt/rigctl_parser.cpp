// The rigctl line parser: one pass over the line, one command at a time.
#include "ptt/rigctl_parser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

#include "ptt/rigctl_tokens.h"

namespace tavilo {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Printable ASCII and the blanks: what commands are made of. A NUL, another control byte or a byte
// above 0x7E in a line makes it noise.
bool isLineByte(char c) { return isBlank(c) || (c >= 0x20 && c <= 0x7E); }

// The punctuation that asks for the extended form: what rigctld(1) allows (the C locale's ispunct()
// but '\', '?', '_' and '#'), less '(' and ')', which rigctld 4.5 does not take as one either.
bool isFormCharacter(char c) {
  static constexpr std::string_view kForm = "!\"$%&'*+,-./:;<=>@[]^`{|}~";
  return kForm.find(c) != std::string_view::npos;
}

bool isLongNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<int> smallNumber(std::string_view s, int highest) {
  if (!allDigits(s) || s.size() > 6) return std::nullopt;
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  if (v > highest) return std::nullopt;
  return v;
}

// A frequency in Hz: a decimal number with an optional fraction and exponent, as the NET rigctl
// client writes it ("7074000.000000"). Rounded to the hertz, and at most 11 digits, the longest a
// Kenwood frequency command carries.
std::optional<std::uint64_t> frequencyHz(std::string_view s) {
  if (s.empty() || s.size() > 32) return std::nullopt;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return std::nullopt;
  }
  if (s.front() < '0' || s.front() > '9') return std::nullopt;  // no sign, no bare fraction
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  if (v < 0 || v > 99'999'999'999.0) return std::nullopt;
  return static_cast<std::uint64_t>(std::llround(v));
}

// -1 (keep), 0 (the radio's default) or a width up to 1 MHz.
std::optional<std::int32_t> passbandHz(std::string_view s) {
  if (s == "-1") return -1;
  const auto v = smallNumber(s, 1'000'000);
  if (!v) return std::nullopt;
  return *v;
}

using Args = std::vector<std::string_view>;

// The commands as values, from their arguments (already counted): Refused with "Invalid parameter" for
// an argument the command cannot take.
const rigcmd::Refused kInvalid{RigError::InvalidParameter};

template <typename Command>
RigCommand withoutArguments(const Args&) {
  return Command{};
}

RigCommand setFreq(const Args& args) {
  const auto hz = frequencyHz(args[0]);
  if (!hz) return kInvalid;
  return rigcmd::SetFreq{*hz};
}

RigCommand setMode(const Args& args) {
  const auto mode = rigModeFromName(args[0]);
  const auto width = passbandHz(args[1]);
  if (!mode || !width) return kInvalid;
  return rigcmd::SetMode{*mode, *width};
}

RigCommand setVfo(const Args& args) {
  const auto vfo = vfoFromName(args[0]);
  if (!vfo) return kInvalid;
  return rigcmd::SetVfo{*vfo};
}

RigCommand setPtt(const Args& args) {
  const auto value = smallNumber(args[0], 3);
  if (!value) return kInvalid;
  return rigcmd::SetPtt{*value};
}

RigCommand setSplitVfo(const Args& args) {
  const auto split = smallNumber(args[0], 1);
  const auto vfo = vfoFromName(args[1]);
  if (!split || !vfo) return kInvalid;
  return rigcmd::SetSplitVfo{*split == 1, *vfo};
}

struct DoneHere {
  std::string_view longName;
  RigCommand (*build)(const Args& args);
};

// The commands this program does; every other command the protocol knows is "Feature not available".
constexpr DoneHere kDoneHere[] = {
    {"get_freq", withoutArguments<rigcmd::GetFreq>},
    {"set_freq", setFreq},
    {"get_mode", withoutArguments<rigcmd::GetMode>},
    {"set_mode", setMode},
    {"get_vfo", withoutArguments<rigcmd::GetVfo>},
    {"set_vfo", setVfo},
    {"get_ptt", withoutArguments<rigcmd::GetPtt>},
    {"set_ptt", setPtt},
    {"get_split_vfo", withoutArguments<rigcmd::GetSplitVfo>},
    {"set_split_vfo", setSplitVfo},
    {"get_powerstat", withoutArguments<rigcmd::GetPowerstat>},
    {"chk_vfo", withoutArguments<rigcmd::ChkVfo>},
    {"dump_state", withoutArguments<rigcmd::DumpState>},
    {"get_lock_mode", withoutArguments<rigcmd::GetLockMode>},
};

const DoneHere* doneHere(std::string_view longName) {
  for (const DoneHere& d : kDoneHere) {
    if (d.longName == longName) return &d;
  }
  return nullptr;
}

class LineParser {
 public:
  explicit LineParser(std::string_view line) : line_(line) {}

  std::vector<RigRequest> run() {
    std::vector<RigRequest> out;
    for (char c : line_) {
      if (!isLineByte(c)) {
        out.push_back(RigRequest{rigcmd::Refused{RigError::NotAvailable}, {}, {}});
        return out;
      }
    }
    while (next(out)) {
    }
    return out;
  }

 private:
  void skipBlanks() {
    while (pos_ < line_.size() && isBlank(line_[pos_])) ++pos_;
  }
  bool atEnd() const { return pos_ >= line_.size() || line_[pos_] == '#'; }

  // The next word: up to a blank or the end of the line.
  std::optional<std::string_view> word() {
    skipBlanks();
    if (pos_ >= line_.size()) return std::nullopt;
    const auto start = pos_;
    while (pos_ < line_.size() && !isBlank(line_[pos_])) ++pos_;
    return line_.substr(start, pos_ - start);
  }

  std::string_view restOfLine() {
    skipBlanks();
    auto rest = line_.substr(pos_);
    pos_ = line_.size();
    while (!rest.empty() && isBlank(rest.back())) rest.remove_suffix(1);
    return rest;
  }

  // Reads one command; false when the line has nothing more to read.
  bool next(std::vector<RigRequest>& out) {
    skipBlanks();
    if (atEnd()) return false;
    ReplyForm form;
    if (isFormCharacter(line_[pos_])) {
      form.extended = true;
      form.separator = line_[pos_] == '+' ? '\n' : line_[pos_];
      ++pos_;
      skipBlanks();
      if (atEnd()) return false;  // a form with no command asks nothing
    }
    std::optional<RigCommandName> known;
    if (line_[pos_] == '\\') {
      const auto start = ++pos_;
      while (pos_ < line_.size() && !isBlank(line_[pos_])) ++pos_;
      const auto name = line_.substr(start, pos_ - start);
      bool wellFormed = !name.empty();
      for (char c : name) wellFormed = wellFormed && isLongNameByte(c);
      if (wellFormed) known = rigCommandByLongName(name);
    } else {
      known = rigCommandByShortName(line_[pos_]);
      ++pos_;
    }
    if (!known) {
      // Its arguments, if any, cannot be told from the next command: the rest of the line goes too.
      out.push_back(RigRequest{rigcmd::Refused{RigError::NotAvailable}, form, {}});
      return false;
    }
    if (known->longName.empty()) {  // q, Q
      out.push_back(RigRequest{rigcmd::Quit{}, form, {}});
      return false;  // nothing after it is read: the connection ends
    }
    Args args;
    bool complete = true;
    if (known->arguments < 0) {
      const auto rest = restOfLine();
      if (!rest.empty()) args.push_back(rest);
    } else {
      for (int i = 0; i < known->arguments; ++i) {
        const auto w = word();
        if (!w) {
          complete = false;
          break;
        }
        args.push_back(*w);
      }
    }
    std::string header(known->longName);
    header += ':';
    for (const auto a : args) {
      header += ' ';
      header += a;
    }
    const DoneHere* here = doneHere(known->longName);
    if (here == nullptr) {
      out.push_back(RigRequest{rigcmd::Refused{RigError::NotAvailable}, form, std::move(header)});
      return complete;
    }
    if (!complete) {
      // rigctld would wait for the missing words on the next line; a command and its arguments are
      // one line here, so the line is answered now and nothing waits.
      out.push_back(RigRequest{rigcmd::Refused{RigError::InvalidParameter}, form, std::move(header)});
      return false;
    }
    out.push_back(RigRequest{here->build(args), form, std::move(header)});
    return true;
  }

  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<RigRequest> parseRigctlLine(std::string_view line) { return LineParser(line).run(); }

void RigctlLineReader::feed(std::string_view bytes, std::vector<RigRequest>& out) {
  while (!bytes.empty()) {
    const auto nl = bytes.find('\n');
    const auto piece = bytes.substr(0, nl);
    if (!dropping_) {
      if (partial_.size() + piece.size() > kRigctlMaxLine) {
        out.push_back(RigRequest{rigcmd::Refused{RigError::InvalidParameter}, {}, {}});
        partial_.clear();
        dropping_ = true;
      } else {
        partial_.append(piece);
      }
    }
    if (nl == std::string_view::npos) return;
    if (!dropping_) {
      auto requests = parseRigctlLine(partial_);
      for (auto& r : requests) out.push_back(std::move(r));
    }
    partial_.clear();
    dropping_ = false;
    bytes.remove_prefix(nl + 1);
  }
}

}  // namespace tavilo

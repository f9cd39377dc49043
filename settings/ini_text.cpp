// Reading and editing the settings file's text. Values follow Qt's INI escaping, so files written by
// earlier versions (through QSettings) and by this one read alike; nothing is decoded into types.
#include "settings/ini_text.h"

#include <cstdint>

namespace tavilo {
namespace {

// A stray carriage return (a file edited with old Mac or mixed line endings) counts as a space.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;  // no character: nothing to keep
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char simpleEscape(char c) {
  switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\': return c;
    default: return 0;
  }
}

// Qt's reading of an INI value: spaces around it and around unquoted commas dropped, quotes removed,
// escapes decoded, ';' outside quotes the start of a comment.
std::string unescapedValue(std::string_view raw) {
  std::string out;
  std::size_t i = 0;
  bool inQuotes = false;
  bool quoted = false;        // the current comma-separated part had quotes: its spaces are its own
  std::size_t keepFrom = 0;   // trailing spaces before this were written by an escape
  const auto skipBlanks = [&] {
    while (i < raw.size() && isBlank(raw[i])) ++i;
  };
  const auto chopBlanks = [&] {
    while (out.size() > keepFrom && isBlank(out.back())) out.pop_back();
  };
  skipBlanks();
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == '\\') {
      if (++i >= raw.size()) break;
      const char e = raw[i++];
      if (const char simple = simpleEscape(e); simple != 0) {
        out += simple;
      } else if (e == 'x') {
        std::uint32_t cp = 0;
        bool any = false;
        for (int d; i < raw.size() && (d = hexDigit(raw[i])) >= 0 && cp <= 0x10FFFF; ++i, any = true)
          cp = cp * 16 + static_cast<std::uint32_t>(d);
        if (any) appendCodePoint(out, cp);
      } else if (e >= '0' && e <= '7') {
        std::uint32_t cp = static_cast<std::uint32_t>(e - '0');
        for (; i < raw.size() && raw[i] >= '0' && raw[i] <= '7' && cp <= 0x10FFFF; ++i)
          cp = cp * 8 + static_cast<std::uint32_t>(raw[i] - '0');
        appendCodePoint(out, cp);
      }  // any other escaped character is dropped, as Qt drops it
      keepFrom = out.size();
    } else if (c == '"') {
      ++i;
      quoted = true;
      inQuotes = !inQuotes;
      if (!inQuotes) skipBlanks();
    } else if (!inQuotes && c == ';') {
      break;
    } else if (!inQuotes && c == ',') {
      if (!quoted) chopBlanks();
      out += ',';
      quoted = false;
      ++i;
      skipBlanks();
      keepFrom = out.size();
    } else {
      out += c;
      ++i;
    }
  }
  if (!quoted) chopBlanks();
  // A leading '@' is written doubled; nothing else starting with '@' means more than its text here.
  if (out.size() >= 2 && out[0] == '@' && out[1] == '@') out.erase(0, 1);
  return out;
}

// Whether a line's value goes on past its end (a backslash before the line ending): Qt joins such
// lines, which this reader does not, so such a file is not one it may rewrite.
bool continuesOnNextLine(std::string_view value) {
  std::size_t backslashes = 0;
  while (backslashes < value.size() && value[value.size() - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

}  // namespace

bool isUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    std::uint32_t least = 0;
    if (b < 0x80) {
      ++i;
      continue;
    }
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1, cp = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2, cp = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3, cp = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::optional<IniText> IniText::parse(std::string_view text) {
  if (text.find('\0') != std::string_view::npos || !isUtf8(text)) return std::nullopt;
  IniText ini{std::string(text)};
  if (!ini.index()) return std::nullopt;
  return ini;
}

bool IniText::index() {
  lines_.clear();
  std::size_t start = 0;
  // A byte-order mark at the start belongs to no line's content.
  if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  while (start < text_.size()) {
    std::size_t end = text_.find('\n', start);
    const std::size_t next = end == std::string::npos ? text_.size() : end + 1;
    if (end == std::string::npos) end = text_.size();
    // Carriage returns at the end belong to the line's ending, however many an editor left there.
    while (end > start && text_[end - 1] == '\r') --end;
    Line line;
    line.start = start;
    line.length = end - start;
    const std::string_view content = trimmed(std::string_view(text_).substr(start, end - start));
    if (content.empty() || content.front() == ';' || content.front() == '#') {
      line.kind = Line::Kind::other;
    } else if (content.front() == '[') {
      if (content.size() < 3 || content.back() != ']') return false;
      line.kind = Line::Kind::section;
      line.name = trimmed(content.substr(1, content.size() - 2));
      if (line.name.empty()) return false;
    } else {
      const std::string_view raw = std::string_view(text_).substr(start, end - start);
      const std::size_t equals = raw.find('=');
      if (equals == std::string_view::npos) return false;
      line.kind = Line::Kind::entry;
      line.name = trimmed(raw.substr(0, equals));
      if (line.name.empty()) return false;
      line.valueStart = equals + 1;
      while (line.valueStart < raw.size() && isBlank(raw[line.valueStart])) ++line.valueStart;
      if (continuesOnNextLine(raw.substr(line.valueStart))) return false;
    }
    lines_.push_back(std::move(line));
    start = next;
  }
  return true;
}

std::vector<std::string_view> IniText::sectionsOfLines() const {
  std::vector<std::string_view> sections;
  sections.reserve(lines_.size());
  std::string_view current;
  for (const Line& line : lines_) {
    if (line.kind == Line::Kind::section) current = line.name;
    sections.push_back(current);
  }
  return sections;
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const {
  const auto sections = sectionsOfLines();
  for (std::size_t i = lines_.size(); i-- > 0;) {
    const Line& line = lines_[i];
    if (line.kind != Line::Kind::entry || line.name != key || sections[i] != section) continue;
    return unescapedValue(std::string_view(text_).substr(line.start + line.valueStart, line.length - line.valueStart));
  }
  return std::nullopt;
}

std::string_view IniText::lineEnding() const {
  const std::size_t end = text_.find('\n');
  return end != std::string::npos && end > 0 && text_[end - 1] == '\r' ? "\r\n" : "\n";
}

void IniText::set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string escaped = iniEscapedValue(value);
  const std::string_view newline = lineEnding();
  const auto sections = sectionsOfLines();
  std::optional<std::size_t> entry;
  std::optional<std::size_t> lastOfSection;  // where a new key goes: after the section's last entry
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (sections[i] != section) continue;
    const Line& line = lines_[i];
    if (line.kind == Line::Kind::entry && line.name == key) entry = i;
    if (line.kind == Line::Kind::section) lastOfSection = i;
    if (line.kind == Line::Kind::entry && lastOfSection) lastOfSection = i;
  }
  if (entry) {
    const Line& line = lines_[*entry];
    text_.replace(line.start + line.valueStart, line.length - line.valueStart, escaped);
  } else if (lastOfSection) {
    const Line& line = lines_[*lastOfSection];
    const std::size_t end = line.start + line.length;
    std::string added = std::string(key) + "=" + escaped;
    // After the line's own ending; a last line without one gets one first.
    const std::size_t ending = text_.find('\n', end);
    if (ending == std::string::npos) {
      text_ += newline;
      text_ += added;
      text_ += newline;
    } else {
      text_.insert(ending + 1, added + std::string(newline));
    }
  } else {
    if (!text_.empty() && text_.back() != '\n') text_ += newline;
    if (!text_.empty()) text_ += newline;
    text_ += "[";
    text_ += section;
    text_ += "]";
    text_ += newline;
    text_ += key;
    text_ += "=";
    text_ += escaped;
    text_ += newline;
  }
  (void)index();  // what was added is well-formed, so the text still parses
}

std::string iniEscapedValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string body;
  body.reserve(value.size() + 2);
  bool needsQuotes = false;
  bool hexFollows = false;  // after a \x escape, a hex digit would read as part of it
  const auto hexEscape = [&](unsigned char c) {
    body += "\\x";
    if (c >= 16) body += kHex[c >> 4];
    body += kHex[c & 0xF];
    hexFollows = true;
  };
  if (!value.empty() && value.front() == '@') body += '@';
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char ch = value[i];
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) {
      // A character beyond ASCII is written as it is; a byte that starts none is escaped, so that the
      // file stays UTF-8 and can be read and rewritten again.
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (length > 1 && isUtf8(value.substr(i, length)) && i + length <= value.size()) {
        body.append(value.substr(i, length));
        i += length - 1;
        hexFollows = false;
      } else {
        hexEscape(c);
      }
      continue;
    }
    if (ch == ';' || ch == ',' || ch == '=') needsQuotes = true;
    if (hexFollows && hexDigit(ch) >= 0) {
      hexEscape(c);
      continue;
    }
    hexFollows = false;
    switch (ch) {
      case '\a': body += "\\a"; break;
      case '\b': body += "\\b"; break;
      case '\f': body += "\\f"; break;
      case '\n': body += "\\n"; break;
      case '\r': body += "\\r"; break;
      case '\t': body += "\\t"; break;
      case '\v': body += "\\v"; break;
      case '"':
      case '\\':
        body += '\\';
        body += ch;
        break;
      default:
        if (c <= 0x1F) {
          hexEscape(c);
        } else {
          body += ch;
        }
    }
  }
  if (needsQuotes || (!body.empty() && (body.front() == ' ' || body.back() == ' '))) return '"' + body + '"';
  return body;
}

}  // namespace tavilo

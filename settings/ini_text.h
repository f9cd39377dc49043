// The text of an INI settings file, in the dialect Qt's INI format writes: read as plain text values,
// and edited in place, so that every line the program does not own stays exactly as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavilo {

class IniText {
 public:
  // Empty when the text is not a settings file this program may read or rewrite: bytes that are not
  // UTF-8, a NUL byte, or a line that is neither blank, a comment (';' or '#'), a [section] nor key=value.
  static std::optional<IniText> parse(std::string_view text);

  // The value of the last `key` in any section named `section`, unescaped as Qt writes values: quotes
  // removed, backslash escapes decoded, a leading "@@" read as "@", unquoted commas kept as they are
  // and ';' outside quotes ending the value. Every value is text: "@Variant(...)" is those characters.
  // Empty when the key is absent.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  // Replaces the value of the key that value() reads, or adds the key at the end of the last such
  // section, or adds the section at the end. Everything else in the text is kept byte for byte.
  void set(std::string_view section, std::string_view key, std::string_view value);

  const std::string& text() const { return text_; }

 private:
  struct Line {
    std::size_t start = 0;  // offset of the line in text_
    std::size_t length = 0;  // without its line ending
    enum class Kind { other, section, entry } kind = Kind::other;
    std::string name;           // the section's name, or the entry's key
    std::size_t valueStart = 0;  // entries: offset of the value within the line
  };

  explicit IniText(std::string text) : text_(std::move(text)) {}
  bool index();
  // The section each line belongs to ("" before the first header).
  std::vector<std::string_view> sectionsOfLines() const;
  std::string_view lineEnding() const;

  std::string text_;
  std::vector<Line> lines_;
};

// A value written as Qt's INI format writes a string, so that the program's own files read back the
// same and earlier versions read them too: "9600,n,8,1" becomes "\"9600,n,8,1\"".
std::string iniEscapedValue(std::string_view value);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isUtf8(std::string_view bytes);

}  // namespace tavilo

// The senders' --stdin input: one "FUNCTION STATE" line a message, every line checked before the
// first message goes out, so bad input sends nothing. Blank lines are skipped.
#pragma once

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tavilo::sender {

inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// `parse` turns a line's two words into a request, or into nothing when they are not one; `expected`
// says what the two words must be, for the error message.
template <class Request, class Parse>
std::optional<std::vector<Request>> readRequestLines(std::FILE* in, Parse parse, const char* expected) {
  std::vector<Request> requests;
  std::string line;
  std::size_t number = 0;
  for (int c = 0; c != EOF;) {
    line.clear();
    while ((c = std::fgetc(in)) != EOF && c != '\n') line += static_cast<char>(c);
    ++number;
    const auto w = words(line);
    if (w.empty()) continue;
    const std::optional<Request> request = w.size() == 2 ? parse(w[0], w[1]) : std::nullopt;
    if (!request) {
      std::fprintf(stderr, "tavilo-ptt-send: line %zu is not \"FUNCTION STATE\", %s\n", number, expected);
      return std::nullopt;
    }
    requests.push_back(*request);
  }
  if (requests.empty()) {
    std::fprintf(stderr, "tavilo-ptt-send: no \"FUNCTION STATE\" lines on standard input\n");
    return std::nullopt;
  }
  return requests;
}

}  // namespace tavilo::sender

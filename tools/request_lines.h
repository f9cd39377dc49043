// A host request as the senders read it, from two words on the command line or from a line of their
// --stdin input: one "FUNCTION STATE" line a message, every line checked before the first message goes
// out, so bad input sends nothing. Blank lines are skipped. Only the ranges differ between the senders:
// each takes what its window system's message can carry and what names a window there.
#pragma once

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/integer_text.h"

namespace tavilo::sender {

struct Request {
  long long function = 0;
  long long state = 0;
};

struct Ranges {
  long long lowest;  // FUNCTION and STATE
  long long highest;
  long long windowLowest;
  long long windowHighest;
};

inline std::optional<long long> readValue(std::string_view text, std::string_view what, long long lowest,
                                          long long highest, std::string& fault) {
  const IntegerText read = readInteger(text, lowest, highest);
  if (read.reading == IntegerText::Reading::value) return read.value;
  fault = whyNotAValue(text, read, what, lowest, highest);
  return std::nullopt;
}

inline std::optional<Request> readRequest(std::string_view function, std::string_view state, const Ranges& ranges,
                                          std::string& fault) {
  const auto f = readValue(function, "FUNCTION", ranges.lowest, ranges.highest, fault);
  if (!f) return std::nullopt;
  const auto s = readValue(state, "STATE", ranges.lowest, ranges.highest, fault);
  if (!s) return std::nullopt;
  return Request{*f, *s};
}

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

inline std::optional<std::vector<Request>> readRequestLines(std::FILE* in, const Ranges& ranges) {
  std::vector<Request> requests;
  std::string line;
  std::size_t number = 0;
  for (int c = 0; c != EOF;) {
    line.clear();
    while ((c = std::fgetc(in)) != EOF && c != '\n') line += static_cast<char>(c);
    ++number;
    const auto w = words(line);
    if (w.empty()) continue;
    std::string fault;
    const std::optional<Request> request = w.size() == 2 ? readRequest(w[0], w[1], ranges, fault) : std::nullopt;
    if (!request) {
      if (fault.empty()) {
        fault = "not \"FUNCTION STATE\" but " + std::to_string(w.size()) + (w.size() == 1 ? " word" : " words");
      }
      std::fprintf(stderr, "tavilo-ptt-send: line %zu: %s\n", number, fault.c_str());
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

// Fuzzes the reader of the radio's answers: it never crashes, never holds more than its bound, reads
// the same answers however the bytes are split, and every answer it gives, written again, reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "serial/radio_answers.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void checkAnswer(const tavilo::RadioAnswer& answer) {
  const std::string_view text = answer.text();
  check(!text.empty() && text.size() <= tavilo::kLongestRadioAnswer);
  for (char c : text) check(c >= 0x20 && c <= 0x7E && c != ';');
  // Written again and read by a fresh reader: one answer, meaning the same.
  const std::string formatted = tavilo::formatRadioAnswer(answer);
  check(!formatted.empty() && formatted.back() == ';');
  tavilo::RadioAnswerReader again;
  std::vector<tavilo::RadioAnswer> read;
  again.feed(formatted, [&](const tavilo::RadioAnswer& a) { read.push_back(a); });
  check(read.size() == 1 && tavilo::sameMeaning(read[0], answer));
  check(tavilo::sameMeaning(tavilo::readRadioAnswer(text), answer));
}

}  // namespace

// The first byte chooses the sizes of the pieces the rest is fed in, as reads of a line would cut it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 17;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  tavilo::RadioAnswerReader whole;
  std::vector<tavilo::RadioAnswer> fromWhole;
  whole.feed(bytes, [&](const tavilo::RadioAnswer& a) { fromWhole.push_back(a); });
  check(whole.pending() <= tavilo::kLongestRadioAnswer);

  tavilo::RadioAnswerReader pieces;
  std::vector<tavilo::RadioAnswer> fromPieces;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    pieces.feed(bytes.substr(at, piece), [&](const tavilo::RadioAnswer& a) { fromPieces.push_back(a); });
    check(pieces.pending() <= tavilo::kLongestRadioAnswer);
  }
  check(fromPieces.size() == fromWhole.size() && pieces.dropped() == whole.dropped());
  std::size_t terminators = 0;
  for (char c : bytes) terminators += c == ';' ? 1 : 0;
  check(fromWhole.size() <= terminators);
  for (std::size_t i = 0; i < fromWhole.size(); ++i) {
    check(fromPieces[i].text() == fromWhole[i].text() && tavilo::sameMeaning(fromPieces[i], fromWhole[i]));
    checkAnswer(fromWhole[i]);
  }
  // After a reset nothing of the bytes before it is left.
  pieces.reset();
  check(pieces.pending() == 0);
  return 0;
}

// How the radio's bytes are split into Kenwood answers and what each answer means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "serial/radio_answers.h"

namespace tavilo::test {
namespace {

// A TS-590's status line: 14.074 MHz, then the fields the program does not read, the transmit flag and
// the mode (2, USB) at their documented places, a space last.
std::string statusLine(const std::string& frequency, char transmit, char mode) {
  return "IF" + frequency + "     " + "-0020" + "1" + "0" + "000" + transmit + mode + "0" + "0" + "1" + "0" + "08" + " ";
}

std::vector<RadioAnswer> readAll(RadioAnswerReader& reader, std::string_view bytes) {
  std::vector<RadioAnswer> got;
  reader.feed(bytes, [&](const RadioAnswer& a) { got.push_back(a); });
  return got;
}

std::vector<RadioAnswer> readAll(std::string_view bytes) {
  RadioAnswerReader reader;
  return readAll(reader, bytes);
}

TEST(RadioAnswers, TheStatusLineIsWhereTheDocumentedLayoutPutsItsFields) {
  const std::string line = statusLine("00014074000", '1', '2');
  ASSERT_EQ(line.size(), kInformationLength);
  EXPECT_EQ(line[kInformationTransmitAt], '1');
  EXPECT_EQ(line[kInformationModeAt], '2');
  EXPECT_EQ(line.substr(kInformationVfoAt, 3), "001");  // VFO A, no scan, split
  EXPECT_EQ(line[kInformationSplitAt], '1');
}

TEST(RadioAnswers, KnownAnswersAndWhatTheySay) {
  const struct {
    std::string text;
    RadioAnswerKind kind;
    std::uint16_t model;
    std::uint64_t frequencyHz;
    bool transmitting;
    std::uint8_t mode;
    bool powerOn;
  } cases[] = {
      {"ID019", RadioAnswerKind::model, 19, 0, false, 0, false},
      {"ID023", RadioAnswerKind::model, 23, 0, false, 0, false},
      {"ID999", RadioAnswerKind::model, 999, 0, false, 0, false},
      {"ID000", RadioAnswerKind::model, 0, 0, false, 0, false},
      {statusLine("00014074000", '1', '2'), RadioAnswerKind::information, 0, 14074000, true, 2, false},
      {statusLine("00007074000", '0', '3'), RadioAnswerKind::information, 0, 7074000, false, 3, false},
      {statusLine("99999999999", '0', '0'), RadioAnswerKind::information, 0, 99999999999ULL, false, 0, false},
      {"FA00007074000", RadioAnswerKind::vfoA, 0, 7074000, false, 0, false},
      {"FB00014195500", RadioAnswerKind::vfoB, 0, 14195500, false, 0, false},
      {"FA00000000000", RadioAnswerKind::vfoA, 0, 0, false, 0, false},
      {"MD2", RadioAnswerKind::mode, 0, 0, false, 2, false},
      {"MD9", RadioAnswerKind::mode, 0, 0, false, 9, false},
      {"FV1.04", RadioAnswerKind::firmware, 0, 0, false, 0, false},
      {"PS1", RadioAnswerKind::power, 0, 0, false, 0, true},
      {"PS0", RadioAnswerKind::power, 0, 0, false, 0, false},
      {"?", RadioAnswerKind::notAccepted, 0, 0, false, 0, false},
      {"E", RadioAnswerKind::communicationError, 0, 0, false, 0, false},
      {"O", RadioAnswerKind::notProcessed, 0, 0, false, 0, false},
  };
  for (const auto& c : cases) {
    const auto got = readAll(c.text + ";");
    ASSERT_EQ(got.size(), 1u) << c.text;
    const RadioAnswer& a = got[0];
    EXPECT_EQ(a.kind, c.kind) << c.text;
    EXPECT_EQ(a.model, c.model) << c.text;
    EXPECT_EQ(a.frequencyHz, c.frequencyHz) << c.text;
    EXPECT_EQ(a.transmitting, c.transmitting) << c.text;
    EXPECT_EQ(a.mode, c.mode) << c.text;
    EXPECT_EQ(a.powerOn, c.powerOn) << c.text;
    EXPECT_EQ(a.text(), c.text);
  }
  EXPECT_EQ(readAll("FV1.04;")[0].firmware(), "1.04");
}

// Near misses of a known answer are other answers, kept as text, and carry no field.
TEST(RadioAnswers, NearMissesAreOtherAnswers) {
  const std::string cases[] = {
      "ID19", "ID0190", "ID 19", "IDabc", "id019", "FA0000707400", "FA000070740000", "FA0000707400x",
      "fa00007074000", "MD", "MD10", "MDx", "PS", "PS2", "PS10", "FV", "??", "EE", "O0", "TX", "RX0", "AI0",
      "IF", statusLine("00014074000", '2', '2'), statusLine("0001407400x", '0', '2'),
      statusLine("00014074000", '0', 'x'), statusLine("00014074000", '0', '2') + "0",
      statusLine("00014074000", '0', '2').substr(0, kInformationLength - 1),
  };
  for (const std::string& text : cases) {
    const auto got = readAll(text + ";");
    ASSERT_EQ(got.size(), 1u) << text;
    EXPECT_EQ(got[0].kind, RadioAnswerKind::other) << text;
    EXPECT_EQ(got[0].text(), text);
    EXPECT_EQ(got[0].model, 0) << text;
    EXPECT_EQ(got[0].frequencyHz, 0u) << text;
    EXPECT_FALSE(got[0].transmitting) << text;
    EXPECT_EQ(got[0].mode, 0) << text;
    EXPECT_TRUE(got[0].firmware().empty()) << text;
  }
}

// The radio's answers come in whatever pieces the line delivers them: split anywhere, they read the same.
TEST(RadioAnswers, AnswersSplitAcrossReadsReadTheSame) {
  const std::string stream = "ID023;" + statusLine("00007074000", '1', '2') + ";FA00007074000;?;FV1.04;MD2;";
  const auto whole = readAll(stream);
  ASSERT_EQ(whole.size(), 6u);
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    RadioAnswerReader reader;
    auto got = readAll(reader, std::string_view(stream).substr(0, cut));
    const auto rest = readAll(reader, std::string_view(stream).substr(cut));
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_EQ(got.size(), whole.size()) << "cut at " << cut;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(sameMeaning(got[i], whole[i])) << "cut at " << cut << ", answer " << i;
      EXPECT_EQ(got[i].text(), whole[i].text());
    }
  }
  RadioAnswerReader byteByByte;
  std::vector<RadioAnswer> got;
  for (char byte : stream) {
    if (const auto answer = byteByByte.push(byte)) got.push_back(*answer);
  }
  ASSERT_EQ(got.size(), whole.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].text(), whole[i].text());
}

// Bytes with no ";" cost a fixed buffer, however many come; the next ";" ends them, and what follows is
// read again.
TEST(RadioAnswers, BytesWithoutATerminatorAreDroppedAndReadingResumesAfterTheNextOne) {
  const struct {
    const char* what;
    std::string run;
  } cases[] = {
      {"a megabyte of printable bytes", std::string(1 << 20, 'A')},
      {"a megabyte of noise", std::string(1 << 20, '\xF3')},
      {"a loop-back's own commands without the ends", std::string(1 << 18, 'T') + "X"},
      {"one byte too many", std::string(kLongestRadioAnswer + 1, 'B')},
  };
  for (const auto& c : cases) {
    RadioAnswerReader reader;
    std::size_t answers = 0;
    for (std::size_t at = 0; at < c.run.size(); at += 4096) {
      reader.feed(std::string_view(c.run).substr(at, 4096), [&](const RadioAnswer&) { ++answers; });
      ASSERT_LE(reader.pending(), kLongestRadioAnswer) << c.what;
    }
    EXPECT_EQ(answers, 0u) << c.what;
    const auto after = readAll(reader, ";ID019;");
    ASSERT_EQ(after.size(), 1u) << c.what << ": the ';' that ends the run yields nothing";
    EXPECT_EQ(after[0].kind, RadioAnswerKind::model) << c.what;
    EXPECT_EQ(reader.dropped(), 1u) << c.what;
  }
}

TEST(RadioAnswers, TheLongestAnswerKeptIsKeptWhole) {
  const std::string longest(kLongestRadioAnswer, 'M');
  const auto got = readAll(longest + ";");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, RadioAnswerKind::other);
  EXPECT_EQ(got[0].text(), longest);
}

// A byte no answer has (a control character, a byte above 0x7E) spoils the answer it falls in, and only
// that one.
TEST(RadioAnswers, AnAnswerWithNoiseInItIsDroppedAndTheNextIsRead) {
  const std::string noisy[] = {std::string("ID0\0" "19", 6), "ID019\r\n", "\xFFID019", "FA0000707\x80" "4000", "\x1B"};
  for (const std::string& text : noisy) {
    RadioAnswerReader reader;
    const auto got = readAll(reader, text + ";MD2;");
    ASSERT_EQ(got.size(), 1u) << text;
    EXPECT_EQ(got[0].kind, RadioAnswerKind::mode) << text;
    EXPECT_EQ(reader.dropped(), 1u) << text;
  }
}

TEST(RadioAnswers, EmptyAnswersAreNothing) {
  RadioAnswerReader reader;
  EXPECT_TRUE(readAll(reader, ";;;").empty());
  EXPECT_EQ(reader.dropped(), 0u);
  EXPECT_EQ(readAll(reader, ";;?;;").size(), 1u);
}

// Whatever the old line sent last, a reset() forgets it: the tail of an answer that arrives on the new
// line is no answer.
TEST(RadioAnswers, ResetForgetsTheAnswerBegun) {
  RadioAnswerReader kept;
  readAll(kept, "ID0");
  const auto joined = readAll(kept, "19;");
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].kind, RadioAnswerKind::model);

  RadioAnswerReader reset;
  readAll(reset, "ID0");
  EXPECT_EQ(reset.pending(), 3u);
  reset.reset();
  EXPECT_EQ(reset.pending(), 0u);
  const auto tail = readAll(reset, "19;");
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_EQ(tail[0].kind, RadioAnswerKind::other);
  EXPECT_EQ(tail[0].text(), "19");

  // Also in the middle of a run being dropped: the new line's first answer is read.
  RadioAnswerReader dropping;
  readAll(dropping, std::string(kLongestRadioAnswer + 10, 'x'));
  dropping.reset();
  const auto fresh = readAll(dropping, "PS1;");
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].kind, RadioAnswerKind::power);
}

// What a TS-590 sends for each answer, byte for byte, and back.
TEST(RadioAnswers, FormattedAnswersAreTheRadiosOwnBytes) {
  const std::string canonical[] = {
      "ID019;", "ID023;", "FA00007074000;", "FB00014195500;", "MD2;", "FV1.04;", "PS1;", "PS0;", "?;", "E;", "O;",
      "IF00007074000     +000000000120000000;", "IF00014074000     +000000000000000000;", "AI0;",
  };
  for (const std::string& bytes : canonical) {
    const auto got = readAll(bytes);
    ASSERT_EQ(got.size(), 1u) << bytes;
    EXPECT_EQ(formatRadioAnswer(got[0]), bytes);
  }
  // A status line with fields the program does not read comes back with those fields at rest.
  const auto line = readAll(statusLine("00014074000", '1', '2') + ";");
  const std::string formatted = formatRadioAnswer(line[0]);
  EXPECT_EQ(formatted, "IF00014074000     +000000000120000000;");
  EXPECT_TRUE(sameMeaning(readAll(formatted)[0], line[0]));
}

TEST(RadioAnswers, SameMeaningComparesWhatTheKindCarries) {
  const auto a = readAll("IF00007074000     +000000000120000000;FA00007074000;FV1.04;FV1.05;ID019;ID019;")[0];
  const auto info = readAll(statusLine("00007074000", '1', '2') + ";")[0];
  EXPECT_TRUE(sameMeaning(a, info));  // other fields differ, the meaning does not
  const auto other = readAll(statusLine("00007074000", '0', '2') + ";")[0];
  EXPECT_FALSE(sameMeaning(a, other));
  const auto versions = readAll("FV1.04;FV1.05;");
  EXPECT_FALSE(sameMeaning(versions[0], versions[1]));
  const auto vfos = readAll("FA00007074000;FB00007074000;");
  EXPECT_FALSE(sameMeaning(vfos[0], vfos[1]));
}

}  // namespace
}  // namespace tavilo::test

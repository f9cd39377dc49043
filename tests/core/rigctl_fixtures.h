// The recorded rigctl exchanges of tests/fixtures/rigctl, built into the tests (so that they need no
// file at run time, also under Wine), and the reading of their text.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavilo::test {

struct RigctlFixture {
  std::string_view name;
  std::string_view text;
};

// A client's line as a test's name shows it: printable bytes as they are, the others as \xNN.
std::string shown(std::string_view line);

std::span<const RigctlFixture> rigctlFixtures();
std::string_view rigctlFixture(std::string_view name);

// One exchange: what a client sent, what rigctld answered, and this program's answer where it
// deliberately differs (empty `ours` otherwise).
struct RigctlExchange {
  int line = 0;
  std::string sent;
  std::string rigctld;
  std::string ours;
  bool hasOurs = false;
  const std::string& expected() const { return hasOurs ? ours : rigctld; }
};

struct RigctlRecording {
  std::vector<std::string> settings;  // the "= ..." lines, without "= "
  std::vector<RigctlExchange> exchanges;
};

// Lines: "# comment", "= setting", "> sent", "< rigctld's reply", "! ours"; values written with \n,
// \r, \t, \\ and \xHH escapes.
RigctlRecording readRigctlRecording(std::string_view text);

}  // namespace tavilo::test

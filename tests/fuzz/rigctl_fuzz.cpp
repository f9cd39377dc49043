// Fuzzes the radio-sharing protocol: whatever a client sends, in whatever pieces, nothing crashes, no
// unfinished line holds more than the limit, every reply ends as its form requires and is bounded, and
// a line with a byte no command is made of yields nothing but one refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ptt/rigctl_client.h"
#include "ptt/rigctl_parser.h"
#include "ptt/rigctl_reply.h"

namespace {

using namespace tavilo;

// The longest reply: the capabilities in the extended form, behind the longest header a line can make.
const std::size_t kLongestReply = formatDumpState(RigCapabilities{}, true).size() + kRigctlMaxLine + 64;

void check(bool ok) {
  if (!ok) std::abort();
}

bool endsWithRprt(const std::string& reply) {
  const auto start = reply.rfind("RPRT ");
  if (start == std::string::npos) return false;
  const auto number = std::string_view(reply).substr(start + 5, reply.size() - start - 6);
  if (number == "0") return true;
  if (number.size() < 2 || number[0] != '-') return false;
  for (char c : number.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void checkReply(const RigRequest& request, const std::string& reply) {
  check(!reply.empty() && reply.size() <= kLongestReply && reply.back() == '\n');
  if (std::holds_alternative<rigcmd::ChkVfo>(request.command)) return;  // rigctld's one-record shape
  if (std::holds_alternative<rigcmd::Quit>(request.command)) {
    check(reply == "RPRT 0\n");
    return;
  }
  if (request.form.extended || reply.rfind("RPRT ", 0) == 0) check(endsWithRprt(reply));
}

// Every result a radio could give, the right one and the wrong ones.
std::vector<RigResult> results() {
  return {RigError::Timeout,          RigError::NotAvailable,           rigans::Done{},
          rigans::Frequency{7074000}, rigans::Mode{RigMode::USB, 2400}, rigans::CurrentVfo{Vfo::B},
          rigans::Ptt{true},          rigans::Split{true, Vfo::B},      rigans::Power{false}};
}

bool isLineByte(char c) { return c == ' ' || c == '\t' || c == '\r' || (c >= 0x20 && c <= 0x7E); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const auto kResults = results();

  // The stream, in pieces whose sizes come from the input itself.
  RigctlClient client;
  std::size_t requests = 0;
  std::size_t piece = size == 0 ? 1 : 1 + static_cast<unsigned char>(input[0]) % 17;
  for (std::size_t at = 0; at < size; at += piece) {
    for (const auto& r : client.feed(input.substr(at, piece))) {
      ++requests;
      check(r.header.size() <= kRigctlMaxLine + 32);  // the line, with a short name written long
      if (auto local = client.replyWithoutRadio(r)) {
        checkReply(r, *local);
      } else {
        for (const auto& result : kResults) checkReply(r, formatRigReply(r, result));
      }
    }
    check(client.pendingBytes() <= kRigctlMaxLine);
  }
  // At most one request a byte, and one refusal for a line too long.
  check(requests <= size + 1);

  // Each line alone: one with noise in it is one refusal and nothing else.
  std::size_t start = 0;
  while (start <= size) {
    auto end = input.find('\n', start);
    if (end == std::string_view::npos) end = size;
    const auto line = input.substr(start, end - start);
    bool noisy = false;
    for (char c : line) noisy = noisy || !isLineByte(c);
    if (noisy) {
      const auto parsed = parseRigctlLine(line);
      check(parsed.size() == 1);
      const auto* refused = std::get_if<rigcmd::Refused>(&parsed[0].command);
      check(refused != nullptr && refused->error == RigError::NotAvailable);
    }
    start = end + 1;
  }
  return 0;
}

// What a client of the radio-sharing port asks, in rigctld's protocol (Hamlib 4.5, the protocol of the
// "NET rigctl" client): one command with its arguments, and the form its reply must take. The parser
// (rigctl_parser.h) makes these values from a client's lines; the replies (rigctl_reply.h) format
// what became of them. Nothing here knows how the answer is found.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tavilo {

// The protocol's error numbers this program replies with, as they appear after "RPRT". The client
// names them: -1 "Invalid parameter", -5 "Communication timed out", -6 an I/O error, -7 an internal
// error, -8 "Protocol error", -9 "Command rejected by the rig", -11 "Feature not available".
enum class RigError : int {
  InvalidParameter = -1,
  Timeout = -5,
  IoError = -6,
  Internal = -7,
  Protocol = -8,
  Rejected = -9,
  NotAvailable = -11,
};

enum class Vfo { A, B };

// Every mode token the protocol names, in the order of their bits in the capabilities' mode masks.
enum class RigMode {
  AM,
  CW,
  USB,
  LSB,
  RTTY,
  FM,
  WFM,
  CWR,
  RTTYR,
  AMS,
  PKTLSB,
  PKTUSB,
  PKTFM,
  ECSSUSB,
  ECSSLSB,
  FA,
  SAM,
  SAL,
  SAH,
  DSB,
};

namespace rigcmd {

struct GetFreq {};
struct SetFreq {
  std::uint64_t hz = 0;
};
struct GetMode {};
struct SetMode {
  RigMode mode = RigMode::USB;
  std::int32_t passbandHz = 0;  // -1 keeps the radio's passband, 0 asks for its default
};
struct GetVfo {};
struct SetVfo {
  Vfo vfo = Vfo::A;
};
struct GetPtt {};
// 0 receive, 1 transmit, 2 transmit from the microphone, 3 transmit from the data input. The program
// keys the radio one way only, so 1, 2 and 3 are all the same transmit request.
struct SetPtt {
  int value = 0;
  bool transmit() const { return value != 0; }
};
struct GetSplitVfo {};
struct SetSplitVfo {
  bool split = false;
  Vfo txVfo = Vfo::A;
};
struct GetPowerstat {};
struct ChkVfo {};       // whether commands carry a VFO argument: never, here
struct DumpState {};    // the capabilities the client reads when it opens
struct GetLockMode {};  // the client asks before every mode change; the mode is never locked here
struct Quit {};         // answered, then the client's connection ends
// A command that is refused as it stands, before anything is asked of the radio: an unknown command,
// one this program does not do, a bad or missing argument, a line too long.
struct Refused {
  RigError error = RigError::NotAvailable;
};

}  // namespace rigcmd

using RigCommand =
    std::variant<rigcmd::GetFreq, rigcmd::SetFreq, rigcmd::GetMode, rigcmd::SetMode, rigcmd::GetVfo, rigcmd::SetVfo,
                 rigcmd::GetPtt, rigcmd::SetPtt, rigcmd::GetSplitVfo, rigcmd::SetSplitVfo, rigcmd::GetPowerstat,
                 rigcmd::ChkVfo, rigcmd::DumpState, rigcmd::GetLockMode, rigcmd::Quit, rigcmd::Refused>;

// The default form: values one per line, "RPRT n" for a set command or an error. The extended form
// (a command sent with a leading '+', or another punctuation character) repeats the command as its
// first record, labels each value and always ends with "RPRT n"; its records end with the separator
// ('\n' for '+', else the character itself, which puts the whole reply on one line).
struct ReplyForm {
  bool extended = false;
  char separator = '\n';
};

struct RigRequest {
  RigCommand command;
  ReplyForm form;
  // The extended form's first record without its separator: the long name, a colon and the arguments
  // as sent ("set_freq: 7074000"). Empty for a command that is not known, which has no such record.
  std::string header;
};

}  // namespace tavilo

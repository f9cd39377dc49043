// The senders' command line, the same on Linux and on Windows: [--window WINDOW] FUNCTION STATE or
// [--window WINDOW] --stdin, the options anywhere, and --help and --version; and what it asks for, the
// requests to send in order. Only the ranges differ (see Ranges). A bad command line is reported by its
// first fault, naming the argument and then the reason ("abc: not a number (STATE)", "-V: unknown
// option"), so that the user knows what to correct.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/integer_text.h"
#include "tools/request_lines.h"
#include "tools/sender_outcome.h"
#include "tools/tool_options.h"

namespace tavilo::sender {

struct SendCommand {
  std::optional<long long> window;
  std::string windowText;  // --window's value as given, for the reason when it is not reached
  bool fromStdin = false;
  Request request;  // unless fromStdin
};

// One of the two: the command, or what is wrong with the command line.
struct CommandLine {
  std::optional<SendCommand> command;
  std::string fault;
};

// An option, not a number: "--" and a name, or "-" and a letter ("-1" and "-0x1" are numbers).
inline bool isOption(std::string_view arg) {
  if (arg.size() > 2 && arg.substr(0, 2) == "--") return true;
  return arg.size() > 1 && arg[0] == '-' &&
         ((arg[1] >= 'a' && arg[1] <= 'z') || (arg[1] >= 'A' && arg[1] <= 'Z'));
}

inline CommandLine readCommandLine(int argc, char** argv, const Ranges& ranges) {
  SendCommand command;
  std::vector<std::string_view> numbers;
  std::string fault;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--stdin") {
      command.fromStdin = true;
    } else if (arg == "--window") {
      if (command.window) return {std::nullopt, "--window: given twice"};
      if (++i == argc) return {std::nullopt, "--window: needs a value"};
      const std::string_view text = argv[i];
      // Zero is no window on either system (None, a null handle), whatever the range.
      if (readInteger(text, 0, 0).reading == IntegerText::Reading::value) {
        return {std::nullopt, shown(text) + ": no window (--window)"};
      }
      command.window = readValue(text, "--window", ranges.windowLowest, ranges.windowHighest, fault);
      if (!command.window) return {std::nullopt, fault};
      command.windowText = text;
    } else if (isOption(arg)) {
      return {std::nullopt, shown(arg) + ": unknown option"};
    } else {
      numbers.push_back(arg);
    }
  }
  if (command.fromStdin) {
    if (!numbers.empty()) {
      return {std::nullopt,
              shown(numbers[0]) + ": not taken with --stdin, which reads the requests from standard input"};
    }
    return {command, ""};
  }
  if (numbers.empty()) return {std::nullopt, "FUNCTION and STATE are missing"};
  if (numbers.size() == 1) return {std::nullopt, "STATE is missing"};
  if (numbers.size() > 2) return {std::nullopt, shown(numbers[2]) + ": one argument too many"};
  const auto request = readRequest(numbers[0], numbers[1], ranges, fault);
  if (!request) return {std::nullopt, fault};
  command.request = *request;
  return {command, ""};
}

// What a sender is to do: send these requests, to this window or to every window of the program; or,
// when exitNow is set, end at once with that status, having answered --help or --version or named what
// is wrong with the command line or the input.
struct SenderRun {
  std::vector<Request> requests;
  std::optional<long long> window;
  std::string windowText;  // --window's value as given, empty without it
  std::optional<int> exitNow;
};

inline SenderRun readSenderRun(int argc, char** argv, const Ranges& ranges, const std::string& usage) {
  SenderRun run;
  if (const auto answered = tools::answerHelpOrVersion(argc, argv, "tavilo-ptt-send", usage.c_str())) {
    run.exitNow = *answered;
    return run;
  }
  const CommandLine line = readCommandLine(argc, argv, ranges);
  if (!line.command) {
    run.exitNow = tools::refuse("tavilo-ptt-send", line.fault, usage.c_str());
    return run;
  }
  run.window = line.command->window;
  run.windowText = line.command->windowText;
  if (!line.command->fromStdin) {
    run.requests.push_back(line.command->request);
    return run;
  }
  auto read = readRequestLines(stdin, ranges);
  if (!read) {
    run.exitNow = kBadArguments;
    return run;
  }
  run.requests = std::move(*read);
  return run;
}

}  // namespace tavilo::sender

// How a request of the radio-sharing port is asked of a Kenwood transceiver, and what its answer makes
// of it. A client's VFO is its own choice ("V VFOB"): it says which VFO its "f" and "F" read and set
// (FA or FB), and changes nothing on the radio.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ptt/rigctl_command.h"
#include "ptt/rigctl_reply.h"
#include "serial/radio_answers.h"
#include "serial/radio_questions.h"

namespace tavilo {

struct KenwoodQuestion {
  std::string command;  // whole commands, ending with the query whose answer tells the result
  RadioAnswerKind answer = RadioAnswerKind::other;
  std::size_t answerBytes = 0;  // the longest answer, with its ';', for the time limit
};

// What the radio is asked for this request: "FA;", "FB;", "MD;", "IF;", "PS;", and for a setting the
// commands that set followed by the query that shows it took them. Empty for a request the radio is
// not asked about (answered without it, or by the one operation that keys the radio).
std::optional<KenwoodQuestion> kenwoodQuestion(const RigCommand& command, Vfo clientVfo);

// What became of the request, from the question's end: a value or done when the radio answered, the
// time-out code when it did not, "Command rejected" when it refused, an I/O error when the question
// could not go out or the line changed under it.
RigResult kenwoodResult(const RigCommand& command, Vfo clientVfo, const RadioQuestions::Result& result);

}  // namespace tavilo

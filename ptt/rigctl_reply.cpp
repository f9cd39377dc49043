// Formatting of rigctl replies: the records of each answer, then the form's framing.
#include "ptt/rigctl_reply.h"

#include <string_view>
#include <utility>
#include <vector>

#include "ptt/rigctl_tokens.h"

namespace tavilo {
namespace {

// A labelled value: the label shows in the extended form only.
using Record = std::pair<std::string_view, std::string>;

std::string rprt(RigError e) { return "RPRT " + std::to_string(static_cast<int>(e)) + "\n"; }

// The framing of both forms around a command's records (none for a set command) or its error.
std::string framed(const RigRequest& req, const std::vector<Record>& records, std::optional<RigError> error,
                   bool isSet) {
  std::string out;
  if (req.form.extended) {
    if (!req.header.empty()) {
      out += req.header;
      out += req.form.separator;
    }
    if (!error) {
      for (const auto& [label, value] : records) {
        out += label;
        out += ": ";
        out += value;
        out += req.form.separator;
      }
    }
    out += error ? rprt(*error) : "RPRT 0\n";
    return out;
  }
  if (error) return rprt(*error);
  if (isSet) return "RPRT 0\n";
  for (const auto& r : records) {
    out += r.second;
    out += '\n';
  }
  return out;
}

std::string flag(bool b) { return b ? "1" : "0"; }

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The records a result gives for the request, or the error that stands for it.
struct Answer {
  std::vector<Record> records;
  std::optional<RigError> error;
  bool isSet = false;
};

Answer answerFor(const RigCommand& cmd, const RigResult& result) {
  if (const auto* e = std::get_if<RigError>(&result)) return {{}, *e, false};
  const Answer wrong{{}, RigError::Internal, false};
  return std::visit(
      Overloaded{
          [&](const rigcmd::GetFreq&) -> Answer {
            const auto* f = std::get_if<rigans::Frequency>(&result);
            if (!f) return wrong;
            return {{{"Frequency", std::to_string(f->hz)}}, {}, false};
          },
          [&](const rigcmd::GetMode&) -> Answer {
            const auto* m = std::get_if<rigans::Mode>(&result);
            if (!m) return wrong;
            return {
                {{"Mode", std::string(rigModeName(m->mode))}, {"Passband", std::to_string(m->passbandHz)}}, {}, false};
          },
          [&](const rigcmd::GetVfo&) -> Answer {
            const auto* v = std::get_if<rigans::CurrentVfo>(&result);
            if (!v) return wrong;
            return {{{"VFO", std::string(vfoName(v->vfo))}}, {}, false};
          },
          [&](const rigcmd::GetPtt&) -> Answer {
            const auto* p = std::get_if<rigans::Ptt>(&result);
            if (!p) return wrong;
            return {{{"PTT", flag(p->transmitting)}}, {}, false};
          },
          [&](const rigcmd::GetSplitVfo&) -> Answer {
            const auto* s = std::get_if<rigans::Split>(&result);
            if (!s) return wrong;
            return {{{"Split", flag(s->split)}, {"TX VFO", std::string(vfoName(s->txVfo))}}, {}, false};
          },
          [&](const rigcmd::GetPowerstat&) -> Answer {
            const auto* p = std::get_if<rigans::Power>(&result);
            if (!p) return wrong;
            return {{{"Power Status", flag(p->on)}}, {}, false};
          },
          [&](const rigcmd::Refused& r) -> Answer {
            return {{}, r.error, false};
          },
          [&](const auto&) -> Answer {
            // A set command, and the commands that need no radio (which are answered alike here).
            if (!std::holds_alternative<rigans::Done>(result)) return wrong;
            return {{}, {}, true};
          },
      },
      cmd);
}

}  // namespace

std::string formatRigReply(const RigRequest& request, const RigResult& result) {
  const auto a = answerFor(request.command, result);
  return framed(request, a.records, a.error, a.isSet);
}

std::optional<std::string> rigReplyWithoutRadio(const RigRequest& request, const RigCapabilities& caps,
                                                bool clientCheckedVfo) {
  const auto refuse = [&](RigError e) { return formatRigReply(request, e); };
  return std::visit(Overloaded{
                        [&](const rigcmd::ChkVfo&) -> std::optional<std::string> {
                          // rigctld's own shape for this one: a single record, no header, no "RPRT".
                          if (request.form.extended) return std::string("ChkVFO: 0\n");
                          return std::string("0\n");
                        },
                        [&](const rigcmd::DumpState&) -> std::optional<std::string> {
                          const auto text = formatDumpState(caps, clientCheckedVfo);
                          if (!request.form.extended) return text;
                          return request.header + request.form.separator + text + "RPRT 0\n";
                        },
                        [&](const rigcmd::GetLockMode&) -> std::optional<std::string> {
                          return framed(request, {{"Locked", "0"}}, {}, false);
                        },
                        [&](const rigcmd::Quit&) -> std::optional<std::string> { return std::string("RPRT 0\n"); },
                        [&](const rigcmd::Refused& r) -> std::optional<std::string> { return refuse(r.error); },
                        [&](const rigcmd::SetFreq& f) -> std::optional<std::string> {
                          if (!caps.receive.holds(f.hz)) return refuse(RigError::InvalidParameter);
                          return std::nullopt;
                        },
                        [&](const rigcmd::SetMode& m) -> std::optional<std::string> {
                          if ((caps.modes & rigModeBit(m.mode)) == 0) return refuse(RigError::InvalidParameter);
                          return std::nullopt;
                        },
                        [&](const rigcmd::SetSplitVfo& s) -> std::optional<std::string> {
                          if (s.split && !caps.split) return refuse(RigError::NotAvailable);
                          return std::nullopt;
                        },
                        [&](const auto&) -> std::optional<std::string> { return std::nullopt; },
                    },
                    request.command);
}

bool endsRigSession(const RigRequest& request) { return std::holds_alternative<rigcmd::Quit>(request.command); }

}  // namespace tavilo

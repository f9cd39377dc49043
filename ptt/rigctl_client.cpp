// One client's protocol state.
#include "ptt/rigctl_client.h"

#include <variant>

namespace tavilo {

std::vector<RigRequest> RigctlClient::feed(std::string_view bytes) {
  std::vector<RigRequest> out;
  reader_.feed(bytes, out);
  return out;
}

std::optional<std::string> RigctlClient::replyWithoutRadio(const RigRequest& request) {
  auto reply = rigReplyWithoutRadio(request, caps_, checkedVfo_);
  if (std::holds_alternative<rigcmd::ChkVfo>(request.command)) checkedVfo_ = true;
  return reply;
}

}  // namespace tavilo

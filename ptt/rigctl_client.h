// One client of the radio-sharing port, on the protocol's side: its line reader and what it has said
// about itself. The connection's owner feeds it the client's bytes, answers each request (here, or
// through the radio and formatRigReply) in order, and ends the connection after quit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ptt/rigctl_capabilities.h"
#include "ptt/rigctl_parser.h"
#include "ptt/rigctl_reply.h"

namespace tavilo {

class RigctlClient {
 public:
  explicit RigctlClient(RigCapabilities caps = {}) : caps_(caps) {}

  // The requests these bytes complete, in order.
  std::vector<RigRequest> feed(std::string_view bytes);
  // rigReplyWithoutRadio for this client: a "\chk_vfo" answered here makes its later "\dump_state"
  // carry the key=value lines that a client which sends "\chk_vfo" reads.
  std::optional<std::string> replyWithoutRadio(const RigRequest& request);
  std::size_t pendingBytes() const { return reader_.pendingBytes(); }
  bool midLine() const { return reader_.midLine(); }

 private:
  RigctlLineReader reader_;
  RigCapabilities caps_;
  bool checkedVfo_ = false;
};

}  // namespace tavilo

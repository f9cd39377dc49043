// The radio-sharing port's sockets for the core's tests: what the core asked of them, what each client
// was sent, and a client that does not read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ptt/share_sockets.h"

namespace tavilo::test {

class FakeSockets final : public ShareSockets {
 public:
  std::optional<ShareListenFailure> listen(std::uint16_t port) override {
    listens.push_back(port);
    if (refusal) return refusal;
    listeningAt = port;
    return std::nullopt;
  }
  void stopListening() override {
    listeningAt.reset();
    ++stops;
  }
  std::size_t send(ShareClientId client, std::string_view bytes) override {
    if (closed.contains(client)) return 0;
    sent[client] += bytes;
    if (!unreading.contains(client)) {
      read[client] += bytes;
      sent[client].clear();
    }
    return sent[client].size();
  }
  void close(ShareClientId client) override { closed.insert(client); }

  // What the client has read since the last call.
  std::string take(ShareClientId client) { return std::exchange(read[client], {}); }

  std::optional<ShareListenFailure> refusal;  // why listen() fails, when it does
  std::optional<std::uint16_t> listeningAt;
  std::vector<std::uint16_t> listens;
  int stops = 0;
  std::set<ShareClientId> unreading;                // clients that take none of their bytes
  std::map<ShareClientId, std::string> sent;        // queued and not taken
  std::map<ShareClientId, std::string> read;        // taken by the client
  std::set<ShareClientId> closed;                   // ended by the program
};

}  // namespace tavilo::test

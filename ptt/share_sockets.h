// The sockets of the radio-sharing port as the core sees them: down, listening on this computer's
// loopback addresses, sending to a client and ending its connection; up, the events of the clients'
// connections. One implementation per platform, on the window's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ptt/share_address.h"

namespace tavilo {

// A client's connection, numbered by the front end from 1 and never reused while the program runs.
using ShareClientId = std::uint32_t;

class ShareSockets {
 public:
  ShareSockets() = default;
  ShareSockets(const ShareSockets&) = delete;
  ShareSockets& operator=(const ShareSockets&) = delete;
  virtual ~ShareSockets() = default;

  // Listens at this port on 127.0.0.1 and on ::1 (where the computer has IPv6), and on no other
  // address. Empty when it listens; otherwise where and why not (the core words it, see
  // shareListenFailureText), and nothing listens.
  virtual std::optional<ShareListenFailure> listen(std::uint16_t port) = 0;
  // Closes the listening sockets and every client's connection; no event follows for them.
  virtual void stopListening() = 0;
  // Queues the bytes for the client. Returns how many bytes queued for it the client has not yet
  // taken, these included; a connection that is gone takes nothing and returns 0.
  virtual std::size_t send(ShareClientId client, std::string_view bytes) = 0;
  // Ends the client's connection after the bytes queued for it, or at once when it does not take
  // them; no event follows for it.
  virtual void close(ShareClientId client) = 0;
};

class ShareSocketEvents {
 public:
  ShareSocketEvents() = default;
  ShareSocketEvents(const ShareSocketEvents&) = delete;
  ShareSocketEvents& operator=(const ShareSocketEvents&) = delete;
  virtual ~ShareSocketEvents() = default;

  // A client connected; `peer` is its address and port as shareAddressText writes them
  // ("127.0.0.1:50312", "[::1]:50312").
  virtual void clientConnected(ShareClientId client, std::string_view peer) = 0;
  // What it sent, in the pieces the connection delivers.
  virtual void clientBytes(ShareClientId client, std::string_view bytes) = 0;
  // It closed its connection (also only its sending half), or the connection failed.
  virtual void clientClosed(ShareClientId client) = 0;
};

}  // namespace tavilo

// The radio-sharing port's addresses as the user reads them: where a client connects from, and where
// the port would not listen, and why. The sockets of each platform say what happened; these are the words.
#pragma once

#include <cstdint>
#include <string>

namespace tavilo {

// An address of this computer's and a port.
struct ShareAddress {
  std::string host;  // as the system writes it: "127.0.0.1", "::1"
  std::uint16_t port = 0;
  bool v6 = false;
};

// "127.0.0.1:4532", "[::1]:4532".
std::string shareAddressText(const ShareAddress& address);

// Why the port could not listen at an address.
struct ShareListenFailure {
  enum class Cause : std::uint8_t {
    inUse,      // another program listens there
    denied,     // the system does not let this program listen there
    other,      // the system's words say why
    noSockets,  // the system's sockets could not be used at all: no address was tried
  };
  ShareAddress address;
  Cause cause = Cause::other;
  std::string systemWords;  // the system's own, for `other`
};

// "127.0.0.1:4532 is in use by another program", "[::1]:4532 may not be used: permission denied".
std::string shareListenFailureText(const ShareListenFailure& failure);

}  // namespace tavilo

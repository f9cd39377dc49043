// The words for the radio-sharing port's addresses and for a port that would not listen.
#include "ptt/share_address.h"

namespace tavilo {

std::string shareAddressText(const ShareAddress& address) {
  const std::string host = address.v6 ? "[" + address.host + "]" : address.host;
  return host + ":" + std::to_string(address.port);
}

std::string shareListenFailureText(const ShareListenFailure& failure) {
  const std::string where = shareAddressText(failure.address);
  switch (failure.cause) {
    case ShareListenFailure::Cause::inUse: return where + " is in use by another program";
    case ShareListenFailure::Cause::denied: return where + " may not be used: permission denied";
    case ShareListenFailure::Cause::noSockets: return "the system's sockets could not be used";
    case ShareListenFailure::Cause::other: break;
  }
  return where + " could not be opened: " + failure.systemWords;
}

}  // namespace tavilo

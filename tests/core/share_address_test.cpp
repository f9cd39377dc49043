// The radio-sharing port's addresses and its failures to listen, as the user reads them: what each
// platform's sockets report becomes the same words on both programs.
#include <gtest/gtest.h>

#include "ptt/share_address.h"

namespace tavilo::test {
namespace {

using Cause = ShareListenFailure::Cause;

TEST(ShareAddressText, AnIpv6AddressInBracketsBeforeItsPort) {
  const std::pair<ShareAddress, const char*> cases[] = {
      {{"127.0.0.1", 4532, false}, "127.0.0.1:4532"},
      {{"::1", 4532, true}, "[::1]:4532"},
      {{"127.0.0.1", 50312, false}, "127.0.0.1:50312"},
      {{"::1", 65535, true}, "[::1]:65535"},
      {{"::ffff:127.0.0.1", 1, true}, "[::ffff:127.0.0.1]:1"},
  };
  for (const auto& [address, text] : cases) EXPECT_EQ(shareAddressText(address), text) << text;
}

TEST(ShareListenFailureText, EachCauseAtEitherLoopbackInTheUsersWords) {
  const ShareAddress v4{"127.0.0.1", 4532, false};
  const ShareAddress v6{"::1", 45123, true};
  const struct {
    ShareListenFailure failure;
    const char* text;
  } cases[] = {
      {{v4, Cause::inUse, {}}, "127.0.0.1:4532 is in use by another program"},
      {{v6, Cause::inUse, {}}, "[::1]:45123 is in use by another program"},
      {{v4, Cause::denied, {}}, "127.0.0.1:4532 may not be used: permission denied"},
      {{v6, Cause::denied, {}}, "[::1]:45123 may not be used: permission denied"},
      {{v4, Cause::other, "The address is not valid in its context"},
       "127.0.0.1:4532 could not be opened: The address is not valid in its context"},
      {{v6, Cause::other, "The address is protected"}, "[::1]:45123 could not be opened: The address is protected"},
      {{v4, Cause::inUse, "Address already in use"}, "127.0.0.1:4532 is in use by another program"},
      {{{}, Cause::noSockets, {}}, "the system's sockets could not be used"},
  };
  for (const auto& c : cases) EXPECT_EQ(shareListenFailureText(c.failure), c.text) << c.text;
}

}  // namespace
}  // namespace tavilo::test

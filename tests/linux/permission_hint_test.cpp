// The advice for a device this program may not open: a group to join only where joining it gives
// access; otherwise who may use the device and how that is changed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "linux/permission_hint.h"

namespace tavilo {
namespace {

constexpr uid_t kOperator = 1000;
const char* const kUdev = ": a udev rule can change that (GROUP=\"dialout\", MODE=\"0660\"), then join that group";

DeviceAccess device(uid_t owner, const char* ownerName, gid_t group, const char* groupName, mode_t mode) {
  return {owner, group, mode, ownerName, groupName, kOperator};
}

TEST(PermissionHintTest, AGroupIsNamedOnlyWhereJoiningItGivesAccess) {
  const struct {
    const char* what;
    DeviceAccess access;
    std::string hint;
  } cases[] = {
      {"the usual serial port", device(0, "root", 20, "dialout", 0660),
       "Join the dialout group (sudo adduser $USER dialout), then log in again"},
      {"group read and write, others too", device(0, "root", 20, "dialout", 0666),
       "Join the dialout group (sudo adduser $USER dialout), then log in again"},
      {"root's own group", device(0, "root", 0, "root", 0660),
       std::string("Only root and the root group may read and write it (owner root, group root, mode 0660)") + kUdev},
      {"owner only", device(0, "root", 0, "root", 0600),
       std::string("Only root may read and write it (owner root, group root, mode 0600)") + kUdev},
      {"a group without write", device(0, "root", 20, "dialout", 0640),
       std::string("Only root may read and write it (owner root, group dialout, mode 0640)") + kUdev},
      {"a group without read", device(0, "root", 20, "dialout", 0620),
       std::string("Only root may read and write it (owner root, group dialout, mode 0620)") + kUdev},
      {"a group of no rights at all", device(0, "root", 20, "dialout", 0600),
       std::string("Only root may read and write it (owner root, group dialout, mode 0600)") + kUdev},
      {"nobody", device(0, "root", 20, "dialout", 0400),
       std::string("Nobody may read and write it (owner root, group dialout, mode 0400)") + kUdev},
      {"the user's own device, whose owner bits lock the user out", device(kOperator, "op", 20, "dialout", 0060),
       std::string("Only the dialout group may read and write it (owner op, group dialout, mode 0060)") + kUdev},
      {"a group the system has no name for", device(0, "root", 4242, "", 0660),
       std::string("Only root and the 4242 group may read and write it (owner root, group 4242, mode 0660)") + kUdev},
      {"an owner the system has no name for", device(4343, "", 0, "root", 0600),
       std::string("Only 4343 may read and write it (owner 4343, group root, mode 0600)") + kUdev},
  };
  for (const auto& c : cases) EXPECT_EQ(permissionHint(c.access), c.hint) << c.what;
}

TEST(PermissionHintTest, TheDeviceIsReadAsTheSystemTellsIt) {
  struct stat st {};
  st.st_uid = 0;
  st.st_gid = 0;
  st.st_mode = S_IFCHR | 0620;
  const DeviceAccess access = deviceAccess(st);
  EXPECT_EQ(access.ownerName, "root");
  EXPECT_EQ(access.groupName, "root");
  EXPECT_EQ(access.mode, 0620u) << "the permission bits alone";
}

}  // namespace
}  // namespace tavilo

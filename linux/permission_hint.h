// What a user can do about a serial device this program may not open: the group to join, when joining
// it would give access, or else who may use the device and how that is changed.
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace tavilo {

// A device's owner, group and permission bits, and who asked for it.
struct DeviceAccess {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;         // the permission bits (0777)
  std::string ownerName;   // empty where the system has no name for the number
  std::string groupName;
  uid_t user = 0;          // the effective user that was refused
};

// The device's access as the system tells it, for the calling process.
DeviceAccess deviceAccess(const struct stat& device);

// "Join the dialout group (sudo adduser $USER dialout), then log in again" only where that group may
// read and write the device, is not root's and does not lose to the owner's bits (the user owns the
// device); otherwise who may read and write it, and that a udev rule changes it.
std::string permissionHint(const DeviceAccess& access);

}  // namespace tavilo

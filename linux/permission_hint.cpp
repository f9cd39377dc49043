// The permission-denied advice, decided from the device's owner, group and mode alone.
#include "linux/permission_hint.h"

#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tavilo {
namespace {

constexpr mode_t kReadWrite[] = {S_IRUSR | S_IWUSR, S_IRGRP | S_IWGRP, S_IROTH | S_IWOTH};

bool grants(mode_t mode, mode_t bits) { return (mode & bits) == bits; }

std::string nameOr(const std::string& name, unsigned number) {
  return name.empty() ? std::to_string(number) : name;
}

}  // namespace

DeviceAccess deviceAccess(const struct stat& device) {
  DeviceAccess access;
  access.owner = device.st_uid;
  access.group = device.st_gid;
  access.mode = device.st_mode & 0777;
  if (const passwd* owner = ::getpwuid(device.st_uid)) access.ownerName = owner->pw_name;
  if (const group* owners = ::getgrgid(device.st_gid)) access.groupName = owners->gr_name;
  access.user = ::geteuid();
  return access;
}

std::string permissionHint(const DeviceAccess& a) {
  // The owner's bits decide for the owner, whatever the group's say; root's group is no group to join.
  const bool joiningHelps = a.group != 0 && !a.groupName.empty() && a.user != a.owner &&
                            grants(a.mode, S_IRGRP | S_IWGRP);
  if (joiningHelps) {
    return "Join the " + a.groupName + " group (sudo adduser $USER " + a.groupName + "), then log in again";
  }
  const std::string owner = nameOr(a.ownerName, a.owner);
  const std::string group = nameOr(a.groupName, a.group);
  std::vector<std::string> who;
  if (grants(a.mode, kReadWrite[0])) who.push_back(owner);
  if (grants(a.mode, kReadWrite[1])) who.push_back("the " + group + " group");
  if (grants(a.mode, kReadWrite[2])) who.push_back("everyone else");
  std::string hint;
  if (who.empty()) {
    hint = "Nobody may read and write it";
  } else {
    hint = "Only " + who[0];
    for (std::size_t i = 1; i < who.size(); ++i) hint += " and " + who[i];
    hint += " may read and write it";
  }
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(a.mode & 0777));
  hint += " (owner " + owner + ", group " + group + ", mode " + mode + ")";
  hint += ": a udev rule can change that (GROUP=\"dialout\", MODE=\"0660\"), then join that group";
  return hint;
}

}  // namespace tavilo

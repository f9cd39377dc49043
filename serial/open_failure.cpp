// The words for a port that would not open: what the system said, as a user can act on it.
#include "serial/open_failure.h"

namespace tavilo {

std::string openFailureNote(std::int16_t port, const OpenFailure& failure, std::string_view settings) {
  std::string note = "COM" + std::to_string(port);
  if (!failure.device.empty()) note += " (" + failure.device + ")";
  note += " could not be opened: ";
  switch (failure.cause) {
    case OpenFailure::Cause::missing: note += "it does not exist"; break;
    case OpenFailure::Cause::inUse: note += "it is in use by another program"; break;
    case OpenFailure::Cause::noPermission: note += "permission denied"; break;
    case OpenFailure::Cause::settingsRefused:
      note += "the device refused the settings ";
      note += settings;
      break;
    case OpenFailure::Cause::none:
    case OpenFailure::Cause::other:
      note += failure.detail.empty() ? std::string("the system gave no reason") : failure.detail;
      break;
  }
  if (!failure.hint.empty()) note += ". " + failure.hint;
  return note;
}

}  // namespace tavilo

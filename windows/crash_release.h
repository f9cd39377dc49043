// The last nets for a crash: an unhandled-exception filter, a SIGABRT handler for abort() and a
// terminate handler for an uncaught C++ exception, each of which writes the bytes releasing a keyed
// radio to the open line, once among them, before the crash goes on as it would have.
#pragma once

#include "serial/emergency_release.h"
#include "windows/serial_device.h"

namespace tavilo {

// Installs the three for its lifetime, each in front of the one there was, which it then hands on to.
// The release and the line must outlive it; one at a time.
class CrashRelease {
 public:
  CrashRelease(const EmergencyRelease& release, const SerialDeviceWin& line);
  CrashRelease(const CrashRelease&) = delete;
  CrashRelease& operator=(const CrashRelease&) = delete;
  ~CrashRelease();
};

}  // namespace tavilo

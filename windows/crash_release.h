// The last net for a crash: an unhandled-exception filter that writes the bytes releasing a keyed radio
// to the open line, before the crash goes on as it would have.
#pragma once

#include "serial/emergency_release.h"
#include "windows/serial_device.h"

namespace tavilo {

// Installs the filter for its lifetime, in front of the one there was, which it then calls. The
// release and the line must outlive it; one at a time.
class CrashRelease {
 public:
  CrashRelease(const EmergencyRelease& release, const SerialDeviceWin& line);
  CrashRelease(const CrashRelease&) = delete;
  CrashRelease& operator=(const CrashRelease&) = delete;
  ~CrashRelease();
};

}  // namespace tavilo

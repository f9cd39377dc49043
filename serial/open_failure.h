// What the lamp's tooltip says when the port would not open: the port, the device tried, and why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "serial/serial_device.h"

namespace tavilo {

// "COM2 (/dev/ttyUSB1) could not be opened: permission denied. Join the dialout group: ..."
std::string openFailureNote(std::int16_t port, const OpenFailure& failure, std::string_view settings);

}  // namespace tavilo

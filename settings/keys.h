// Everything the program stores: application "VELM", its keys and their defaults.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tavilo {

inline constexpr std::string_view kApplication = "VELM";

struct SettingKey {
  std::string_view section;
  std::string_view key;
  std::string_view startUpDefault;
};

inline constexpr SettingKey kSettingsKey = {"Com", "Settings", "9600,n,8,1"};
inline constexpr SettingKey kComPortKey = {"Com", "ComPort", "1"};
inline constexpr SettingKey kMinKey = {"Win", "Min", "0"};
inline constexpr SettingKey kTopKey = {"Win", "Top", "0"};
// Beyond the four the window's controls keep: whether DTR or RTS is raised while the port is open, read
// at every open. "DTR high" and "RTS high" in the window's menu write them; a user may set "1" by hand.
inline constexpr SettingKey kDtrKey = {"Com", "DTR", "0"};
inline constexpr SettingKey kRtsKey = {"Com", "RTS", "0"};
// Whether every "TX;" and "RX;" is followed by "IF;" to hear what the radio does: "1" on, as chosen in
// the window's menu.
inline constexpr SettingKey kConfirmKey = {"Com", "Confirm", "0"};
// The transmit time-out in minutes, 0 for off, as chosen in the window's menu among these.
inline constexpr SettingKey kTxTimeoutKey = {"Com", "TxTimeout", "0"};
inline constexpr std::array<int, 5> kOfferedTimeoutMinutes = {1, 2, 3, 5, 10};
// The radio-sharing port: the port number it listens at on this computer's loopback addresses, 0 for
// off. The menu writes the one it offers, or 0; a port number written by hand is used as it is.
inline constexpr SettingKey kRigctlPortKey = {"Net", "RigctlPort", "0"};
inline constexpr std::uint16_t kOfferedRigctlPort = 4532;

// When the settings field is left, an absent "Settings" reads as nothing at all.
inline constexpr std::string_view kSettingsDefaultOnLeave = "";

}  // namespace tavilo

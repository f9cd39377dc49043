// The protocol's words as tables: Hamlib 4.5's mode tokens, the VFO names, and every command its
// rigctl and rigctld manual pages list, with the number of arguments each takes.
#include "ptt/rigctl_tokens.h"

#include <array>
#include <cstddef>

namespace tavilo {
namespace {

constexpr std::array<std::string_view, 20> kModeNames = {
    "AM",     "CW",     "USB",   "LSB",     "RTTY",    "FM", "WFM", "CWR", "RTTYR", "AMS",
    "PKTLSB", "PKTUSB", "PKTFM", "ECSSUSB", "ECSSLSB", "FA", "SAM", "SAL", "SAH",   "DSB",
};

// Every command of the rigctl(1) and rigctld(1) manual pages of Hamlib 4.5; '\0': no short name in
// this protocol's character set (some have one above 0x7F, which no line here may hold).
constexpr std::array<RigCommandName, 80> kCommands = {{
    {'F', "set_freq", 1},
    {'f', "get_freq", 0},
    {'M', "set_mode", 2},
    {'m', "get_mode", 0},
    {'V', "set_vfo", 1},
    {'v', "get_vfo", 0},
    {'J', "set_rit", 1},
    {'j', "get_rit", 0},
    {'Z', "set_xit", 1},
    {'z', "get_xit", 0},
    {'T', "set_ptt", 1},
    {'t', "get_ptt", 0},
    {'S', "set_split_vfo", 2},
    {'s', "get_split_vfo", 0},
    {'I', "set_split_freq", 1},
    {'i', "get_split_freq", 0},
    {'X', "set_split_mode", 2},
    {'x', "get_split_mode", 0},
    {'Y', "set_ant", 2},
    {'y', "get_ant", 1},
    {'b', "send_morse", -1},
    {'\0', "stop_morse", 0},
    {'\0', "wait_morse", 0},
    {'\0', "get_dcd", 0},
    {'R', "set_rptr_shift", 1},
    {'r', "get_rptr_shift", 0},
    {'O', "set_rptr_offs", 1},
    {'o', "get_rptr_offs", 0},
    {'C', "set_ctcss_tone", 1},
    {'c', "get_ctcss_tone", 0},
    {'D', "set_dcs_code", 1},
    {'d', "get_dcs_code", 0},
    {'\0', "set_ctcss_sql", 1},
    {'\0', "get_ctcss_sql", 0},
    {'\0', "set_dcs_sql", 1},
    {'\0', "get_dcs_sql", 0},
    {'N', "set_ts", 1},
    {'n', "get_ts", 0},
    {'U', "set_func", 2},
    {'u', "get_func", 1},
    {'L', "set_level", 2},
    {'l', "get_level", 1},
    {'P', "set_parm", 2},
    {'p', "get_parm", 1},
    {'B', "set_bank", 1},
    {'E', "set_mem", 1},
    {'e', "get_mem", 0},
    {'G', "vfo_op", 1},
    {'g', "scan", 2},
    {'H', "set_channel", 1},
    {'h', "get_channel", 1},
    {'A', "set_trn", 1},
    {'a', "get_trn", 0},
    {'*', "reset", 1},
    {'\0', "set_powerstat", 1},
    {'\0', "get_powerstat", 0},
    {'\0', "send_dtmf", 1},
    {'\0', "recv_dtmf", 0},
    {'_', "get_info", 0},
    {'\0', "get_rig_info", 0},
    {'\0', "get_vfo_info", 1},
    {'\0', "dump_state", 0},
    {'1', "dump_caps", 0},
    {'2', "power2mW", 3},
    {'4', "mW2power", 3},
    {'\0', "set_clock", 1},
    {'\0', "get_clock", 0},
    {'\0', "chk_vfo", 0},
    {'\0', "set_vfo_opt", 1},
    {'\0', "set_lock_mode", 1},
    {'\0', "get_lock_mode", 0},
    {'w', "send_cmd", -1},
    {'W', "send_cmd_rx", -1},
    {'\0', "get_separator", 0},
    {'\0', "set_separator", 1},
    {'\0', "pause", 1},
    {'\0', "password", 1},
    {'\0', "send_raw", -1},
    {'q', "", 0},  // quit: no long name
    {'Q', "", 0},
}};

}  // namespace

std::string_view rigModeName(RigMode mode) { return kModeNames[static_cast<std::size_t>(mode)]; }

std::optional<RigMode> rigModeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kModeNames.size(); ++i) {
    if (kModeNames[i] == name) return static_cast<RigMode>(i);
  }
  return std::nullopt;
}

std::uint32_t rigModeBit(RigMode mode) { return std::uint32_t{1} << static_cast<unsigned>(mode); }

std::string_view vfoName(Vfo vfo) { return vfo == Vfo::A ? "VFOA" : "VFOB"; }

std::optional<Vfo> vfoFromName(std::string_view name) {
  if (name == "VFOA") return Vfo::A;
  if (name == "VFOB") return Vfo::B;
  return std::nullopt;
}

std::optional<RigCommandName> rigCommandByShortName(char name) {
  if (name == '\0') return std::nullopt;
  for (const auto& c : kCommands) {
    if (c.shortName == name) return c;
  }
  return std::nullopt;
}

std::optional<RigCommandName> rigCommandByLongName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  for (const auto& c : kCommands) {
    if (c.longName == name) return c;
  }
  return std::nullopt;
}

}  // namespace tavilo

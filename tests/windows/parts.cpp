// The Windows line and store on their own, against the real parts under Wine: COM1 (a pseudo-terminal
// that the calling test reads and inspects) and the registry. Prints key=value lines.
//   parts line SETTINGS [NEW_SETTINGS] TEXT   open COM1, maybe reconfigure, write TEXT, close
//   parts read SETTINGS MS                    open COM1, read until an answer's ';' came or MS passed
//   parts store                               the registry store's table of cases
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>

#include "serial/line_settings.h"
#include "windows/serial_device.h"
#include "windows/settings_store.h"

namespace {

const tavilo::LineSettings* parsed(const char* text, tavilo::ParsedLineSettings& holder) {
  holder = tavilo::parseLineSettings(text);
  return std::get_if<tavilo::LineSettings>(&holder);
}

int line(int argc, char** argv) {
  tavilo::ParsedLineSettings first;
  tavilo::ParsedLineSettings second;
  const auto* settings = parsed(argv[2], first);
  const auto* changed = argc == 5 ? parsed(argv[3], second) : nullptr;
  const char* text = argv[argc - 1];
  if (settings == nullptr || (argc == 5 && changed == nullptr)) {
    std::printf("parsed=0\n");
    return 2;
  }
  tavilo::SerialDeviceWin device;
  std::printf("supports=%d\n", device.supports(*settings) ? 1 : 0);
  if (changed != nullptr) std::printf("supports_new=%d\n", device.supports(*changed) ? 1 : 0);
  const bool open = device.open(1, *settings, tavilo::ModemLines{});
  std::printf("open=%d\n", open ? 1 : 0);
  if (!open) return 0;
  if (changed != nullptr) std::printf("reconfigure=%d\n", device.reconfigure(*changed) ? 1 : 0);
  std::printf("write=%d\n", device.write(text) == std::strlen(text) ? 1 : 0);
  (void)device.close();
  std::printf("write_closed=%d\n", device.write(text) == std::strlen(text) ? 1 : 0);
  return 0;
}

// What the line read, printable, other bytes as \xNN.
std::string shown(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  return text;
}

int read(char** argv) {
  tavilo::ParsedLineSettings holder;
  const auto* settings = parsed(argv[2], holder);
  if (settings == nullptr) {
    std::printf("parsed=0\n");
    return 2;
  }
  tavilo::SerialDeviceWin device;
  const bool open = device.open(1, *settings, tavilo::ModemLines{});
  std::printf("open=%d\n", open ? 1 : 0);
  if (!open) return 0;
  // Polled, as the program polls while it waits for an answer: each read returns at once.
  const DWORD until = GetTickCount() + static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10));
  std::string got;
  char chunk[256];
  int empty = 0;
  while (got.find(';') == std::string::npos && static_cast<LONG>(until - GetTickCount()) > 0) {
    const std::size_t n = device.read(chunk);
    if (n == 0) ++empty;
    got.append(chunk, n);
    if (n == 0) Sleep(5);
  }
  std::printf("read=%s\n", shown(got).c_str());
  std::printf("empty_reads=%d\n", empty);
  (void)device.close();
  std::printf("read_closed=%zu\n", device.read(chunk));
  return 0;
}

int failures = 0;

void expect(bool condition, const char* what) {
  std::printf("%s=%s\n", what, condition ? "ok" : "FAIL");
  if (!condition) ++failures;
}

int store() {
  tavilo::SettingsStoreWin s;
  // The calling test has removed HKCU\Software\VELMTEST and put a REG_DWORD "Number" under Wrong.
  expect(s.read("VELMTEST", "Com", "Settings", "9600,n,8,1") == std::optional<std::string>("9600,n,8,1"),
         "absent_section_gives_fallback");
  expect(s.save("VELMTEST", "Com", "Settings", "4800,e,7,1"), "save_creates_section");
  expect(s.read("VELMTEST", "Com", "Settings", "x") == std::optional<std::string>("4800,e,7,1"), "read_back");
  expect(s.read("VELMTEST", "Com", "ComPort", "1") == std::optional<std::string>("1"), "absent_value_gives_fallback");
  expect(s.save("VELMTEST", "Com", "Settings", ""), "save_empty");
  expect(s.read("VELMTEST", "Com", "Settings", "x") == std::optional<std::string>(""), "empty_is_not_absent");
  const std::string longValue(20000, 'z');
  expect(s.save("VELMTEST", "Win", "Top", longValue), "save_long");
  expect(s.read("VELMTEST", "Win", "Top", "") == std::optional<std::string>(longValue), "read_long");
  expect(!s.read("VELMTEST", "Wrong", "Number", "0").has_value(), "other_type_is_failed_read");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && argc <= 5 && std::strcmp(argv[1], "line") == 0) return line(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], "read") == 0) return read(argv);
  if (argc == 2 && std::strcmp(argv[1], "store") == 0) return store();
  std::fprintf(stderr, "usage: parts line SETTINGS [NEW_SETTINGS] TEXT | parts read SETTINGS MS | parts store\n");
  return 2;
}

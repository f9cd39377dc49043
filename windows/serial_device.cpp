// Opens, configures and writes the COM port. Every setup call is checked: a device that opens but
// will not take a line configuration is not a serial port we can use.
#include "windows/serial_device.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "windows/system_words.h"

namespace tavilo {
namespace {

BYTE parityCode(Parity parity) {
  switch (parity) {
    case Parity::even: return EVENPARITY;
    case Parity::odd: return ODDPARITY;
    case Parity::mark: return MARKPARITY;
    case Parity::space: return SPACEPARITY;
    case Parity::none: break;
  }
  return NOPARITY;
}

BYTE stopBitsCode(StopBits stopBits) {
  switch (stopBits) {
    case StopBits::oneAndHalf: return ONE5STOPBITS;
    case StopBits::two: return TWOSTOPBITS;
    case StopBits::one: break;
  }
  return ONESTOPBIT;
}

// Write time-outs bound every write: a stalled line (flow control, a vanished adapter) returns an
// error instead of blocking the window's thread.
COMMTIMEOUTS boundedTimeouts(std::uint32_t baud) {
  COMMTIMEOUTS t{};
  // With no total read time-out, a read returns at once with what the driver holds, or nothing: the
  // window's thread never waits for the radio.
  t.ReadIntervalTimeout = MAXDWORD;
  const WriteTimeLimit limit = writeTimeLimit(baud);
  t.WriteTotalTimeoutMultiplier = limit.perByteMs;
  t.WriteTotalTimeoutConstant = limit.marginMs;
  return t;
}

}  // namespace

DCB lineControlBlock(const DCB& current, const LineSettings& s, ModemLines lines) {
  DCB dcb = current;
  dcb.DCBlength = sizeof dcb;
  dcb.BaudRate = s.baud;
  dcb.ByteSize = s.dataBits;
  dcb.Parity = parityCode(s.parity);
  dcb.StopBits = stopBitsCode(s.stopBits);
  dcb.fBinary = TRUE;
  dcb.fParity = s.parity == Parity::none ? FALSE : TRUE;
  // No handshaking: the radio's CAT line takes the three bytes as they come. DTR and RTS are held low
  // unless the user raised them: many interfaces key the transmitter on either line.
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = lines.dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
  dcb.fRtsControl = lines.rts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  return dcb;
}

bool SerialDeviceWin::supports(const LineSettings& s) const {
  // What a DCB cannot express: the UART has no 1.5 stop bits beside 6 to 8 data bits, and no
  // 2 stop bits beside 5.
  if (s.stopBits == StopBits::oneAndHalf && s.dataBits != 5) return false;
  if (s.stopBits == StopBits::two && s.dataBits == 5) return false;
  return true;
}

bool SerialDeviceWin::fail(OpenFailure::Cause cause, std::string detail) {
  failure_.cause = cause;
  failure_.detail = std::move(detail);
  (void)close();
  return false;
}

bool SerialDeviceWin::open(std::int16_t port, const LineSettings& settings, ModemLines lines) {
  (void)close();
  failure_ = {};
  using Cause = OpenFailure::Cause;
  if (port < 1) return fail(Cause::missing);
  if (!supports(settings)) return fail(Cause::settingsRefused);
  // The \\.\ prefix reaches COM10 and above too, which the plain name does not.
  char name[16];
  std::snprintf(name, sizeof name, "\\\\.\\COM%d", static_cast<int>(port));
  // Set up on its own and published in handle_ only when done: the crash handlers write to whatever
  // handle_ names, and only a line with its write time-outs set bounds that write.
  const HANDLE line = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (line == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return fail(Cause::missing);
    // A COM port is never shared: refused access is another program holding it.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_BUSY)
      return fail(Cause::inUse);
    return fail(Cause::other, systemWords(error));
  }
  const auto setUpFailed = [line, this](Cause cause, std::string detail = {}) {
    CloseHandle(line);
    return fail(cause, std::move(detail));
  };
  lines_ = lines;
  // First of all, before the line is set up: a driver may raise a line on open, and an interface that
  // keys on it would be transmitting. A device without modem lines refuses; the DCB below decides.
  if (!lines.dtr) EscapeCommFunction(line, CLRDTR);
  if (!lines.rts) EscapeCommFunction(line, CLRRTS);
  DCB current{};
  current.DCBlength = sizeof current;
  if (!GetCommState(line, &current)) return setUpFailed(Cause::other, "it is not a serial port");
  DCB dcb = lineControlBlock(current, settings, lines_);
  if (!SetCommState(line, &dcb)) return setUpFailed(Cause::settingsRefused);
  COMMTIMEOUTS timeouts = boundedTimeouts(settings.baud);
  if (!SetCommTimeouts(line, &timeouts)) return setUpFailed(Cause::other, systemWords(GetLastError()));
  // What the radio sent while the port was closed (answers nobody read, what the driver kept) is no
  // answer to anything the program asks on this line.
  PurgeComm(line, PURGE_RXCLEAR);
  port_ = port;
  handle_ = line;
  return true;
}

std::string SerialDeviceWin::deviceName() const {
  if (handle_ == INVALID_HANDLE_VALUE) return {};
  return "COM" + std::to_string(port_);
}

std::size_t SerialDeviceWin::close() {
  // Forgotten before it is closed, so that the crash filter never writes to a handle number the system
  // may have given to something else since.
  const HANDLE closing = handle_.exchange(INVALID_HANDLE_VALUE);
  if (closing == INVALID_HANDLE_VALUE) return 0;
  // Writes are synchronous and nothing is purged: closing takes back nothing that was written.
  CloseHandle(closing);
  return 0;
}

bool SerialDeviceWin::configure(const LineSettings& s) {
  DCB current{};
  current.DCBlength = sizeof current;
  if (!GetCommState(handle_, &current)) return false;
  DCB dcb = lineControlBlock(current, s, lines_);
  return SetCommState(handle_, &dcb) != 0;
}

bool SerialDeviceWin::reconfigure(const LineSettings& settings) {
  if (handle_ == INVALID_HANDLE_VALUE || !supports(settings)) return false;
  COMMTIMEOUTS timeouts = boundedTimeouts(settings.baud);
  return configure(settings) && SetCommTimeouts(handle_, &timeouts);
}

std::size_t SerialDeviceWin::write(std::string_view bytes) {
  const HANDLE line = handle_;
  if (line == INVALID_HANDLE_VALUE) return 0;
  // A write that runs into its time-out reports how much went out. Nothing is purged: what went out
  // stays in order, and the core closes a command that was cut before it sends the next one.
  DWORD written = 0;
  (void)WriteFile(line, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return std::min<std::size_t>(written, bytes.size());
}

std::size_t SerialDeviceWin::read(std::span<char> into) {
  if (handle_ == INVALID_HANDLE_VALUE || into.empty()) return 0;
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(into.size(), MAXDWORD));
  if (!ReadFile(handle_, into.data(), wanted, &got, nullptr)) return 0;
  return std::min<std::size_t>(got, into.size());
}

}  // namespace tavilo

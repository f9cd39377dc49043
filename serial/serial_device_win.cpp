// Opens, configures and writes the COM port. Every setup call is checked: a device that opens but
// will not take a line configuration is not a serial port we can use.
#include "serial/serial_device_win.h"

#include <cstdio>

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
  t.ReadIntervalTimeout = MAXDWORD;  // the program never reads; a read would return at once
  const WriteTimeLimit limit = writeTimeLimit(baud);
  t.WriteTotalTimeoutMultiplier = limit.perByteMs;
  t.WriteTotalTimeoutConstant = limit.marginMs;
  return t;
}

}  // namespace

bool Win32SerialDevice::supports(const LineSettings& s) const {
  // What a DCB cannot express: the UART has no 1.5 stop bits beside 6 to 8 data bits, and no
  // 2 stop bits beside 5.
  if (s.baud == 0 || s.dataBits < 5 || s.dataBits > 8) return false;
  if (s.stopBits == StopBits::oneAndHalf && s.dataBits != 5) return false;
  if (s.stopBits == StopBits::two && s.dataBits == 5) return false;
  return true;
}

bool Win32SerialDevice::open(std::int16_t port, const LineSettings& settings) {
  close();
  if (port < 1 || !supports(settings)) return false;
  // The \\.\ prefix reaches COM10 and above too, which the plain name does not.
  char name[16];
  std::snprintf(name, sizeof name, "\\\\.\\COM%d", static_cast<int>(port));
  handle_ = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  COMMTIMEOUTS timeouts = boundedTimeouts(settings.baud);
  if (!configure(settings) || !SetCommTimeouts(handle_, &timeouts)) {
    close();
    return false;
  }
  return true;
}

void Win32SerialDevice::close() {
  if (handle_ == INVALID_HANDLE_VALUE) return;
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

bool Win32SerialDevice::configure(const LineSettings& s) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(handle_, &dcb)) return false;
  dcb.BaudRate = s.baud;
  dcb.ByteSize = s.dataBits;
  dcb.Parity = parityCode(s.parity);
  dcb.StopBits = stopBitsCode(s.stopBits);
  dcb.fBinary = TRUE;
  dcb.fParity = s.parity == Parity::none ? FALSE : TRUE;
  // No handshaking: the radio's CAT line takes the three bytes as they come. DTR and RTS are raised
  // because many interfaces take their power or their PTT sense from them idle-high.
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  return SetCommState(handle_, &dcb) != 0;
}

bool Win32SerialDevice::reconfigure(const LineSettings& settings) {
  if (handle_ == INVALID_HANDLE_VALUE || !supports(settings)) return false;
  COMMTIMEOUTS timeouts = boundedTimeouts(settings.baud);
  return configure(settings) && SetCommTimeouts(handle_, &timeouts);
}

bool Win32SerialDevice::write(std::string_view bytes) {
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  if (WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size())
    return true;
  // Whatever part is still queued must not reach the radio late.
  PurgeComm(handle_, PURGE_TXABORT | PURGE_TXCLEAR);
  return false;
}

}  // namespace tavilo

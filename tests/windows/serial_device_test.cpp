// The device control block the Windows line is driven with, checked where it is built: a pseudo-terminal
// under Wine has no modem lines to show what the program asked of them.
#include <gtest/gtest.h>

#include "windows/serial_device.h"

namespace tavilo {
namespace {

// What a driver may hand back from GetCommState: handshaking of every kind switched on.
DCB driversBlock() {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  dcb.fOutxCtsFlow = TRUE;
  dcb.fOutxDsrFlow = TRUE;
  dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
  dcb.fRtsControl = RTS_CONTROL_TOGGLE;
  dcb.fDsrSensitivity = TRUE;
  dcb.fOutX = TRUE;
  dcb.fInX = TRUE;
  dcb.XonLim = 2048;
  return dcb;
}

struct LinesCase {
  const char* what;
  ModemLines lines;
  DWORD dtrControl;
  DWORD rtsControl;
};

TEST(LineControlBlock, HoldsDtrAndRtsLowUnlessRaisedAndTurnsOffEveryHandshake) {
  const LinesCase cases[] = {
      {"default", {}, DTR_CONTROL_DISABLE, RTS_CONTROL_DISABLE},
      {"DTR raised", {true, false}, DTR_CONTROL_ENABLE, RTS_CONTROL_DISABLE},
      {"RTS raised", {false, true}, DTR_CONTROL_DISABLE, RTS_CONTROL_ENABLE},
      {"both raised", {true, true}, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE},
  };
  for (const LinesCase& c : cases) {
    const DCB dcb = lineControlBlock(driversBlock(), LineSettings{}, c.lines);
    EXPECT_EQ(dcb.fDtrControl, c.dtrControl) << c.what;
    EXPECT_EQ(dcb.fRtsControl, c.rtsControl) << c.what;
    EXPECT_FALSE(dcb.fOutxCtsFlow) << c.what;
    EXPECT_FALSE(dcb.fOutxDsrFlow) << c.what;
    EXPECT_FALSE(dcb.fDsrSensitivity) << c.what;
    EXPECT_FALSE(dcb.fOutX) << c.what;
    EXPECT_FALSE(dcb.fInX) << c.what;
    EXPECT_EQ(dcb.XonLim, 2048) << c.what << ": the driver's own fields stay";
  }
}

TEST(LineControlBlock, CarriesTheLineSettings) {
  const LineSettings settings{4800, Parity::even, 7, StopBits::two};
  const DCB dcb = lineControlBlock(driversBlock(), settings, {});
  EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
  EXPECT_EQ(dcb.BaudRate, 4800u);
  EXPECT_EQ(dcb.ByteSize, 7);
  EXPECT_EQ(dcb.Parity, EVENPARITY);
  EXPECT_TRUE(dcb.fParity);
  EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
  EXPECT_TRUE(dcb.fBinary);
}

}  // namespace
}  // namespace tavilo

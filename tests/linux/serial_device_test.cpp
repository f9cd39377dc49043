// The serial line on Linux against a pseudo-terminal: bytes both ways, exclusive opening, a vanished
// device, settings the platform cannot do, and the COM-to-device mapping of the settings file.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <sys/resource.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>

#include "config_file.h"
#include "pty_line.h"
#include "linux/serial_device.h"

namespace tavilo {
namespace {

using test::PtyLine;

class SerialDeviceQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(radio.path().isEmpty());
    // COM3 and COM4 are left to their defaults, /dev/ttyS2 and ttyS3, for the map's fall-back case; no test
    // here opens them.
    test::writeConfig("[Ports]\nCOM1=" + radio.path() + "\nCOM2=/nonexistent/tty\n");
    device.onBytesArrived([this] { ++arrivals; });
  }
  // Runs the event loop, as the window's thread does, for this long or until `until` holds (asked every
  // 5 ms).
  void runEvents(int ms, const std::function<bool()>& until = {}) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QTimer check;
    if (until) {
      QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (until()) loop.quit();
      });
      check.start(5);
    }
    loop.exec();
  }
  // Everything read once the line was announced readable.
  std::string readAnnounced(std::size_t expected) {
    std::string got;
    runEvents(5000, [&] {
      std::array<char, 64> into{};
      if (arrivals > 0) got.append(into.data(), device.read(into));
      return got.size() >= expected;
    });
    return got;
  }
  int arrivals = 0;
  PtyLine radio;
  SerialDeviceQt device;
  LineSettings settings;  // 9600,n,8,1
};

TEST_F(SerialDeviceQtTest, WritesExactlyTheBytesToTheMappedDevice) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  EXPECT_EQ(radio.speed(), B9600);
  EXPECT_EQ(device.write("TX;"), 3u);
  EXPECT_EQ(radio.read(3), "TX;");
  EXPECT_EQ(device.write("RX;"), 3u);
  EXPECT_EQ(radio.read(3), "RX;");
}

TEST_F(SerialDeviceQtTest, PortNamesMapThroughThePortsSectionOrToTtyS) {
  EXPECT_EQ(SerialDeviceQt::portDevice(1).path, radio.path());
  EXPECT_EQ(SerialDeviceQt::portDevice(2).path, "/nonexistent/tty");
  EXPECT_EQ(SerialDeviceQt::portDevice(3).path, "/dev/ttyS2");
  EXPECT_EQ(SerialDeviceQt::portDevice(4).path, "/dev/ttyS3");
}

TEST_F(SerialDeviceQtTest, AnAbsentSettingsFileKeepsTheDefaultDevices) {
  QFile::remove(test::configPath());
  EXPECT_EQ(SerialDeviceQt::portDevice(1).path, "/dev/ttyS0");
  EXPECT_EQ(SerialDeviceQt::portDevice(4).path, "/dev/ttyS3");
}

// A settings file that exists but cannot be used holds a port map nobody can read: a default device
// could be another one than the user chose. Nothing is opened, and the reason says so.
TEST_F(SerialDeviceQtTest, AnUnusableSettingsFileLeavesThePortMapUnknownAndOpensNothing) {
  const QByteArray mapped = "[Ports]\nCOM1=" + QFile::encodeName(radio.path()) + "\n";
  const std::pair<const char*, std::function<void()>> files[] = {
      {"a line that does not parse", [&] { test::writeConfigBytes(mapped + "[Com\nComPort=1\n"); }},
      {"a NUL byte", [&] { test::writeConfigBytes(mapped + QByteArray("[Com]\nComPort=1\0\n", 18)); }},
      {"a file above the size limit",
       [&] { test::writeConfigBytes(mapped + QByteArray(int(kLargestSettingsFile), ';') + "\n"); }},
      {"a directory", [&] {
         QFile::remove(test::configPath());
         QDir().mkpath(test::configPath());
       }},
  };
  const std::string reason =
      "the settings file " + test::configPath().toStdString() + " could not be read, so the port map is unknown";
  for (const auto& [what, make] : files) {
    make();
    // Before any open: a guessed device (/dev/ttyS0) may be a real port of this machine.
    ASSERT_EQ(SerialDeviceQt::portDevice(1).path.toStdString(), "") << what;
    EXPECT_FALSE(device.open(1, settings, ModemLines{})) << what;
    const OpenFailure failure = device.lastOpenFailure();
    EXPECT_EQ(failure.cause, OpenFailure::Cause::other) << what;
    EXPECT_EQ(failure.detail, reason) << what;
    EXPECT_EQ(failure.device, "") << what;
    QDir(test::configPath()).removeRecursively();
  }
}

TEST_F(SerialDeviceQtTest, MissingDeviceFailsToOpenAndWritesFail) {
  EXPECT_FALSE(device.open(2, settings, ModemLines{}));
  EXPECT_EQ(device.write("TX;"), 0u);
}

TEST_F(SerialDeviceQtTest, ClosedDeviceWritesNothing) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  EXPECT_EQ(device.close(), 0u);
  EXPECT_EQ(device.close(), 0u);
  EXPECT_EQ(device.write("TX;"), 0u);
  EXPECT_EQ(radio.read(0), "");
}

TEST_F(SerialDeviceQtTest, LineLockedByAnotherProgramIsNotShared) {
  // Another program that takes the line with flock, as pyserial's exclusive mode does.
  const int holder = ::open(radio.path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(device.open(1, settings, ModemLines{}));
  ::close(holder);
  EXPECT_TRUE(device.open(1, settings, ModemLines{}));
}

TEST_F(SerialDeviceQtTest, SecondProcessCannotOpenTheLineThisOneHolds) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SerialDeviceQt other;
    ::_exit(other.open(1, LineSettings{}, ModemLines{}) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process opened a line that was in use";
  EXPECT_EQ(device.write("TX;"), 3u);
  EXPECT_EQ(radio.read(3), "TX;");
}

TEST_F(SerialDeviceQtTest, LineIsFreeAgainAfterClose) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  device.close();
  SerialDeviceQt other;
  EXPECT_TRUE(other.open(1, settings, ModemLines{}));
}

TEST_F(SerialDeviceQtTest, VanishedDeviceFailsLaterWritesWithoutEndingTheProgram) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  ASSERT_EQ(device.write("TX;"), 3u);
  radio.closeRadio();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(device.write("RX;"), 0u);
  device.close();
}

TEST_F(SerialDeviceQtTest, StalledLineFailsTheWriteInsteadOfHanging) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  // Nobody reads the radio's end: once the line's queue is full the write must give up, and the
  // line takes commands again once the radio reads.
  ASSERT_GT(radio.fill(), 0u);
  EXPECT_EQ(device.write("TX;"), 0u);
  radio.drain();
  EXPECT_EQ(device.write("RX;"), 3u);
  EXPECT_EQ(radio.read(3), "RX;");
}

TEST_F(SerialDeviceQtTest, AWriteCutByAStalledLineReportsWhatWentOutAndTakesNothingBack) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  ASSERT_TRUE(radio.leaveRoom(2));
  EXPECT_EQ(device.write("TX;"), 2u);
  const std::string queued = radio.readAll();
  EXPECT_EQ(queued.substr(queued.size() - 3), "yTX") << "the fragment is not flushed";
  EXPECT_EQ(device.close(), 0u) << "a pseudo-terminal keeps nothing queued on its side";
}

TEST_F(SerialDeviceQtTest, ADeviceWithoutModemLinesOpensWhateverTheLinesAsked) {
  for (const ModemLines lines : {ModemLines{}, ModemLines{true, false}, ModemLines{false, true}, ModemLines{true, true}}) {
    EXPECT_TRUE(device.open(1, settings, lines)) << lines.dtr << lines.rts;
    EXPECT_EQ(device.write("TX;"), 3u);
    EXPECT_EQ(radio.read(3), "TX;");
  }
}

TEST_F(SerialDeviceQtTest, OneAndAHalfStopBitsAreRefused) {
  LineSettings s = settings;
  s.stopBits = StopBits::oneAndHalf;
  EXPECT_FALSE(device.supports(s));
  EXPECT_FALSE(device.open(1, s, ModemLines{}));
  s.stopBits = StopBits::two;
  EXPECT_TRUE(device.supports(s));
}

TEST_F(SerialDeviceQtTest, ReconfigureChangesTheOpenLineAndARefusalKeepsIt) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  LineSettings slower = settings;
  slower.baud = 4800;
  ASSERT_TRUE(device.reconfigure(slower));
  EXPECT_EQ(radio.speed(), B4800);
  LineSettings refused = slower;
  refused.stopBits = StopBits::oneAndHalf;
  EXPECT_FALSE(device.reconfigure(refused));
  EXPECT_EQ(radio.speed(), B4800);
  EXPECT_EQ(device.write("TX;"), 3u);
  EXPECT_EQ(radio.read(3), "TX;");
}

TEST_F(SerialDeviceQtTest, WhatTheRadioSendsIsAnnouncedAndReadInOrder) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  ASSERT_TRUE(radio.send("ID023;"));
  ASSERT_TRUE(radio.send("FV1.04;"));
  EXPECT_EQ(readAnnounced(13), "ID023;FV1.04;");
  EXPECT_GT(arrivals, 0);
  std::array<char, 16> into{};
  EXPECT_EQ(device.read(into), 0u) << "read once";
  device.close();
  ASSERT_TRUE(radio.send("ID023;"));
  runEvents(100);
  EXPECT_EQ(device.read(into), 0u) << "a closed device reads nothing";
}

// Answers nobody read wait in the pseudo-terminal (and in a driver's buffer) while the port is closed:
// the next open must not hand them over as if the new line had sent them.
TEST_F(SerialDeviceQtTest, WhatCameBeforeTheOpenIsNotRead) {
  ASSERT_TRUE(radio.send("ID019;"));
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  ASSERT_TRUE(radio.send("FV1.04;"));
  device.close();
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  runEvents(200);
  ASSERT_TRUE(radio.send("ID023;"));
  arrivals = 0;
  EXPECT_EQ(readAnnounced(6), "ID023;");
}

// Noise at a wrong speed never ends: the line buffers a bounded amount and the window's thread only
// looks at what it is handed.
TEST_F(SerialDeviceQtTest, AFloodIsHandedOverInBoundedPieces) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  const std::string chunk(4096, 'A');
  std::size_t sent = 0;
  std::size_t got = 0;
  std::size_t largest = 0;
  std::array<char, 65536> into{};
  for (int round = 0; round < 64; ++round) {
    if (radio.send(chunk)) sent += chunk.size();
    runEvents(5);
    const std::size_t n = device.read(into);
    got += n;
    largest = std::max(largest, n);
  }
  runEvents(5000, [&] {
    got += device.read(into);
    return got >= sent;
  });
  EXPECT_EQ(got, sent);
  EXPECT_LE(largest, 4096u) << "QSerialPort buffers no more than its read buffer's size";
}

// A pseudo-terminal whose radio end is gone reads EIO for ever: the line must not wake the window's
// thread over and over for it.
TEST_F(SerialDeviceQtTest, AVanishedDeviceDoesNotKeepTheWindowsThreadBusy) {
  ASSERT_TRUE(device.open(1, settings, ModemLines{}));
  radio.closeRadio();
  rusage before{};
  ::getrusage(RUSAGE_THREAD, &before);
  runEvents(500);
  rusage after{};
  ::getrusage(RUSAGE_THREAD, &after);
  const auto cpuMs = [](const rusage& r) {
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
  };
  EXPECT_LT(cpuMs(after) - cpuMs(before), 100) << "milliseconds of processor time in half a second";
  std::array<char, 16> into{};
  EXPECT_EQ(device.read(into), 0u);
  EXPECT_EQ(device.write("RX;"), 0u);
  device.close();
}

}  // namespace
}  // namespace tavilo

// QSerialPort behind the core's serial line. Writes go straight to the descriptor: no buffer that could
// send a stale "TX;" later, and nothing allocated on the path a PTT request takes. Reads come through
// QSerialPort's buffer, which its readyRead announces on the window's thread.
#include "linux/serial_device.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "linux/config_file.h"
#include "linux/permission_hint.h"
#include "settings/keys.h"

namespace tavilo {
namespace {

QSerialPort::Parity toQt(Parity p) {
  switch (p) {
    case Parity::none: return QSerialPort::NoParity;
    case Parity::even: return QSerialPort::EvenParity;
    case Parity::odd: return QSerialPort::OddParity;
    case Parity::mark: return QSerialPort::MarkParity;
    case Parity::space: return QSerialPort::SpaceParity;
  }
  return QSerialPort::NoParity;
}

QSerialPort::StopBits toQt(StopBits s) {
  switch (s) {
    case StopBits::one: return QSerialPort::OneStop;
    case StopBits::oneAndHalf: return QSerialPort::OneAndHalfStop;
    case StopBits::two: return QSerialPort::TwoStop;
  }
  return QSerialPort::OneStop;
}

// Sets DTR and RTS as asked. A device without modem lines (a pseudo-terminal) has nothing that could
// key a radio, and counts as done.
bool setModemLines(int fd, ModemLines lines) {
  const int low = (lines.dtr ? 0 : TIOCM_DTR) | (lines.rts ? 0 : TIOCM_RTS);
  const int high = (lines.dtr ? TIOCM_DTR : 0) | (lines.rts ? TIOCM_RTS : 0);
  bool done = true;
  for (const auto& [request, mask] : {std::pair{TIOCMBIC, low}, std::pair{TIOCMBIS, high}}) {
    if (mask != 0 && ::ioctl(fd, request, &mask) != 0 && errno != ENOTTY && errno != EINVAL) done = false;
  }
  return done;
}

// Waits, within the time a command's bytes may take, for what is queued to leave; how many bytes are
// still queued then (0: all left). A pseudo-terminal reports nothing queued: what was written is already
// the radio's. A device that went away holds nothing that could still reach the radio.
std::size_t waitForQueueToLeave(int fd, std::uint32_t baud) {
  constexpr std::size_t kCommandBytes = 3;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(writeTimeLimit(baud).forBytes(kCommandBytes));
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return 0;
    if (std::chrono::steady_clock::now() >= deadline) return static_cast<std::size_t>(queued);
    ::usleep(1000);
  }
}

// QSerialPort reads the line into a buffer of its own as bytes arrive; once it holds this much it waits
// for the program to read, so a line that floods costs no more memory than this.
constexpr qint64 kReadBufferBytes = 4096;

}  // namespace

SerialDeviceQt::SerialDeviceQt() {
  // A device that went away (a USB adapter pulled out, a pseudo-terminal whose radio end closed) reads
  // end-of-file or EIO for ever, and QSerialPort would wake the window's thread for it over and over.
  // Nothing can come from it again: it is closed once its notification is over, so that writes to it
  // fail as they did, and the port opens again when the user chooses it.
  QObject::connect(&line_, &QSerialPort::errorOccurred, &line_, [this](QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    const std::uint64_t opened = opens_;
    QMetaObject::invokeMethod(
        &line_,
        [this, opened] {
          if (opened != opens_ || !line_.isOpen()) return;
          descriptor_ = -1;
          line_.close();
        },
        Qt::QueuedConnection);
  });
}

SerialDeviceQt::PortDevice SerialDeviceQt::portDevice(std::int16_t port) {
  const std::string name = "COM" + std::to_string(port);
  const QString path = configFilePath(kApplication);
  const ConfigFile file = loadConfigFile(path);
  if (file.state == ConfigFile::State::unusable) {
    return {{}, "the settings file " + path.toStdString() + " could not be read, so the port map is unknown"};
  }
  if (file.state == ConfigFile::State::parsed) {
    const QString mapped = QString::fromStdString(file.text->value("Ports", name).value_or("")).trimmed();
    if (!mapped.isEmpty()) return {mapped, {}};
  }
  if (port < 1) return {};
  return {QStringLiteral("/dev/ttyS%1").arg(port - 1), {}};
}

bool SerialDeviceQt::fail(OpenFailure::Cause cause, std::string detail, std::string hint) {
  failure_.cause = cause;
  failure_.detail = std::move(detail);
  failure_.hint = std::move(hint);
  (void)close();
  return false;
}

bool SerialDeviceQt::open(std::int16_t port, const LineSettings& settings, ModemLines lines) {
  (void)close();
  const PortDevice device = portDevice(port);
  const QString& path = device.path;
  failure_ = {};
  failure_.device = path.toStdString();
  using Cause = OpenFailure::Cause;
  if (!device.unknownBecause.empty()) return fail(Cause::other, device.unknownBecause);
  if (path.isEmpty()) return fail(Cause::missing);
  if (!supports(settings)) return fail(Cause::settingsRefused);
  // Asked before the open, which reports a device it may not use and one another program holds alike.
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  if (::stat(native.constData(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return fail(Cause::missing);
    return fail(Cause::other, std::strerror(errno));
  }
  if (::access(native.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
    return fail(Cause::noPermission, {}, permissionHint(deviceAccess(st)));
  }
  ++opens_;
  line_.setPortName(path);
  line_.setReadBufferSize(kReadBufferBytes);
  if (!line_.open(QIODevice::ReadWrite)) {
    // QSerialPort says "permission" for a lock file or TIOCEXCL of another program's too; the access
    // was checked above, so that is a port in use.
    const QSerialPort::SerialPortError error = line_.error();
    if (error == QSerialPort::PermissionError) return fail(Cause::inUse);
    if (error == QSerialPort::DeviceNotFoundError) return fail(Cause::missing);
    return fail(Cause::other, line_.errorString().toStdString());
  }
  const int fd = static_cast<int>(line_.handle());
  descriptor_ = fd;
  // First of all: the kernel raises DTR and RTS when it opens a serial device, and an interface that
  // keys the radio on one of them is transmitting from that moment until they are low again.
  if (!setModemLines(fd, lines)) return fail(Cause::other, std::strerror(errno));
  // QSerialPort takes a lock file and TIOCEXCL; TIOCEXCL does not stop root, and programs that use
  // neither (pyserial's exclusive mode uses flock) would still share the line, so take flock too.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(Cause::inUse);
  if (!apply(settings) || !line_.setFlowControl(QSerialPort::NoFlowControl)) return fail(Cause::settingsRefused);
  inForce_ = settings;
  openedPath_ = path.toStdString();
  // What the radio sent while the port was closed (answers nobody read, a pseudo-terminal's queue) is no
  // answer to anything the program asks on this line.
  (void)line_.clear(QSerialPort::Input);
  return true;
}

std::size_t SerialDeviceQt::close() {
  std::size_t dropped = 0;
  if (line_.isOpen()) {
    // The kernel would hold the close for up to 30 s while a stalled line drains: give the last command
    // its time, then drop the rest. Bytes may still leave between the count and the flush, so the count
    // is the most that was dropped.
    const int fd = static_cast<int>(line_.handle());
    dropped = waitForQueueToLeave(fd, inForce_.baud);
    if (dropped > 0) ::tcflush(fd, TCOFLUSH);
    // Before the descriptor is closed and its number can be given to another file.
    descriptor_ = -1;
    line_.close();
  }
  line_.clearError();
  return dropped;
}

bool SerialDeviceQt::supports(const LineSettings& settings) const {
  // termios has no 1.5 stop bits (CSTOPB is one or two); QSerialPort refuses it on Unix.
  return settings.stopBits != StopBits::oneAndHalf;
}

bool SerialDeviceQt::apply(const LineSettings& s) {
  return line_.setBaudRate(static_cast<qint32>(s.baud)) &&
         line_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) && line_.setParity(toQt(s.parity)) &&
         line_.setStopBits(toQt(s.stopBits));
}

bool SerialDeviceQt::reconfigure(const LineSettings& settings) {
  if (!line_.isOpen() || !supports(settings)) return false;
  if (apply(settings)) {
    inForce_ = settings;
    return true;
  }
  (void)apply(inForce_);
  return false;
}

std::size_t SerialDeviceQt::write(std::string_view bytes) {
  if (!line_.isOpen()) return 0;
  const int fd = static_cast<int>(line_.handle());
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(writeTimeLimit(inForce_.baud).forBytes(bytes.size()));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return done;  // EIO: the device went away
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLOUT, 0};
    // Out of time: what went out stays queued, in order; the core closes a command that was cut.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0 || (p.revents & (POLLERR | POLLHUP)))
      return done;
  }
  return done;
}

std::size_t SerialDeviceQt::read(std::span<char> into) {
  if (!line_.isOpen() || into.empty()) return 0;
  const qint64 n = line_.read(into.data(), static_cast<qint64>(into.size()));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void SerialDeviceQt::onBytesArrived(std::function<void()> arrived) {
  QObject::connect(&line_, &QSerialPort::readyRead, &line_, std::move(arrived));
}

}  // namespace tavilo

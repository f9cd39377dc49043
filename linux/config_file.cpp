// Reading and replacing the settings file. Every read and every save looks at the file afresh, so a
// file edited by hand while the program runs is seen, and a file that does not parse fails them all alike.
#include "linux/config_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tavilo {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;
// The refusal names the limit in whole MiB.
static_assert(kLargestSettingsFile % kMiB == 0);

bool isReadableSize(const struct stat& st) {
  return S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= kLargestSettingsFile;
}

// The file's bytes; empty when it is not a regular file of a readable size, or cannot be read.
std::optional<std::string> readRegularFile(const QByteArray& path) {
  // O_NONBLOCK: a FIFO swapped in after the check must not stall the window either.
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && isReadableSize(st)) {
    std::string text(kLargestSettingsFile + 1, '\0');
    std::size_t got = 0;
    for (ssize_t n; got < text.size() && (n = ::read(fd, text.data() + got, text.size() - got)) != 0;) {
      if (n < 0) {
        if (errno == EINTR) continue;
        got = text.size();  // a failed read: unusable, like a file too big
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    if (got <= kLargestSettingsFile) {
      text.resize(got);
      bytes = std::move(text);
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace

QString configFilePath(std::string_view application) {
  // GenericConfigLocation follows XDG: $XDG_CONFIG_HOME when set, else ~/.config.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString name = QString::fromUtf8(application.data(), static_cast<qsizetype>(application.size()));
  return QDir(dir).filePath(name + QStringLiteral(".ini"));
}

ConfigFile loadConfigFile(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  // stat follows a symlink: what matters is what the file is.
  if (::stat(native.constData(), &st) != 0) {
    // No file, or no directory for it: nothing was ever stored.
    if (errno == ENOENT || errno == ENOTDIR) return {ConfigFile::State::absent, IniText::parse("")};
    return {};
  }
  if (!isReadableSize(st)) return {};
  const auto bytes = readRegularFile(native);
  if (!bytes) return {};
  auto text = IniText::parse(*bytes);
  if (!text) return {};
  return {ConfigFile::State::parsed, std::move(text)};
}

std::optional<std::string> saveConfigFile(const QString& path, const IniText& text) {
  const std::string& bytes = text.text();
  if (bytes.size() > kLargestSettingsFile) {
    return path.toStdString() + " would grow to " + std::to_string(bytes.size()) + " bytes, above the " +
           std::to_string(kLargestSettingsFile / kMiB) + " MiB a settings file is read at";
  }
  const QFileInfo info(path);
  QString target = path;
  if (info.isSymLink()) {
    // The file the link points at is replaced, not the link; a dangling link is not guessed at.
    target = info.canonicalFilePath();
    if (target.isEmpty()) return path.toStdString() + " is a symbolic link to nothing";
  }
  const QString folder = QFileInfo(target).absolutePath();
  if (!QDir().mkpath(folder)) return "the folder " + folder.toStdString() + " could not be made";
  const auto failed = [&](const QString& why) {
    return target.toStdString() + " could not be written: " + why.toStdString();
  };
  // Unbuffered, so that every write reaches the kernel here and a refused one fails here: QSaveFile
  // would otherwise flush its buffer in commit(), not notice a full disk there, and rename the short
  // file over the old one.
  QSaveFile out(target);
  // An existing file that is not writable stays as it is (QSaveFile refuses it).
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failed(out.errorString());
  if (out.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    const QString why = out.errorString();
    out.cancelWriting();
    return failed(why);
  }
  // A file system that allocates late reports a full disk only here; commit() would not look.
  if (::fsync(static_cast<int>(out.handle())) != 0 && errno != EINVAL && errno != EROFS) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    out.cancelWriting();
    return failed(why);
  }
  if (!out.commit()) return failed(out.errorString());
  return std::nullopt;
}

}  // namespace tavilo

// The settings file of the in-process tests: $XDG_CONFIG_HOME/VELM.ini, written and read as text.
#pragma once

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include "linux/config_file.h"
#include "settings/keys.h"

namespace tavilo::test {

inline QString configPath() { return configFilePath(kApplication); }

// [Ports] with COM1 to the radio and every other port of the list to a device that does not exist: a port
// left out would lead to /dev/ttyS<n>, a real serial port on some machines.
inline QString portMap(const QString& com1, const QString& com2 = "/nonexistent/tty2") {
  return "[Ports]\nCOM1=" + com1 + "\nCOM2=" + com2 + "\nCOM3=/nonexistent/tty3\nCOM4=/nonexistent/tty4\n";
}

inline void writeConfig(const QString& text) {
  QDir().mkpath(QFileInfo(configPath()).absolutePath());
  QFile::remove(configPath());
  QFile f(configPath());
  if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
}

inline void writeConfigBytes(const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(configPath()).absolutePath());
  QFile::remove(configPath());
  QFile f(configPath());
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

inline QByteArray readConfigBytes() {
  QFile f(configPath());
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString readConfig() {
  QFile f(configPath());
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace tavilo::test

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

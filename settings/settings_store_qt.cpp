// Reads and writes [Section] Key=value in <application>.ini. Every operation opens the file afresh, so a
// file edited by hand while the program runs is seen, and a broken file is a failed operation, not a crash.
#include "settings/settings_store_qt.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "settings/config_file_qt.h"

namespace tavilo {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QString keyPath(std::string_view section, std::string_view key) { return qs(section) + '/' + qs(key); }

}  // namespace

std::optional<std::string> SettingsStoreQt::read(std::string_view application, std::string_view section,
                                                 std::string_view key, std::string_view fallback) {
  const QString path = configFilePath(application);
  // QSettings treats a file it cannot open as empty; for the store that is a failed read.
  const QFileInfo info(path);
  if (info.exists() && !info.isReadable()) return std::nullopt;
  QSettings file(path, QSettings::IniFormat);
  if (file.status() != QSettings::NoError) return std::nullopt;
  const QVariant value = file.value(keyPath(section, key));
  if (!value.isValid()) return std::string(fallback);
  // An unquoted value with commas, as a user may type "Settings=9600,n,8,1", reads as a list.
  if (value.userType() == QMetaType::QStringList) return value.toStringList().join(',').toStdString();
  if (!value.canConvert<QString>()) return std::nullopt;
  return value.toString().toStdString();
}

bool SettingsStoreQt::save(std::string_view application, std::string_view section, std::string_view key,
                           std::string_view value) {
  QSettings file(configFilePath(application), QSettings::IniFormat);
  // Writing over a file that did not parse would throw away what the user had in it.
  if (file.status() != QSettings::NoError || !file.isWritable()) return false;
  file.setValue(keyPath(section, key), qs(value));
  file.sync();
  return file.status() == QSettings::NoError;
}

}  // namespace tavilo

// The settings file's path, shared by the store ([Com], [Win]) and the port mapping ([Ports]).
#include "settings/config_file_qt.h"

#include <QDir>
#include <QStandardPaths>

namespace tavilo {

QString configFilePath(std::string_view application) {
  // GenericConfigLocation follows XDG: $XDG_CONFIG_HOME when set, else ~/.config.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  const QString name = QString::fromUtf8(application.data(), static_cast<qsizetype>(application.size()));
  return QDir(dir).filePath(name + QStringLiteral(".ini"));
}

}  // namespace tavilo

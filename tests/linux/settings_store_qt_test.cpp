// The settings store on Linux against the real VELM.ini: keys and values as the core writes them,
// the [Ports] section left alone, and broken files as failed reads and saves, never a crash.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <unistd.h>

#include "config_file.h"
#include "settings/settings_store_qt.h"

namespace tavilo {
namespace {

class SettingsStoreQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(test::configPath()).removeRecursively();
    QFile::remove(test::configPath());
  }
  SettingsStoreQt store;
};

TEST_F(SettingsStoreQtTest, AbsentKeyReadsAsTheFallback) {
  EXPECT_EQ(store.read("VELM", "Com", "Settings", "9600,n,8,1"), "9600,n,8,1");
  test::writeConfig("[Com]\nComPort=3\n");
  EXPECT_EQ(store.read("VELM", "Com", "ComPort", "1"), "3");
  EXPECT_EQ(store.read("VELM", "Win", "Min", "0"), "0");
}

TEST_F(SettingsStoreQtTest, SavedValuesReadBackAndSitInTheirSections) {
  ASSERT_TRUE(store.save("VELM", "Com", "Settings", "9600,n,8,1"));
  ASSERT_TRUE(store.save("VELM", "Com", "ComPort", "1"));
  ASSERT_TRUE(store.save("VELM", "Win", "Top", "0"));
  EXPECT_EQ(store.read("VELM", "Com", "Settings", ""), "9600,n,8,1");
  const QString text = test::readConfig();
  EXPECT_TRUE(text.contains("[Com]\nComPort=1\nSettings=\"9600,n,8,1\"\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("[Win]\nTop=0\n")) << text.toStdString();
}

TEST_F(SettingsStoreQtTest, SavingKeepsThePortsSection) {
  test::writeConfig("[Ports]\nCOM1=/dev/ttyUSB0\nCOM2=/dev/ttyACM0\n");
  ASSERT_TRUE(store.save("VELM", "Com", "ComPort", "2"));
  const QString text = test::readConfig();
  EXPECT_TRUE(text.contains("[Ports]\nCOM1=/dev/ttyUSB0\nCOM2=/dev/ttyACM0\n")) << text.toStdString();
}

TEST_F(SettingsStoreQtTest, ValuesTypedByHandReadAsTheirText) {
  const struct {
    const char* line;
    const char* value;
  } cases[] = {
      {"Settings=9600,n,8,1", "9600,n,8,1"},  // unquoted commas: QSettings sees a list
      {"Settings=\"4800,e,7,2\"", "4800,e,7,2"},
      {"Settings=", ""},
      {"Settings=abc", "abc"},
      {"Settings=12.5", "12.5"},  // each line a different length: QSettings re-reads on size or time
  };
  for (const auto& c : cases) {
    test::writeConfig(QString("[Com]\n") + c.line + "\n");
    EXPECT_EQ(store.read("VELM", "Com", "Settings", "fallback"), c.value) << c.line;
  }
}

TEST_F(SettingsStoreQtTest, ADirectoryInPlaceOfTheFileFailsReadsAndSaves) {
  ASSERT_TRUE(QDir().mkpath(test::configPath()));
  EXPECT_FALSE(store.read("VELM", "Com", "Settings", "9600,n,8,1"));
  EXPECT_FALSE(store.save("VELM", "Com", "Settings", "9600,n,8,1"));
  EXPECT_TRUE(QFileInfo(test::configPath()).isDir());
}

TEST_F(SettingsStoreQtTest, AFileThatCannotBeReadOrWrittenFails) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads and writes any file; the end-to-end tests run this unprivileged";
  test::writeConfig("[Com]\nComPort=2\n");
  QFile::setPermissions(test::configPath(), QFile::Permissions());
  EXPECT_FALSE(store.read("VELM", "Com", "ComPort", "1"));
  EXPECT_FALSE(store.save("VELM", "Com", "ComPort", "3"));
  QFile::setPermissions(test::configPath(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(SettingsStoreQtTest, GarbageIsNoCrashAndIsNotOverwrittenWhenItDoesNotParse) {
  QByteArray garbage;
  for (int i = 0; i < 2048; ++i) garbage.append(static_cast<char>(i * 37 % 256));
  QFile f(test::configPath());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(garbage);
  f.close();
  const auto value = store.read("VELM", "Com", "Settings", "9600,n,8,1");
  const bool saved = store.save("VELM", "Com", "Settings", "9600,n,8,1");
  if (!value) {
    // A file QSettings cannot parse is a failed read, and saving must not replace it.
    EXPECT_FALSE(saved);
    QFile again(test::configPath());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), garbage);
  }
}

TEST_F(SettingsStoreQtTest, AConfigurationDirectoryThatCannotExistFailsTheSave) {
  // A regular file where the directory should be.
  const QByteArray home = qgetenv("XDG_CONFIG_HOME");
  const QString blocker = QString::fromUtf8(home) + "/blocker";
  QFile b(blocker);
  ASSERT_TRUE(b.open(QIODevice::WriteOnly));
  b.close();
  qputenv("XDG_CONFIG_HOME", (blocker + "/config").toUtf8());
  EXPECT_FALSE(store.save("VELM", "Com", "ComPort", "1"));
  EXPECT_EQ(store.read("VELM", "Com", "ComPort", "1"), "1");
  qputenv("XDG_CONFIG_HOME", home);
  QFile::remove(blocker);
}

}  // namespace
}  // namespace tavilo

// The settings store on Linux against the real VELM.ini: keys and values as the core writes them,
// every line the program does not own left alone, and files that are no settings file as failed reads
// and saves that leave them untouched, never a hang or a crash.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <chrono>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "config_file.h"
#include "linux/config_file.h"
#include "linux/settings_store.h"

namespace tavilo {
namespace {

class SettingsStoreQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(test::configPath()).removeRecursively();
    ::unlink(QFile::encodeName(test::configPath()).constData());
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
  EXPECT_EQ(test::readConfig(), "[Com]\nSettings=\"9600,n,8,1\"\nComPort=1\n\n[Win]\nTop=0\n");
}

TEST_F(SettingsStoreQtTest, SavingKeepsEveryLineItDoesNotOwn) {
  const QString mine = "; my radio\n[Ports]\nCOM1=/dev/ttyUSB0  ; the FTDI cable\nCOM2=/dev/ttyACM0\n\n"
                       "[Com]\n# 9600 for the TS-590\nSettings = 9600,n,8,1\nComPort=1\nDTR=1\n[Other]\nx=@Variant(1)\n";
  test::writeConfig(mine);
  ASSERT_TRUE(store.save("VELM", "Com", "ComPort", "2"));
  QString expected = mine;
  expected.replace("ComPort=1", "ComPort=2");
  EXPECT_EQ(test::readConfig(), expected);
  ASSERT_TRUE(store.save("VELM", "Win", "Top", "1"));
  EXPECT_EQ(test::readConfig(), expected + "\n[Win]\nTop=1\n");
}

TEST_F(SettingsStoreQtTest, ASymlinkedFileIsWrittenWhereTheLinkPoints) {
  const QString real = QFileInfo(test::configPath()).absolutePath() + "/dotfiles-VELM.ini";
  QFile::remove(real);
  QFile f(real);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Com]\nComPort=1\n");
  f.close();
  ASSERT_TRUE(QFile::link(real, test::configPath()));
  ASSERT_TRUE(store.save("VELM", "Com", "ComPort", "3"));
  EXPECT_TRUE(QFileInfo(test::configPath()).isSymLink());
  EXPECT_EQ(store.read("VELM", "Com", "ComPort", "1"), "3");
  QFile::remove(test::configPath());
  QFile::remove(real);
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

// Files that are no settings file this program may read or rewrite: each read fails, each save
// fails, and the file is left exactly as it was. None may hang the window.
TEST_F(SettingsStoreQtTest, FilesThatAreNoSettingsFileFailReadsAndSavesAndStayUntouched) {
  const QByteArray nested = "[Com]\nSettings=" + QByteArray("@Variant(").repeated(60000) + "\n";
  const std::pair<const char*, QByteArray> contents[] = {
      {"a section header typo under a comment", "; mine\n[Com\nComPort=2\n"},
      {"random bytes", QByteArray::fromHex("13c4ff00a5e93b5d0a3d3d7f80")},
      {"bytes that are not UTF-8", "[Com]\nSettings=9600,n,8,1\n[Ports]\nCOM1=/dev/tty\xe9\n"},
      {"a NUL byte", QByteArray("[Com]\nComPort=1\0\n", 17)},
      {"a line of nested variants", nested + "garbage line\n"},
      {"a file above the size of any settings file",
       "[Com]\n" + QByteArray("; padding\n").repeated(int(kLargestSettingsFile / 10) + 1)},
  };
  for (const auto& [what, bytes] : contents) {
    test::writeConfigBytes(bytes);
    EXPECT_FALSE(store.read("VELM", "Com", "ComPort", "1")) << what;
    EXPECT_FALSE(store.save("VELM", "Com", "ComPort", "2")) << what;
    EXPECT_EQ(test::readConfigBytes(), bytes) << what;
  }
}

TEST_F(SettingsStoreQtTest, ASaveThatWouldGrowTheFileAboveWhatIsReadIsRefusedAndTheFileStays) {
  // A file the program still reads, four bytes short of the limit: a new key would take it over.
  QByteArray bytes = "[Ports]\nCOM1=/dev/ttyUSB0\n[Com]\nComPort=1\n";
  bytes += QByteArray(static_cast<qsizetype>(kLargestSettingsFile) - 4 - bytes.size() - 1, ';') + "\n";
  ASSERT_EQ(static_cast<std::size_t>(bytes.size()), kLargestSettingsFile - 4);
  test::writeConfigBytes(bytes);
  EXPECT_FALSE(store.save("VELM", "Win", "Top", "1"));
  EXPECT_EQ(test::readConfigBytes(), bytes) << "the file as it was, port map and all";
  EXPECT_NE(store.whyNotSaved().find("above the 1 MiB a settings file is read at"), std::string::npos)
      << store.whyNotSaved();
  EXPECT_EQ(store.read("VELM", "Com", "ComPort", "0"), "1");
  // A change that keeps the size is saved, and then the file is read as before.
  ASSERT_TRUE(store.save("VELM", "Com", "ComPort", "2"));
  EXPECT_EQ(store.whyNotSaved(), "");
  EXPECT_EQ(store.read("VELM", "Com", "ComPort", "0"), "2");
}

TEST_F(SettingsStoreQtTest, AFileThatCannotBeReadSaysSoWhenASaveIsRefused) {
  ASSERT_TRUE(QDir().mkpath(test::configPath()));
  EXPECT_FALSE(store.save("VELM", "Win", "Top", "1"));
  EXPECT_EQ(store.whyNotSaved(),
            "the settings file " + test::configPath().toStdString() + " could not be read, so it is not written over");
}

TEST_F(SettingsStoreQtTest, ANestedVariantLineIsTextNotAnythingDecoded) {
  const QByteArray line = "Other=" + QByteArray("@Variant(").repeated(60000);
  test::writeConfigBytes("[Com]\nComPort=3\n" + line + "\n");
  EXPECT_EQ(store.read("VELM", "Com", "ComPort", "1"), "3");
  ASSERT_TRUE(store.save("VELM", "Com", "ComPort", "2"));
  EXPECT_EQ(test::readConfigBytes(), "[Com]\nComPort=2\n" + line + "\n");
}

TEST_F(SettingsStoreQtTest, ThingsThatAreNoRegularFileFailWithoutBlocking) {
  const QByteArray path = QFile::encodeName(test::configPath());
  const std::pair<const char*, std::function<bool()>> makers[] = {
      {"a FIFO", [&] { return ::mkfifo(path.constData(), 0600) == 0; }},
      {"a symlink to a FIFO",
       [&] {
         const QByteArray fifo = path + ".fifo";
         ::unlink(fifo.constData());
         return ::mkfifo(fifo.constData(), 0600) == 0 && ::symlink(fifo.constData(), path.constData()) == 0;
       }},
      {"a symlink to /dev/zero", [&] { return ::symlink("/dev/zero", path.constData()) == 0; }},
      {"a socket",
       [&] {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return false;
         std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
         const bool bound = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         ::close(s);
         return bound;
       }},
      {"a directory", [&] { return QDir().mkpath(test::configPath()); }},
  };
  for (const auto& [what, make] : makers) {
    QDir(test::configPath()).removeRecursively();
    ::unlink(path.constData());
    ASSERT_TRUE(make()) << what;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.read("VELM", "Com", "ComPort", "1")) << what;
    EXPECT_FALSE(store.save("VELM", "Com", "ComPort", "2")) << what;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << what;
    struct stat st {};
    EXPECT_EQ(::lstat(path.constData(), &st), 0) << what << ": still in its place";
    EXPECT_FALSE(S_ISREG(st.st_mode)) << what;
  }
  QDir(test::configPath()).removeRecursively();
  ::unlink(path.constData());
  ::unlink((path + ".fifo").constData());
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

// The in-process Linux tests run inside one QApplication on the display that scripts/test-linux.sh made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY: these tests need Xvfb with openbox (scripts/test-linux.sh starts them)\n");
    return qEnvironmentVariableIsEmpty("TAVILO_REQUIRE_DISPLAY") ? 77 : 1;
  }
  // Every test writes its own settings file; none may touch the user's.
  QTemporaryDir config;
  if (!config.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", QDir(config.path()).absolutePath().toUtf8());
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

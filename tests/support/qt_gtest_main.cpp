// Test main for tests that need a QApplication (widgets, GL views, queued signals).
// Without a display, widgets run on the offscreen platform; GL view tests need the
// Xvfb display that scripts/test.sh starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  vornsys::testing::IsolateUserFolders();
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Vorn");
  QApplication::setApplicationName("Kestova");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Test main for tests that need a QApplication (widgets, GL views, queued signals).
// Widgets always run on the offscreen platform, so parallel test processes neither need
// nor crowd the X server; only the GL view tests (built with VORN_TEST_NEEDS_GL) use
// the display that scripts/test.sh starts, and they skip when there is none.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  vornsys::testing::IsolateUserFolders();
#ifdef VORN_TEST_NEEDS_GL
  const bool wantsDisplay = std::getenv("DISPLAY") != nullptr;
#else
  const bool wantsDisplay = false;
#endif
  if (!std::getenv("QT_QPA_PLATFORM") && !wantsDisplay) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Vorn");
  QApplication::setApplicationName("Kestova");
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  vornsys::testing::KeepLoadedLibrariesForLeakCheck();
  return result;
}

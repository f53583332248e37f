// Makes the application object, with its engine, once for the shell tests that read it,
// and checks its exit step afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "src/VornApp.h"
#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  vornsys::testing::IsolateUserFolders();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  vornsys::VornApp::CreateAppInstance(argc, argv);
  if (vornsys::VornApp::Get() == nullptr) {
    std::fprintf(stderr, "no application object\n");
    return 1;
  }
  vornsys::VornApp::setOrganizationName("Vorn");
  vornsys::VornApp::setApplicationName("Kestova");
  const int result = RUN_ALL_TESTS();
  vornsys::VornApp::Get()->OnExitAppInstance();
  if (vornsys::VornApp::Get() != nullptr) {
    std::fprintf(stderr, "the application object outlived its exit step\n");
    return 1;
  }
  return result;
}

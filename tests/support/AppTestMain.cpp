// Makes the application object (with engine 0 and its handler) once for all tests of a
// program, with the generated loudspeaker archive installed in the temporary
// application-data folder, and checks the exit step afterwards. Programs that draw use the
// test run's display; everything else runs on the offscreen platform when there is none.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "src/VornApp.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "tests/support/TestEnvironment.h"

int main(int argc, char** argv) {
  vornsys::testing::IsolateUserFolders();
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  vornsys::VornApp::CreateAppInstance(argc, argv);
  if (vornsys::VornApp::Get() == nullptr) {
    std::fprintf(stderr, "no application object\n");
    return 1;
  }
  vornsys::VornApp::setOrganizationName("Vorn");
  vornsys::VornApp::setApplicationName("Kestova");
  const QString folder = QString::fromStdString(vornsys::LoudspeakerNodeFactory::LoudspeakerFolder());
  QDir().mkpath(folder);
  QFile::copy(VORN_GENERATED_ARCHIVE, folder + "/LN24VT.vlf");
  const int result = RUN_ALL_TESTS();
  vornsys::testing::KeepLoadedLibrariesForLeakCheck();
  // The exit step ends the application object and engine 0.
  vornsys::VornApp::Get()->OnExitAppInstance();
  if (vornsys::VornApp::Get() != nullptr) {
    std::fprintf(stderr, "the application object outlived its exit step\n");
    return 1;
  }
  return result;
}

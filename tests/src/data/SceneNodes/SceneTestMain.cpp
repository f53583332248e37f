// Makes the application's pieces the scene needs once for all tests: the Qt application,
// the engine host with engine 0 (handed to the project's venue, as the application object
// does), and the generated loudspeaker archive in the temporary application-data folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "src/data/EngineHost.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"
#include "tests/src/data/SceneNodes/SceneFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {
std::shared_ptr<vornsys::EngineHost> theHost;
}  // namespace

std::shared_ptr<vornsys::EngineHost> vornsys::testing::SceneEngineHost() { return theHost; }

int main(int argc, char** argv) {
  vornsys::testing::IsolateUserFolders();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  QApplication::setOrganizationName("Vorn");
  QApplication::setApplicationName("Kestova");
  theHost = std::make_shared<vornsys::EngineHost>();
  if (!theHost->CreateEngine()) {
    std::fprintf(stderr, "no acoustics engine\n");
    return 1;
  }
  vornsys::ProjectDefinition::instance()->venue()->setEngineHost(theHost);
  const QString folder = QString::fromStdString(vornsys::LoudspeakerNodeFactory::LoudspeakerFolder());
  QDir().mkpath(folder);
  QFile::copy(VORN_GENERATED_ARCHIVE, folder + "/LN24VT.vlf");
  const int result = RUN_ALL_TESTS();
  // Engine 0 ends here, before the Qt application and the statics go.
  theHost->ReleaseEngine();
  theHost.reset();
  return result;
}

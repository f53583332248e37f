// Installs the generated archive and a three-beam variant of it in the temporary
// application-data folder before the loudspeaker catalogue is first used.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>

#include "src/data/LoudspeakerNodeFactory.h"
#include "tests/acoustics/data/ArchiveTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tools/vlfgen/Ln24vtDesign.h"

// Isolates the user folders, then makes the Qt application and gtest. The stock archive and a
// three-beam copy of it are then placed in the loudspeaker folder before any test runs and the
// catalogue is read.
int main(int argc, char** argv) {
  vornsys::testing::IsolateUserFolders();
  // A platform chosen in the environment is kept. Otherwise offscreen lets the tests run without a
  // display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setOrganizationName("Vorn");
  QApplication::setApplicationName("Kestova");
  ::testing::InitGoogleTest(&argc, argv);
  const std::string folder = vornsys::LoudspeakerNodeFactory::LoudspeakerFolder();
  QDir().mkpath(QString::fromStdString(folder));
  // QFile::copy leaves an existing file in place and does not overwrite it.
  QFile::copy(VORN_GENERATED_ARCHIVE, QString::fromStdString(folder) + "/LN24VT.vlf");
  using vornsys::acoustics::testsupport::Replace;
  auto variant = vornsys::vlfgen::Ln24vtDesign::archive();
  std::string xml = *variant.find("Main.xml");
  // Including the Family tag ties this replacement to the model's own name, not to the connection
  // names handled below.
  xml = Replace(xml, "<Name>LN24VT</Name>\n    <Family>", "<Name>LN24VT3</Name>\n    <Family>");
  xml = Replace(xml, "<MaxBeams>2</MaxBeams>", "<MaxBeams>3</MaxBeams>");
  // Modules stack through connections named after their model.
  xml = Replace(xml, "<Name>LN24VT</Name><Position>below", "<Name>LN24VT3</Name><Position>below");
  xml = Replace(xml, "<Name>LN24VT</Name><Position>above", "<Name>LN24VT3</Name><Position>above");
  variant.replace("Main.xml", xml);
  // Written under its own file name beside the stock archive, so the catalogue offers both LN24VT
  // and LN24VT3.
  vornsys::acoustics::testsupport::WriteArchive(variant, "LN24VT3.vlf", folder);
  return RUN_ALL_TESTS();
}

// libFuzzer target of the settings reader. An input is the text of "Settings.xml"; it is
// put where the program keeps that file and read through the public load call, as a
// start of the program does. Every value is then read back through the getters, the
// main window's placement is stored (which writes the file) and the file read again: the
// placement must come back as stored.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/LoggingSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/data/Settings/WindowSettings.h"
#include "tests/fuzz/FuzzFolder.h"

using vornsys::AppSettings;
using vornsys::WindowSettings;

namespace {

const QString kMainWindow = QStringLiteral("vornsys__MainWindow");

bool SamePlacement(const WindowSettings& a, const WindowSettings& b) {
  return a.screenNumber() == b.screenNumber() && a.x() == b.x() && a.y() == b.y() &&
         a.isMaximized() == b.isMaximized();
}

// Seed: the file the program writes once a placement is stored, with every setting.
void WriteSeed(const QString& folder) {
  WindowSettings placement;
  placement.setObjectName(kMainWindow);
  placement.setScreenConfig(QStringLiteral("0;0;1920;1080"));
  placement.setX(40);
  placement.setY(30);
  placement.setIsMaximized(false);
  AppSettings::Instance()->SetWindowSettings(placement);
  QFile::copy(AppSettings::FilePath(), folder + "/Settings.xml");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vornsys::fuzz::FuzzFolder();
  static QCoreApplication app(*argc, *argv);
  QCoreApplication::setOrganizationName("Vorn");
  QCoreApplication::setApplicationName("Kestova");
  QDir().mkpath(QFileInfo(AppSettings::FilePath()).path());
  if (const char* seeds = vornsys::fuzz::SeedFolder()) {
    WriteSeed(QString::fromLocal8Bit(seeds));
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = AppSettings::FilePath().toStdString();
  if (!vornsys::fuzz::WriteFile(path, data, size)) return 0;
  AppSettings* settings = AppSettings::Instance();
  settings->Load();

  settings->GetLoggingSettings()->getLogFilePath().size();
  settings->GetLoggingSettings()->getLogFilesToKeep();
  settings->GetLoggingSettings()->getLoggingLevel();
  settings->GetLoggingSettings()->getLoggingWindowEnabled();
  settings->GetUiSettings()->getTheme();
  settings->GetUiSettings()->getToolbarPosition();
  settings->GetUnitSettings()->getMeasurementUnits();
  settings->GetUnitSettings()->getTemperatureUnits();

  const WindowSettings stored = settings->GetWindowSettings(kMainWindow);
  settings->SetWindowSettings(stored);
  settings->Load();
  if (!SamePlacement(settings->GetWindowSettings(kMainWindow), stored)) {
    std::fprintf(stderr, "a stored window placement reads back differently\n");
    std::abort();
  }
  return 0;
}

#include "src/views/RunApplication.h"

#include <signal.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPixmap>
#include <QSplashScreen>
#include <QSurfaceFormat>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "src/Utility/AllocatorTuning.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/VornApp.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/LoggingSettings.h"
#include "src/views/Adapters/AppThemeAdapter.h"
#include "src/views/Adapters/ToolbarPositionAdapter.h"
#include "src/views/CaretBlinkTimeout.h"
#include "src/views/MainWindow.h"
#include "src/views/MyStyle.h"
#include "src/views/Tabs/BaseComponents/WarningMessage.h"

namespace vornsys {

namespace {

const char kAutoGl[] = "auto_gl";
const char kDebug[] = "dx";
const char kArrayModel[] = "LN24VT";

void Report(const QString& text) {
  std::fprintf(stderr, "Kestova: %s\n", text.toLocal8Bit().constData());
  DuskwrenLogger::instance()->log(LogLevel::Error, text);
}

// Qt takes the desktop-OpenGL attribute only before the application object exists, so
// this one flag is looked for in the raw arguments (the parser runs later, on the
// arguments the application object leaves after taking its own).
bool HasRawFlag(int argc, char** argv, const char* name) {
  const std::string wanted = std::string("--") + name;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (wanted == argv[i]) return true;
  }
  return false;
}

void ConfigureLogger() {
  LoggingSettings* logging = AppSettings::Instance()->GetLoggingSettings();
  const QString folder = logging->getLogFilePath();
  if (!QDir(folder).exists() && !QDir().mkpath(folder)) return;
  DuskwrenLoggerConfig config;
  config.reportToStdOut = false;
  config.logDir = folder;
  config.filesToKeep = logging->getLogFilesToKeep();
  config.level = logging->getLoggingLevel();
  DuskwrenLogger::instance()->configure(config);
}

bool CatalogueHasArrayModel() {
  const auto names = LoudspeakerNodeFactory::instance().getNames();
  return std::find(names.begin(), names.end(), std::string(kArrayModel)) != names.end();
}

// The project named on the command line: the last positional argument (options may
// follow it), made absolute so the recent-project list never holds a path that depends
// on where the program was started; empty unless that file exists.
QString CommandLineProject(const QCommandLineParser& parser) {
  const QStringList positional = parser.positionalArguments();
  if (positional.isEmpty()) return QString();
  const QFileInfo file(positional.last());
  return file.isFile() ? file.absoluteFilePath() : QString();
}

#ifdef SIGXFSZ
void OnFileSizeSignal(int) {}
#endif

// A write past the process's file-size limit raises SIGXFSZ, which by default ends the
// process on the spot, unsaved work and all. Caught, the write fails with EFBIG instead,
// and the save that made it reports the failure and keeps the previous file. Caught by a
// handler that does nothing, not ignored: an ignored signal stays ignored in the programs
// this one starts (the browser, the help viewer), while a handled one is back at its
// default there.
void CatchFileSizeSignal() {
#ifdef SIGXFSZ
  struct sigaction action {};
  action.sa_handler = OnFileSizeSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGXFSZ, &action, nullptr);
#endif
}

// Everything between the application object and its exit step; the objects made here
// are gone when it returns.
int RunWithApplication(VornApp& app, StartupHooks const& hooks) {
  QCommandLineParser parser;
  QCommandLineOption autoGl(QString::fromLatin1(kAutoGl), QCoreApplication::translate("auto gl", "TBD"));
  QCommandLineOption debug(QString::fromLatin1(kDebug),
                           QCoreApplication::translate("debug", "Enables debug-only features and information"));
  parser.addOption(autoGl);
  parser.addOption(debug);
  // parse(), not process(): process() ends the program with exit() while the engine's
  // threads run, skipping the shut-down.
  if (!parser.parse(QCoreApplication::arguments())) {
    Report(parser.errorText());
    return 1;
  }
  app.setDebug(parser.isSet(debug));

  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setSamples(4);
  QSurfaceFormat::setDefaultFormat(format);

  QCoreApplication::setOrganizationName(QCoreApplication::translate("main", "Vorn"));
  QCoreApplication::setApplicationName(QCoreApplication::translate("main", "Kestova"));
  QApplication::setStyle(new MyStyle());
  QLocale locale = QLocale::system();
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  QLocale::setDefault(locale);

  const QPixmap splashPicture(QStringLiteral(":/Resources/Graphics/splash.png"));
  AppThemeAdapter::instance()->configure(&app);
  QSplashScreen splash(splashPicture);
  splash.show();

  ConfigureLogger();
  const bool haveArrayModel = CatalogueHasArrayModel();

  std::unique_ptr<MainWindow> window;
  try {
    if (hooks.beforeMainWindow) hooks.beforeMainWindow();
    window = std::make_unique<MainWindow>(nullptr);
  } catch (const std::exception& error) {
    VORN_LOG_STD_EX(error);
    splash.close();
    Report(QStringLiteral("the main window could not be built (%1)").arg(QString::fromLocal8Bit(error.what())));
    showWarningMessage(
        QCoreApplication::translate("main", "Kestova could not start: the main window could not be built."),
        QCoreApplication::translate("main", "WARNING"));
    return 1;
  }

  QString project = app.openFilePath();
  if (project.isEmpty()) project = CommandLineProject(parser);
  if (!project.isEmpty()) window->loadFile(project);

  AppThemeAdapter::instance()->handleThemeChanged();
  ToolbarPositionAdapter::instance()->handlePositionChanged();
  const CaretBlinkTimeout caretBlink;
  window->show();
  splash.finish(window.get());
  if (!haveArrayModel) {
    // Without the model every attempt to add an array would fail without a word.
    const QString text = QCoreApplication::translate(
        "main",
        "The loudspeaker catalogue holds no %1 data: loudspeaker arrays cannot be added. Install %1.vlf in %2.");
    const QString message =
        text.arg(QString::fromLatin1(kArrayModel),
                 QDir::toNativeSeparators(QString::fromStdString(LoudspeakerNodeFactory::LoudspeakerFolder())));
    DuskwrenLogger::instance()->log(LogLevel::Error, message);
    QTimer::singleShot(0, window.get(),
                       [message] { showWarningMessage(message, QCoreApplication::translate("main", "WARNING")); });
  }
  if (hooks.onShown) hooks.onShown(*window);
  const int code = QApplication::exec();
  window.reset();
  return code;
}

}  // namespace

int RunApplication(int& argc, char** argv, StartupHooks const& hooks) {
  CatchFileSizeSignal();
  AllocatorTuning::Configure();
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache, true);
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
  QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
  if (!HasRawFlag(argc, argv, kAutoGl)) QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, true);

  try {
    VornApp::CreateAppInstance(argc, argv);
  } catch (const std::exception& error) {
    VORN_LOG_STD_EX(error);
    Report(QStringLiteral("no acoustics engine could be made (%1)").arg(QString::fromLocal8Bit(error.what())));
  }
  VornApp* app = VornApp::Get();
  if (!app) return -1;

  const int code = RunWithApplication(*app, hooks);
  app->OnExitAppInstance();
  return code;
}

}  // namespace vornsys

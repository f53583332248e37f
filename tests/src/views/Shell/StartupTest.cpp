// The start-up function as the program runs it: every case starts it in a child process
// of this program (one application object per process), which reports what it found as
// "key=value" lines and closes the main window.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "acoustics/engine/CalcListener.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "src/VornApp.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/MainWindow.h"
#include "src/views/RunApplication.h"
#include "tests/src/views/Shell/ChildProcess.h"
#include "tests/src/views/Shell/ReferenceProject.h"
#include "tests/support/TestEnvironment.h"
#include "tools/vlfgen/Ln24vtDesign.h"

namespace vornsys::testing {
namespace {

std::string self;  // this program, for the children

long long NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One line per key: a line break in the value is written as "\n".
void Print(const char* key, const QString& value) {
  QString text = value;
  text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  std::printf("%s=%s\n", key, text.toLocal8Bit().constData());
  std::fflush(stdout);
}

// ---- child side ----------------------------------------------------------------------

// Closes every message box as it appears and counts them.
struct BoxCounter {
  int count = 0;
  QTimer timer;
  void start() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++count;
        Print("box", box->windowTitle() + "|" + box->text());
        box->reject();
      }
    });
    timer.start(5);
  }
};

void ReportAndClose(MainWindow& window, BoxCounter& boxes) {
  QTimer::singleShot(0, &window, [&window, &boxes] {
    ProjectDefinition* project = ProjectDefinition::instance();
    Print("file", project->fileName());
    Print("debug", VornApp::Get()->debug() ? "1" : "0");
    auto* speaker = window.findChild<SpeakerTabAdapter*>();
    Print("speakerDebug", speaker == nullptr ? "none" : (speaker->debugMode() ? "1" : "0"));
    Print("page", QString::number(window.getTabIndex()));
    Print("recent0", ProjectDefinition::recentFileList().value(0));
    Print("boxes", QString::number(boxes.count));
    Print("desktopGl", QCoreApplication::testAttribute(Qt::AA_UseDesktopOpenGL) ? "1" : "0");
    QStringList models;
    for (const std::string& name : LoudspeakerNodeFactory::instance().getNames())
      models << QString::fromStdString(name);
    Print("models", models.join(','));
    window.close();
  });
}

// Hears how the calculations running after the close end: cancelled by the shut-down, or
// completed because the shut-down waited for them. Never freed, so that it outlives the
// engine that calls it, whatever the order of the shut-down.
struct CalculationEnds : acoustics::CalcListener {
  std::atomic<bool> closed{false};
  std::atomic<int> completed{0};
  std::atomic<int> cancelled{0};
  void OnCalcStart() override {}
  void OnCalcEnd(bool wasCancelled) override {
    if (closed) ++(wasCancelled ? cancelled : completed);
  }
  void OnData(std::uint64_t) override {}
};

CalculationEnds& EndsAfterClose() {
  static CalculationEnds* ends = new CalculationEnds;
  return *ends;
}

// Turns on automatic calculation, starts a calculation of the whole venue and closes
// the window while the engine is still working on it.
void CloseWhileCalculating(MainWindow& window) {
  if (auto engine = VornApp::Get()->engine()) engine->AddListener(&EndsAfterClose());
  SplAdapter* spl = window.splAdapter();
  spl->SetAutoCalculate(true);
  spl->ReloadSplFromVenue(false);
  spl->RecalculateSPL();
  auto* poll = new QTimer(&window);
  const auto start = std::chrono::steady_clock::now();
  QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, start] {
    auto engine = VornApp::Get()->engine();
    const bool busy = engine && engine->AnyJobsRunning();
    if (!busy && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) return;
    poll->stop();
    EndsAfterClose().closed = true;
    Print("busy", busy ? "1" : "0");
    Print("closeAt", QString::number(NowNanoseconds()));
    window.close();
  });
  poll->start(10);
}

// Saves the loaded project, marked modified, with the process's file-size limit at half
// the project file's size, as the program itself runs under such a limit: SIGXFSZ keeps
// its disposition.
void SaveOverSizeLimit(MainWindow& window) {
  QTimer::singleShot(0, &window, [&window] {
    ProjectDefinition* project = ProjectDefinition::instance();
    project->setFileModified(true);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = static_cast<rlim_t>(QFileInfo(project->fileName()).size() / 2);
    const bool limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    const bool saved = MainWindow::fileSave();
    setrlimit(RLIMIT_FSIZE, &previous);
    Print("limited", limited ? "1" : "0");
    Print("saved", saved ? "1" : "0");
    Print("modified", project->fileModified() ? "1" : "0");
    project->setFileModified(false);
    window.close();
  });
}

// Starts a program as the application starts the browser or the help viewer, under a
// file-size limit of nothing, and reports how a write past it ended there: the shell's
// status 128 + SIGXFSZ when the signal's default action ended the writer, as it does
// for any program started from a shell.
void StartAProgram(MainWindow& window) {
  QTimer::singleShot(0, &window, [&window] {
    QProcess program;
    program.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("ulimit -f 0; head -c 1 /dev/zero > probe; echo $?")});
    const bool ended = program.waitForFinished(-1);
    Print("startedStatus", ended ? QString::fromLocal8Bit(program.readAllStandardOutput()).trimmed() : "none");
    window.close();
  });
}

int RunAsChild(int argc, char** argv) {
  const std::string scenario = argv[2];
  if (scenario == "write-reference") {
    VornApp::CreateAppInstance(argc, argv);
    QCoreApplication::setOrganizationName("Vorn");
    QCoreApplication::setApplicationName("Kestova");
    const bool written = WriteReferenceProject(QString::fromLocal8Bit(argv[3]));
    VornApp::Get()->OnExitAppInstance();
    return written ? 0 : 3;
  }
  // The application sees our name and the arguments after the scenario.
  std::vector<char*> arguments{argv[0]};
  for (int i = 3; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  int count = static_cast<int>(arguments.size()) - 1;

  BoxCounter boxes;
  StartupHooks hooks;
  hooks.beforeMainWindow = [&boxes, scenario] {
    boxes.start();
    if (scenario == "throw") throw std::runtime_error("no main window in this test");
  };
  hooks.onShown = [&boxes, scenario](MainWindow& window) {
    // The application's exit step closes the display, and with it unloads the GL driver,
    // before the leak check at the end of this process.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &KeepLoadedLibrariesForLeakCheck);
    if (scenario == "close-while-calculating") {
      CloseWhileCalculating(window);
    } else if (scenario == "save-over-size-limit") {
      SaveOverSizeLimit(window);
    } else if (scenario == "start-program") {
      StartAProgram(window);
    } else {
      ReportAndClose(window, boxes);
    }
  };
  const int code = RunApplication(count, arguments.data(), hooks);
  if (scenario == "close-while-calculating") {
    std::printf("completedAfterClose=%d\ncancelledAfterClose=%d\n", EndsAfterClose().completed.load(),
                EndsAfterClose().cancelled.load());
    std::fflush(stdout);
  }
  return code;
}

// ---- parent side ---------------------------------------------------------------------

class StartupTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The children read their archive from the isolated data folder.
    const QString data = QString::fromLocal8Bit(std::getenv("XDG_DATA_HOME")) + "/Vorn/Kestova/Loudspeakers";
    QDir().mkpath(data);
    QFile::copy(VORN_GENERATED_ARCHIVE, data + "/LN24VT.vlf");
  }

  void SetUp() override { folder_ = MakeTemporaryFolder("startup"); }

  ChildResult start(const std::string& scenario, std::vector<std::string> args, const std::string& folder = "",
                    std::map<std::string, std::string> environment = {}) {
    std::vector<std::string> all{self, "--startup-child", scenario};
    all.insert(all.end(), args.begin(), args.end());
    // Offscreen only when the test run has no display of its own.
    if (!std::getenv("DISPLAY")) environment["QT_QPA_PLATFORM"] = "offscreen";
    // Under the thread sanitizer: the whole application runs in the child, and Qt hands
    // work to its thread pool from deep in start-up; with the default history TSan can
    // lose the creating stack, and then the suppression of Qt's own hand-over (by the
    // creating function) cannot match. The longest history keeps that stack.
    if (const char* tsan = std::getenv("TSAN_OPTIONS"))
      environment["TSAN_OPTIONS"] = std::string(tsan) + " history_size=7";
    // The limit only catches a hang: a whole start-up on a loaded two-core machine can take
    // minutes.
    return RunChild(self, all, environment, folder, std::chrono::seconds(240));
  }

  std::string writeProject(const std::string& name) {
    const std::string path = folder_ + "/" + name;
    const ChildResult written = start("write-reference", {path});
    EXPECT_TRUE(written.exited && written.exitCode == 0) << written.err;
    return path;
  }

  std::string folder_;
};

TEST_F(StartupTest, AProjectFollowedByTheDebugFlagIsLoadedInDebugMode) {
  const std::string project = writeProject("hall.kv");
  const ChildResult run = start("report", {project, "--dx"});
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(OutputValue(run.out, "file"), project);
  EXPECT_EQ(OutputValue(run.out, "debug"), "1");
  EXPECT_EQ(OutputValue(run.out, "speakerDebug"), "1") << "the beam document's debug copy follows the switch";
  EXPECT_EQ(OutputValue(run.out, "page"), "1");  // VENUE
  EXPECT_EQ(OutputValue(run.out, "boxes"), "0") << run.out;

  const ChildResult plain = start("report", {project});
  EXPECT_EQ(OutputValue(plain.out, "debug"), "0") << plain.err;
  EXPECT_EQ(OutputValue(plain.out, "speakerDebug"), "0") << plain.err;
}

TEST_F(StartupTest, DesktopOpenGLIsForcedUnlessAutoGlIsGiven) {
  const ChildResult forced = start("report", {});
  EXPECT_EQ(OutputValue(forced.out, "desktopGl"), "1") << forced.err;
  const ChildResult automatic = start("report", {"--auto_gl"});
  EXPECT_EQ(OutputValue(automatic.out, "desktopGl"), "0") << automatic.err;
}

TEST_F(StartupTest, ACatalogueWithoutTheArrayModelIsReportedAtStartUp) {
  const std::string empty = MakeTemporaryFolder("no-archive");
  const ChildResult run = start("report", {}, "", {{"XDG_DATA_HOME", empty}});
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitCode, 0);
  const std::string box = OutputValue(run.out, "box");
  EXPECT_NE(box.find("WARNING|The loudspeaker catalogue holds no LN24VT data"), std::string::npos) << box;
}

// Every archive in the loudspeaker folder is read at start-up: one whose Main.xml hides a
// deep nesting from a plain scan of its text (a comment inside each start tag holding
// "/>") is refused with a log line, and the good one beside it is offered.
TEST_F(StartupTest, AnArchiveThatHidesItsNestingIsRefusedAndTheOneBesideItIsOffered) {
  const std::string data = MakeTemporaryFolder("hidden-nesting");
  const QString folder = QString::fromStdString(data) + "/Vorn/Kestova/Loudspeakers";
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::copy(VORN_GENERATED_ARCHIVE, folder + "/LN24VT.vlf"));
  vlfgen::VlfArchive hidden = vlfgen::Ln24vtDesign::archive();
  std::string xml = "<Root><Info><Name>Hidden</Name></Info>";
  for (int i = 0; i < 100000; ++i) xml += "<a <!--/>-->>";
  for (int i = 0; i < 100000; ++i) xml += "</a>";
  hidden.replace("Main.xml", xml + "</Root>");
  const QString hiddenPath = folder + "/Hidden.vlf";
  ASSERT_TRUE(hidden.writeTo(hiddenPath.toStdString()));

  const ChildResult run = start("report", {}, "", {{"XDG_DATA_HOME", data}});
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(OutputValue(run.out, "models"), "LN24VT");
  EXPECT_EQ(OutputValue(run.out, "boxes"), "0") << run.out;
  QString logged;
  const QDir logs(QString::fromStdString(data) + "/Vorn/Kestova/Logs");
  for (const QString& name : logs.entryList({"Vorn*.log"}, QDir::Files)) {
    QFile log(logs.filePath(name));
    if (log.open(QIODevice::ReadOnly)) logged += QString::fromUtf8(log.readAll());
  }
  EXPECT_TRUE(logged.contains(hiddenPath + ": Main.xml does not parse")) << logged.toStdString();
}

TEST_F(StartupTest, ARelativeProjectPathEntersTheRecentListAbsolute) {
  writeProject("relative.kv");
  const ChildResult run = start("report", {"relative.kv"}, folder_);
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(OutputValue(run.out, "file"), folder_ + "/relative.kv");
  EXPECT_EQ(OutputValue(run.out, "recent0"), folder_ + "/relative.kv");
}

TEST_F(StartupTest, AMissingProjectLeavesTheStartPageWithoutAWarning) {
  const ChildResult run = start("report", {folder_ + "/missing.kv"});
  ASSERT_TRUE(run.exited) << run.err;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(OutputValue(run.out, "file"), "");
  EXPECT_EQ(OutputValue(run.out, "page"), "0");
  EXPECT_EQ(OutputValue(run.out, "boxes"), "0") << run.out;
}

TEST_F(StartupTest, AMainWindowThatCannotBeBuiltEndsWithCodeOneNotAnAbort) {
  const ChildResult run = start("throw", {});
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("the main window could not be built"), std::string::npos) << run.err;
}

// A save past the file-size limit the program runs under must not end the program (the
// signal such a write raises would, with the unsaved work): the save fails, says so, and
// the file stays as it was.
TEST_F(StartupTest, ASavePastTheFileSizeLimitFailsWithoutEndingTheProgram) {
  const std::string project = writeProject("limited.kv");
  QFile file(QString::fromStdString(project));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  const ChildResult run = start("save-over-size-limit", {project});
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(OutputValue(run.out, "limited"), "1") << run.out;
  EXPECT_EQ(OutputValue(run.out, "saved"), "0") << run.out;
  EXPECT_EQ(OutputValue(run.out, "modified"), "1") << run.out;
  EXPECT_EQ(OutputValue(run.out, "box"),
            "WARNING|The project could not be saved to " + project + ".\\n" + std::strerror(EFBIG) + ".")
      << run.out;
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll() == before) << "the project file changed";
  EXPECT_EQ(QDir(QString::fromStdString(folder_)).entryList(QDir::Files | QDir::Hidden).join('|').toStdString(),
            "limited.kv");
}

// The program lives through a write past its file-size limit by catching the signal, not
// by ignoring it: an ignored signal would stay ignored in the programs it starts, which
// expect its default action.
TEST_F(StartupTest, AProgramTheApplicationStartsGetsTheDefaultFileSizeSignal) {
  const ChildResult run = start("start-program", {}, folder_);
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(OutputValue(run.out, "startedStatus"), std::to_string(128 + SIGXFSZ)) << run.out << run.err;
}

TEST_F(StartupTest, ClosingDuringALargeCalculationEndsTheProcessPromptly) {
  const std::string project = writeProject("reference.kv");
  const ChildResult run = start("close-while-calculating", {project});
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("ThreadSanitizer"), std::string::npos) << run.err;
  EXPECT_EQ(OutputValue(run.out, "busy"), "1") << "the calculation ended before the window closed";
  // The engine must stop its workers, not let them finish the calculation: no calculation
  // ends completed after the close. (How long the shut-down takes depends on the load of
  // the machine; the time is printed for the record and measured in bench/.)
  EXPECT_EQ(OutputValue(run.out, "completedAfterClose"), "0") << run.out;
  const std::string closeAt = OutputValue(run.out, "closeAt");
  ASSERT_FALSE(closeAt.empty()) << run.out;
  const auto closing = std::chrono::nanoseconds(NowNanoseconds() - std::stoll(closeAt));
  std::printf("close to process end: %lld ms; calculations cancelled after the close: %s\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(closing).count()),
              OutputValue(run.out, "cancelledAfterClose").c_str());
}

}  // namespace
}  // namespace vornsys::testing

int main(int argc, char** argv) {
  char exe[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  vornsys::testing::self = length > 0 ? std::string(exe, static_cast<std::size_t>(length)) : std::string(argv[0]);
  if (argc > 2 && std::string(argv[1]) == "--startup-child") return vornsys::testing::RunAsChild(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  vornsys::testing::IsolateUserFolders();
  return RUN_ALL_TESTS();
}

// Start-up and shut-down of the whole application, as a user meets them: every iteration
// starts the start-up function in a child process of this program and measures
//   - from the start of the process to the main window's first painted frame on the start
//     page, and on the VENUE page of a reference project (20 surfaces, 8 arrays), where the
//     frame counts once every visible GL view has shown its first frame too;
//   - from the close of the main window (no calculation running) to the end of the process.
// Needs an X server: run it as   xvfb-run -a build/bench/vorn_bench_startup
// The generated loudspeaker archive is installed into a temporary data folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/VornApp.h"
#include "src/views/MainWindow.h"
#include "src/views/RunApplication.h"
#include "tests/src/views/Shell/ChildProcess.h"
#include "tests/src/views/Shell/ReferenceProject.h"

namespace {

using vornsys::testing::ChildResult;
using vornsys::testing::OutputValue;

std::string self;
std::string referenceProject;

long long NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// ---- child side ------------------------------------------------------------------------

// Waits for the first painted frame of the main window: a paint of the window, and a
// swapped frame of every GL view that is visible then. Reports the time and closes.
// It watches from before the window is made: the start-up function can already show
// frames while it waits for the window to be exposed, before it hands the window over,
// and a view whose only frame went by unseen would keep the run waiting for good.
class FirstFrame : public QObject {
 public:
  FirstFrame() { qApp->installEventFilter(this); }

  // The window, once the start-up function hands it over. Checked from the event loop:
  // a window closed before the loop runs would not end it.
  void watch(vornsys::MainWindow& window) {
    window_ = &window;
    QTimer::singleShot(0, this, [this] { check(); });
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Paint || !object->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(object);
    // A view's frame is swapped after its paint: connecting at the paint sees it.
    if (auto* view = qobject_cast<QOpenGLWidget*>(widget); view && watched_.insert(view).second) {
      connect(view, &QOpenGLWidget::frameSwapped, this, [this, view] {
        swapped_.insert(view);
        check();
      });
    }
    if (!painted_ && qobject_cast<vornsys::MainWindow*>(widget->window())) {
      painted_ = true;
      QTimer::singleShot(0, this, [this] { check(); });
    }
    return false;
  }

 private:
  void check() {
    if (done_ || !painted_ || !window_) return;
    for (QOpenGLWidget* view : window_->findChildren<QOpenGLWidget*>()) {
      if (view->isVisible() && !swapped_.count(view)) return;
    }
    done_ = true;
    std::printf("paintedAt=%lld\npage=%d\n", NowNanoseconds(), window_->getTabIndex());
    std::printf("closeAt=%lld\n", NowNanoseconds());
    std::fflush(stdout);
    window_->close();
  }

  vornsys::MainWindow* window_ = nullptr;
  std::set<QOpenGLWidget*> watched_;
  std::set<QOpenGLWidget*> swapped_;
  bool painted_ = false;
  bool done_ = false;
};

int RunAsChild(int argc, char** argv) {
  if (std::string(argv[2]) == "write-reference") {
    vornsys::VornApp::CreateAppInstance(argc, argv);
    QCoreApplication::setOrganizationName("Vorn");
    QCoreApplication::setApplicationName("Kestova");
    const bool written = vornsys::testing::WriteReferenceProject(QString::fromLocal8Bit(argv[3]));
    vornsys::VornApp::Get()->OnExitAppInstance();
    return written ? 0 : 3;
  }
  std::vector<char*> arguments{argv[0]};
  for (int i = 3; i < argc; ++i) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  int count = static_cast<int>(arguments.size()) - 1;
  std::unique_ptr<FirstFrame> frame;
  vornsys::StartupHooks hooks;
  hooks.beforeMainWindow = [&frame] { frame = std::make_unique<FirstFrame>(); };
  hooks.onShown = [&frame](vornsys::MainWindow& window) { frame->watch(window); };
  const int code = vornsys::RunApplication(count, arguments.data(), hooks);
  frame.reset();
  return code;
}

// ---- parent side -----------------------------------------------------------------------

struct Run {
  double toFrame = 0;  // seconds from the start of the process to the first frame
  double toEnd = 0;    // seconds from the close to the end of the process
  int page = -1;
  bool ok = false;
};

Run StartOnce(const std::vector<std::string>& arguments) {
  std::vector<std::string> all{self, "--bench-child", "start"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const long long startedAt = NowNanoseconds();
  const ChildResult result = vornsys::testing::RunChild(self, all, {}, "", std::chrono::seconds(120));
  const long long endedAt = NowNanoseconds();
  Run run;
  const std::string painted = OutputValue(result.out, "paintedAt");
  const std::string closed = OutputValue(result.out, "closeAt");
  if (!result.exited || result.exitCode != 0 || painted.empty() || closed.empty()) {
    std::fprintf(stderr, "start-up run failed:\n%s\n%s\n", result.out.c_str(), result.err.c_str());
    return run;
  }
  run.toFrame = (std::stoll(painted) - startedAt) * 1e-9;
  run.toEnd = (endedAt - std::stoll(closed)) * 1e-9;
  run.page = std::stoi(OutputValue(result.out, "page"));
  run.ok = true;
  return run;
}

void ToStartPage(benchmark::State& state) {
  for (auto _ : state) {
    const Run run = StartOnce({});
    if (!run.ok) {
      state.SkipWithError("the application did not start");
      break;
    }
    state.SetIterationTime(run.toFrame);
    state.counters["page"] = run.page;
  }
}

void ToVenuePage(benchmark::State& state) {
  for (auto _ : state) {
    const Run run = StartOnce({referenceProject});
    if (!run.ok) {
      state.SkipWithError("the application did not start");
      break;
    }
    state.SetIterationTime(run.toFrame);
    state.counters["page"] = run.page;
  }
}

void CloseToProcessEnd(benchmark::State& state) {
  for (auto _ : state) {
    const Run run = StartOnce({});
    if (!run.ok) {
      state.SkipWithError("the application did not start");
      break;
    }
    state.SetIterationTime(run.toEnd);
  }
}

// Targets on the CI machine (medians): 2.0 s to the start page, 3.0 s to the VENUE page
// of the reference project, 1.0 s from close to process end.
BENCHMARK(ToStartPage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(ToVenuePage)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(CloseToProcessEnd)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// A data folder of our own with the generated archive, and the reference project in it;
// the folder goes with the benchmark's end.
bool PrepareFolders(QTemporaryDir const& root) {
  if (!root.isValid()) return false;
  const QString base = root.path();
  for (const char* name : {"data", "config", "runtime"}) QDir().mkpath(base + "/" + name);
  QFile::setPermissions(base + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("XDG_DATA_HOME", (base + "/data").toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (base + "/config").toLocal8Bit().constData(), 1);
  setenv("XDG_RUNTIME_DIR", (base + "/runtime").toLocal8Bit().constData(), 1);
  const QString speakers = base + "/data/Vorn/Kestova/Loudspeakers";
  QDir().mkpath(speakers);
  if (!QFile::copy(VORN_GENERATED_ARCHIVE, speakers + "/LN24VT.vlf")) return false;
  referenceProject = (base + "/reference.kv").toStdString();
  const ChildResult written = vornsys::testing::RunChild(
      self, {self, "--bench-child", "write-reference", referenceProject}, {}, "", std::chrono::seconds(120));
  if (!written.exited || written.exitCode != 0) {
    std::fprintf(stderr, "the reference project could not be written:\n%s\n", written.err.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  char exe[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  self = length > 0 ? std::string(exe, static_cast<std::size_t>(length)) : std::string(argv[0]);
  if (argc > 2 && std::string(argv[1]) == "--bench-child") return RunAsChild(argc, argv);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "No display: run it under an X server, e.g. xvfb-run -a %s\n", argv[0]);
    return 1;
  }
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  const QTemporaryDir root(QDir::tempPath() + "/vorn-bench-startup-XXXXXX");
  if (!PrepareFolders(root)) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The test-automation interface's SPL-map dump of one 300 x 300 m surface at 0.5 m
// (601 x 601 = 361,201 points), offscreen. Figures per run:
//   SplMapDump:        getSplMap as the tool calls it (one text streamed from the result).
//   SplMapAsDocument:  the same content built as one JSON document with an object per
//                      point, the way the dump used to be written; the ratio of the two
//                      is the figure to compare across machines.
// Counters: ms per dump, points, text_mb (size of the answer), peak_extra_mb (the highest
// resident memory during the dump above what was resident before it; Linux only, -1
// where the kernel cannot reset the high-water mark).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/math/DataSet.h"
#include "bench/views/SyntheticDataSet.h"
#include "src/VornApp.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"
#include "testing/SquishCommandProcessor.h"
#include "tests/testing/MainWindow.h"

namespace {

using namespace vornsys;
using Clock = std::chrono::steady_clock;

Node::Ptr Root() { return ProjectDefinition::instance()->venue()->rootNode(); }

// Resident and peak resident memory in bytes, from the kernel's process status.
std::size_t StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stoull(line.substr(std::strlen(key))) * 1024;
  }
  return 0;
}

// Lowers the peak mark to the present resident size; false where the kernel cannot.
bool ResetPeak() {
  malloc_trim(0);
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return bool(clear);
}

// One surface with its grid of points and a result for every point, below a main
// window whose processor the tool would call.
struct Scene {
  Scene() {
    ProjectDefinition::instance()->projectSettings()->clear();
    ProjectDefinition::instance()->projectSettings()->setSplResolution(0.5);
    adapter = std::make_unique<SplAdapter>(&panel);
    processor = new SquishCommandProcessor(&window);
    processor->setSplAdapter(adapter.get());
    auto floor = Node::Create<QuadNode>("Floor", math::Vec3(0, 300, 0), math::Vec3(300, 300, 0),
                                        math::Vec3(300, 0, 0), math::Vec3(0, 0, 0), QColor(90, 90, 90), 1.2, 0.0);
    Root()->AddChild(floor);
    adapter->VenueChanged(Added, floor);
    for (;;) {
      adapter->ProcessFieldMessages();
      const auto& pairings = adapter->pairings();
      if (std::all_of(pairings.begin(), pairings.end(), [](const auto& p) { return p.pendingTesselations == 0; }))
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    while (adapter->audioMessenger()->GetFieldMessage()) {
    }
    chunk = adapter->pairings().front().chunk;
    auto result = std::make_shared<acoustics::FieldPointsData>();
    std::lock_guard<std::recursive_timed_mutex> lock(chunk->mutex);
    *result = chunk->fieldPoints;
    result->setDataSet(std::make_shared<bench::SyntheticDataSet>(result->getNumPoints()));
    chunk->currentResult = result;
    points = result->getNumPoints();
  }
  ~Scene() {
    adapter.reset();
    while (!Root()->children().empty()) Root()->RemoveChildAt(0);
  }

  MainWindow window;
  SplPropertiesControl panel;
  std::unique_ptr<SplAdapter> adapter;
  SquishCommandProcessor* processor = nullptr;
  std::shared_ptr<field::FieldChunk> chunk;
  std::size_t points = 0;
};

// The dump as one document with an object per point (the former way of writing it).
QString DumpAsDocument(const field::FieldChunk& chunk) {
  const auto& result = chunk.currentResult;
  std::vector<std::pair<unsigned long long, double>> levels;
  result->getDataSet()->GetSPL(levels, acoustics::ThirdOctave, 1000.0);
  QJsonArray points;
  for (std::size_t i = 0; i < std::min<std::size_t>(result->getNumPoints(), levels.size()); ++i) {
    const acoustics::FieldPoint p = result->getPoint(i);
    points.append(QJsonObject{{"x", p.x}, {"y", p.y}, {"z", p.z}, {"spl", levels[i].second}});
  }
  const QJsonObject pairing{
      {"type", "Surface"}, {"destination", "plan"}, {"name", "Floor"}, {"freq", 1000.0}, {"points", points}};
  const QJsonObject top{{"pairings", QJsonArray{pairing}}};
  return QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact));
}

template <typename Dump>
void Measure(benchmark::State& state, Scene& scene, Dump dump) {
  double totalMs = 0, peakExtra = 0, textBytes = 0;
  bool peakKnown = true;
  for (auto _ : state) {
    peakKnown = ResetPeak() && peakKnown;
    const std::size_t before = StatusBytes("VmRSS:");
    const auto t0 = Clock::now();
    const QString text = dump();
    const auto t1 = Clock::now();
    const std::size_t peak = StatusBytes("VmHWM:");
    textBytes = double(text.size()) * 2;
    benchmark::DoNotOptimize(text.constData());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    totalMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    peakExtra = std::max(peakExtra, peak > before ? double(peak - before) : 0.0);
  }
  state.counters["ms"] = totalMs / double(state.iterations());
  state.counters["points"] = double(scene.points);
  state.counters["text_mb"] = textBytes / 1e6;
  state.counters["peak_extra_mb"] = peakKnown ? peakExtra / 1e6 : -1.0;
}

void BM_SplMapDump(benchmark::State& state) {
  Scene scene;
  Measure(state, scene, [&] { return scene.processor->getSplMap(); });
}
BENCHMARK(BM_SplMapDump)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SplMapAsDocument(benchmark::State& state) {
  Scene scene;
  Measure(state, scene, [&] { return DumpAsDocument(*scene.chunk); });
}
BENCHMARK(BM_SplMapAsDocument)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
    const QString path = home.path() + "/" + name;
    QDir().mkpath(path);
    setenv(name, path.toUtf8().constData(), 1);
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  VornApp::CreateAppInstance(argc, argv);
  VornApp::setOrganizationName("Vorn");
  VornApp::setApplicationName("Kestova");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VornApp::Get()->OnExitAppInstance();
  return 0;
}

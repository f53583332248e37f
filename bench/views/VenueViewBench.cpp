// The venue view drawing SPL maps, under an X server (run it with xvfb-run and
// LIBGL_ALWAYS_SOFTWARE=1 for the software renderer CI uses). Sizes: 100,000 points, and
// 360,000 points (about 300 x 300 m at 0.5 m).
//   SetData:    coding the samples and building the colour map (CPU only).
//   FirstFrame: the frame after new data: triangles, tile textures, colour map upload,
//               vertex upload and drawing.
//   NewLevelsFrame: new levels on the same mesh, then a frame (tile textures and colour
//               map made again): what each new set of results costs.
//   Frame:      a frame with nothing changed (every geometry is uploaded again).
//   IdlePoll:   the 20 ms poll of a view with nothing changed; "frames" must stay 0.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "src/views/Render/FieldEntity.h"
#include "src/views/Render/VenueView3D.h"

namespace {

using vornsys::math::Vec3;
using vornsys::view::FieldEntity;
using vornsys::view::VenueView3D;

class CountingView : public VenueView3D {
 public:
  int frames = 0;

 protected:
  void paintGL() override {
    ++frames;
    VenueView3D::paintGL();
  }
};

struct FieldData {
  std::vector<Vec3> vertices;
  std::vector<FieldEntity::Triangle> triangles;
  std::vector<int> columns, rows;
  std::vector<double> levels;
  int width = 0, height = 0;
};

// A width x height grid 0.5 m apart, centred on the origin, with a smooth level pattern.
const FieldData& Data(int width, int height) {
  static std::map<std::pair<int, int>, FieldData> cache;
  FieldData& d = cache[{width, height}];
  if (d.width) return d;
  d.width = width;
  d.height = height;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const double x = (c - width / 2) * 0.5, y = (r - height / 2) * 0.5;
      d.vertices.emplace_back(x, y, 0.0);
      d.columns.push_back(c);
      d.rows.push_back(r);
      d.levels.push_back(90.0 + 20.0 * std::sin(x * 0.05) * std::cos(y * 0.07));
      const int p = r * width + c;
      if (r + 1 < height && c + 1 < width) {
        d.triangles.push_back({p, p + 1, p + width});
        d.triangles.push_back({p + 1, p + width + 1, p + width});
      }
    }
  }
  return d;
}

QColor Colour(double level) { return QColor::fromHsvF(std::clamp((level - 60.0) / 70.0, 0.0, 1.0) * 0.8, 1, 1); }

std::shared_ptr<FieldEntity> MakeField(const FieldData& d) {
  auto field = std::make_shared<FieldEntity>("FieldEntity for bench");
  field->SetMesh(d.vertices, d.triangles, d.columns, d.rows, d.width, d.height);
  field->SetSplValues(d.levels, 60.0, 130.0, Colour);
  return field;
}

CountingView* view = nullptr;

// One frame, drawn now: grabbing the frame buffer paints it first (and reads back the
// 1200 x 900 pixels, a small part of the cost).
void DrawFrame() {
  const QImage frame = view->grabFramebuffer();
  benchmark::DoNotOptimize(frame.constBits());
}

void Drop(std::shared_ptr<FieldEntity>& field) {
  view->removeEntity(field);
  view->makeCurrent();  // its buffers and textures belong to the view's context
  field.reset();
  view->doneCurrent();
}

void BM_SetData(benchmark::State& state) {
  const FieldData& d = Data(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    auto field = MakeField(d);
    benchmark::DoNotOptimize(field.get());
  }
  state.counters["points"] = double(d.vertices.size());
}

void BM_FirstFrame(benchmark::State& state) {
  const FieldData& d = Data(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    auto field = MakeField(d);
    view->addEntity(field);
    state.ResumeTiming();
    DrawFrame();
    state.PauseTiming();
    Drop(field);
    state.ResumeTiming();
  }
  state.counters["points"] = double(d.vertices.size());
}

void BM_NewLevelsFrame(benchmark::State& state) {
  const FieldData& d = Data(int(state.range(0)), int(state.range(1)));
  auto field = MakeField(d);
  view->addEntity(field);
  DrawFrame();
  for (auto _ : state) {
    field->SetSplValues(d.levels, 60.0, 130.0, Colour);
    DrawFrame();
  }
  state.counters["points"] = double(d.vertices.size());
  Drop(field);
}

void BM_Frame(benchmark::State& state) {
  const FieldData& d = Data(int(state.range(0)), int(state.range(1)));
  auto field = MakeField(d);
  view->addEntity(field);
  DrawFrame();
  const int before = view->frames;
  for (auto _ : state) DrawFrame();
  state.counters["points"] = double(d.vertices.size());
  state.counters["frames/iteration"] = double(view->frames - before) / double(state.iterations());
  Drop(field);
}

void BM_IdlePoll(benchmark::State& state) {
  const FieldData& d = Data(400, 250);
  auto field = MakeField(d);
  view->addEntity(field);
  if (!QTest::qWaitFor([] { return view->frames > 0 && !view->isRedrawNeeded(); }, 10000)) {
    state.SkipWithError("the view never drew its first frame");
    return;
  }
  const int before = view->frames;
  for (auto _ : state) {
    view->doRedrawIfNeeded();
    QCoreApplication::processEvents();
  }
  state.counters["frames"] = double(view->frames - before);
  Drop(field);
}

BENCHMARK(BM_SetData)->Args({400, 250})->Args({600, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame)->Args({400, 250})->Args({600, 600})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewLevelsFrame)->Args({400, 250})->Args({600, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Args({400, 250})->Args({600, 600})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdlePoll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CountingView widget;
  view = &widget;
  widget.setFixedSize(1200, 900);
  // The whole 300 m map in view.
  widget.camera().lookFrom({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 5000.0);
  widget.viewport().setPixelsPerMeter(2.8);
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget) || !widget.context() || !widget.context()->isValid()) {
    fprintf(stderr, "No GL view: run under an X server (xvfb-run -a -s \"-screen 0 1600x1000x24\").\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

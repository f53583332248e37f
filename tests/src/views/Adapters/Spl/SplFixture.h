#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acoustics/engine/CalcListener.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "acoustics/math/DataSet.h"
#include "src/VornApp.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/Field/AudioEngineHandler.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/SPLVerticalRangeSliderWidget.h"
#include "src/views/Render/FieldEntity.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"
#include "tests/support/ProjectVenue.h"

namespace vornsys::testing {

using field::FieldChunk;
using field::FieldMessage;

// Levels chosen by the test, as the engine would return them; the octave levels are
// raised by the octave offset, so a map or fit that uses another band's levels shows.
class FixedDataSet : public acoustics::DataSet {
 public:
  explicit FixedDataSet(std::vector<double> levels, double octaveOffset = 0.0)
      : levels_(std::move(levels)), octaveOffset_(octaveOffset) {}
  void GetSPL(std::vector<std::pair<unsigned long long, double>>& out, acoustics::Bandwidth band, double) override {
    out.clear();
    const double offset = band == acoustics::Octave ? octaveOffset_ : 0.0;
    for (std::size_t k = 0; k < levels_.size(); ++k) out.emplace_back(k, levels_[k] + offset);
    lastReader = std::this_thread::get_id();
    ++reads;
  }
  // Deliberately wrong, so a range taken from it instead of the levels read shows.
  void GetMinMax(double& min, double& max) override { min = max = 0.0; }
  // Written by whichever thread sums the levels, read by the test.
  std::atomic<int> reads{0};
  std::atomic<std::thread::id> lastReader{};

 private:
  std::vector<double> levels_;
  double octaveOffset_;
};

// Records the field-point sets the engine computes in calculations that start after the
// listener is added. A calculation already running then works on the points it collected
// at its own start, which may include maps removed since.
struct RecordingListener : acoustics::CalcListener {
  void OnCalcStart() override {
    std::lock_guard<std::mutex> lock(mutex);
    started = true;
  }
  void OnCalcEnd(bool cancelled) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (started && !cancelled) ended = true;
  }
  void OnData(std::uint64_t id) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (started) ids.push_back(id);
  }
  std::vector<std::uint64_t> Ids() {
    std::lock_guard<std::mutex> lock(mutex);
    return ids;
  }
  // Whether such a calculation ran to its end: every result of it has been handed out.
  bool Ended() {
    std::lock_guard<std::mutex> lock(mutex);
    return ended;
  }
  std::mutex mutex;
  bool started = false;
  bool ended = false;
  std::vector<std::uint64_t> ids;
};

// One SPL adapter with the real panel and colour bar, over the current project's venue.
// The plane provider stands in for the loudspeaker page: a 40 m x 10 m vertical plane
// through the array along its rotation, from 5 m behind it to 35 m in front; the default
// plane lies along x through the origin. EntityUpdate is recorded (and a test may add
// views). The engine handler is started on the adapter's exchange only when a test asks.
class SplAdapterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VornApp::Get());
    ASSERT_TRUE(VornApp::Get()->RecreateEngine());
    Settings()->clear();
    Settings()->setSplResolution(1.0);
    bar_.setMinimum(36);
    bar_.setMaximum(132);
    panel_.setColorWidget(&bar_);
    adapter_ = std::make_unique<SplAdapter>(&panel_);
    panel_.setPropertyEventListener(adapter_.get());
    adapter_->medialPlaneProvider_ = [](const std::shared_ptr<LoudspeakerClusterNode>& array) {
      return Plane(array);
    };
    QObject::connect(adapter_.get(), &SplAdapter::EntityUpdate,
                     [this](bool side, bool add, view::EntityPtr entity) { OnEntityUpdate(side, add, entity); });
  }

  void TearDown() override {
    if (handler_) handler_->StopAndDetach();
    adapter_.reset();
    ClearVenue();
  }

  virtual void OnEntityUpdate(bool side, bool add, const view::EntityPtr& entity) {
    updates_.push_back({side, add, entity});
  }

  // The engine side: the application's handler, fed from this adapter's exchange.
  void StartHandler() {
    handler_ = VornApp::Get()->engineHandler();
    ASSERT_TRUE(handler_);
    handler_->setPassInterval(std::chrono::milliseconds(5));
    handler_->Start(adapter_->audioMessenger());
    adapter_->setEngineHandler(handler_);
  }

  static ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }
  static std::shared_ptr<acoustics::IVornAcoustics> Engine() { return VornApp::Get()->engine(); }

  static SplAdapter::QuadPoints Plane(const std::shared_ptr<LoudspeakerClusterNode>& array) {
    math::Vec3 at(0, 0, 0);
    double yaw = 0.0;
    if (array) {
      at = array->transform().TransformPoint(math::Vec3());
      yaw = array->zRotation();
    }
    const math::Vec3 along(std::cos(yaw), std::sin(yaw), 0.0);
    const math::Vec3 back = at - along * 5.0, front = at + along * 35.0;
    const math::Vec3 up(0, 0, 10);
    return {{math::Vec3(back.x, back.y, 0), math::Vec3(front.x, front.y, 0), math::Vec3(front.x, front.y, 0) + up,
             math::Vec3(back.x, back.y, 0) + up}};
  }

  // A column of `modules` LN24VT modules with `beams` beams facing +x, hung 4 m above the
  // origin (so that no floor stands between it and the listeners).
  static std::shared_ptr<BeamSpeakerClusterNode> MakeArray(int modules, unsigned beams,
                                                           const std::string& name = "Array") {
    auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
    array->setName(name);
    for (int i = 0; i < modules; ++i) array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
    while (array->numBeams() < beams) array->setNumBeams(beams);
    math::Mat4 hung;
    hung[11] = 4.0;
    array->setTransform(hung);
    return array;
  }

  // A horizontal surface from (x0, y0) to (x0 + width, y0 + depth) at floor height, with
  // listeners 1.2 m above it.
  static std::shared_ptr<QuadNode> MakeFloor(const std::string& name, double x0, double y0, double width,
                                             double depth) {
    return Node::Create<QuadNode>(name, math::Vec3(x0, y0 + depth, 0), math::Vec3(x0 + width, y0 + depth, 0),
                                  math::Vec3(x0 + width, y0, 0), math::Vec3(x0, y0, 0), QColor(90, 90, 90), 1.2, 0.0);
  }

  template <typename T>
  std::shared_ptr<T> AddToVenue(std::shared_ptr<T> node) {
    Root()->AddChild(node);
    adapter_->VenueChanged(Added, node);
    return node;
  }

  const SplAdapter::Pairing* PairingOf(const std::shared_ptr<Node>& node) const {
    for (const auto& pairing : adapter_->pairings()) {
      if (pairing.node == node) return &pairing;
    }
    return nullptr;
  }
  const SplAdapter::Pairing* SharedPlane() const {
    for (const auto& pairing : adapter_->pairings()) {
      if (!pairing.node && pairing.chunk == adapter_->sideSplPlaneChunk()) return &pairing;
    }
    return nullptr;
  }

  // Spins the event loop (the adapter's 50 ms ticks run) until the condition holds.
  static bool WaitFor(const std::function<bool()>& condition, int milliseconds = 60000) {
    return QTest::qWaitFor(condition, milliseconds);
  }

  // Ticks until no pairing waits for levels being summed on the adapter's worker.
  bool LevelsSettled() {
    return WaitFor([&] {
      adapter_->ProcessFieldMessages();
      for (const auto& pairing : adapter_->pairings()) {
        if (pairing.requestedLevels.result) return false;
      }
      return true;
    });
  }

  static bool MapShown(const SplAdapter::Pairing* pairing) {
    return pairing && pairing->entity && pairing->entity->visible() && !pairing->entity->vertices().empty();
  }

  struct Update {
    bool side;
    bool add;
    view::EntityPtr entity;
  };

  SPLVerticalRangeSliderWidget bar_;
  SplPropertiesControl panel_;
  std::unique_ptr<SplAdapter> adapter_;
  std::shared_ptr<field::AudioEngineHandler> handler_;
  std::vector<Update> updates_;
};

}  // namespace vornsys::testing

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "acoustics/engine/FieldPoints.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "acoustics/math/DataSet.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/EngineHost.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/QuadNode.h"
#include "src/data/UniqueId.h"
#include "src/data/Venue.h"

namespace vornsys::testing {

// The engine host the test program's main makes (SceneTestMain.cpp); the project's
// venue has it too.
std::shared_ptr<EngineHost> SceneEngineHost();

// A fresh engine and an empty venue on the test host for every test.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Host());
    ASSERT_TRUE(Host()->RecreateEngine());
    venue_.setEngineHost(Host());
  }
  void TearDown() override {
    auto root = venue_.rootNode();
    while (!root->children().empty()) root->RemoveChildAt(0);
  }

  static std::shared_ptr<EngineHost> Host() { return SceneEngineHost(); }
  static std::shared_ptr<acoustics::IVornAcoustics> Engine() { return Host()->engine(); }

  // A column of `modules` LN24VT modules with `beams` beams, at the origin facing +x.
  static std::shared_ptr<BeamSpeakerClusterNode> MakeArray(int modules, unsigned beams) {
    auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
    array->setName("Array");
    for (int i = 0; i < modules; ++i) array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
    while (array->numBeams() < beams) array->setNumBeams(beams);
    return array;
  }

  static std::shared_ptr<QuadNode> MakeWall(double x) {
    // A 40 m x 40 m wall across the x axis.
    return Node::Create<QuadNode>("Wall", math::Vec3(x, -20, -20), math::Vec3(x, 20, -20), math::Vec3(x, 20, 20),
                                  math::Vec3(x, -20, 20), QColor(10, 20, 30, 255), 1.2, 0.0);
  }

  // Level in dB SPL over all bands at one point, from a calculation run to its end; no
  // value when the engine computed nothing for the point.
  static std::optional<double> LevelAt(const math::Vec3& p) {
    auto engine = Engine();
    const std::uint64_t id = UniqueId::Generate();
    auto points = std::make_shared<acoustics::FieldPoints>();
    points->addPoint(acoustics::FieldPoint{p.x, p.y, p.z, 1});
    engine->AddFieldPoints(id, points);
    engine->Calculate(true);
    auto data = engine->GetData(id);
    engine->RemoveFieldPoints(id);
    if (!data) return std::nullopt;
    std::lock_guard<std::recursive_timed_mutex> lock(data->getDataLock());
    auto set = data->getDataSet();
    if (!set) return std::nullopt;
    std::vector<std::pair<unsigned long long, double>> levels;
    set->GetSPL(levels, acoustics::AllBands, 0.0);
    if (levels.size() != 1) return std::nullopt;
    return levels[0].second;
  }

  Venue venue_;
};

}  // namespace vornsys::testing

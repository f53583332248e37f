// A loaded array sounds in the engine exactly as it does after an edit on the page and its
// undo: the load path and the edit path leave the cluster and its beams in the same state.
#include <QTemporaryDir>
#include <optional>
#include <string>

#include "acoustics/beam/BeamSteer.h"
#include "acoustics/engine/FieldPoints.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "acoustics/math/DataSet.h"
#include "src/VornApp.h"
#include "src/data/UniqueId.h"
#include "tests/src/views/Adapters/Speaker/SpeakerFixture.h"

namespace vornsys::testing {
namespace {

// Listeners in front of, beside and level with a column hung 4 m up at the origin.
const std::vector<Vec3> kListeners = {Vec3(2, 0, 4), Vec3(8, 0, 1.2), Vec3(15, 4, 1.2), Vec3(25, -6, 1.2)};

// The levels (dB SPL over all bands) the engine computes now at the listeners.
std::vector<double> EngineLevels() {
  auto engine = VornApp::Get()->engine();
  const std::uint64_t id = UniqueId::Generate();
  auto points = std::make_shared<acoustics::FieldPoints>();
  for (Vec3 const& p : kListeners) points->addPoint(acoustics::FieldPoint{p.x, p.y, p.z, 1});
  engine->AddFieldPoints(id, points);
  engine->Calculate(true);
  auto data = engine->GetData(id);
  engine->RemoveFieldPoints(id);
  std::vector<double> levels;
  if (!data) return levels;
  std::lock_guard<std::recursive_timed_mutex> lock(data->getDataLock());
  if (auto set = data->getDataSet()) {
    std::vector<std::pair<unsigned long long, double>> values;
    set->GetSPL(values, acoustics::AllBands, 0.0);
    for (auto const& value : values) levels.push_back(value.second);
  }
  return levels;
}

class SpeakerLoadLevels : public SpeakerFixture {
 protected:
  // Saves the venue, clears it and loads it back as the main window does; the loaded array.
  ArrayPtr SaveAndLoad(QString const& path) {
    EXPECT_TRUE(ProjectDefinition::instance()->Save(path));
    page_->Clean(true);
    ClearVenue();
    EXPECT_TRUE(ProjectDefinition::instance()->Load(path));
    page_->LoadVenue();
    auto const& loaded = Root()->children();
    return loaded.size() == 1 ? std::dynamic_pointer_cast<BeamSpeakerClusterNode>(loaded.front()) : nullptr;
  }
};

TEST_F(SpeakerLoadLevels, ALoadedArraySoundsAsItDoesAfterAnEditAndItsUndo) {
  using Algorithm = acoustics::BeamSteer::BeamAlgorithm;
  const std::pair<Algorithm, const char*> algorithms[] = {{acoustics::BeamSteer::SymmetricGainDelay, "steer/spread"},
                                                          {acoustics::BeamSteer::AsymmetricDelay, "flat floor"},
                                                          {acoustics::BeamSteer::AsymmetricSpiral, "raked floor"}};
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The levels below are those of one array: no other may sound, not even one made and
  // never placed in the venue.
  ASSERT_TRUE(EngineLevels().empty()) << "the engine hears an array the empty venue does not hold";
  for (int modules = 1; modules <= 3; ++modules) {
    for (unsigned beams = 1; beams <= 2; ++beams) {
      for (auto const& [algorithm, shape] : algorithms) {
        const std::string where = std::to_string(modules) + " modules, " + std::to_string(beams) + " beams, " + shape;
        SCOPED_TRACE(where);
        ClearVenue();
        Stack()->clear();
        ArrayPtr made = AddArray(Vec3(0, 0, 4), modules, beams);
        ASSERT_TRUE(made);
        ASSERT_EQ(made->numBeams(), beams);
        for (unsigned b = 0; b < beams; ++b) made->setAlgorithm(b, algorithm);
        if (beams == 2) made->setBottomFrontValues(1, 12.0, -0.25);
        // At its maximum gain the two beams of a column share the headroom (the multi-beam
        // cap), which a load must rebuild as an edit does.
        Select({made});
        page_->SetMaxGainOnSelected();

        ArrayPtr array = SaveAndLoad(folder.filePath("array.kv"));
        ASSERT_TRUE(array);
        const std::vector<double> loaded = EngineLevels();
        ASSERT_EQ(loaded.size(), kListeners.size());

        Select({array});
        // Each beam's gain, and the array's gain, edited on the page and undone.
        std::vector<std::pair<QString, double>> edits;
        for (unsigned b = 0; b < beams; ++b) edits.emplace_back(b == 0 ? "Beam_MainGain1" : "Beam_MainGain2", -1.0);
        edits.emplace_back("Cluster_Gain", array->clusterGain() - 20.0);
        for (auto const& [field, value] : edits) {
          Stack()->clear();
          Edit(array, field, value);
          ASSERT_EQ(Stack()->count(), 1) << field.toStdString();
          const std::vector<double> edited = EngineLevels();
          ASSERT_EQ(edited.size(), kListeners.size());
          if (field == "Cluster_Gain") {
            // The edit reaches the engine. (A beam's gain need not change the levels of an array
            // held at its maximum: two beams then share the headroom whatever their gains. And
            // 20 dB less array gain lifts that sharing, so the levels fall by less.)
            for (std::size_t k = 0; k < edited.size(); ++k) EXPECT_LT(edited[k], loaded[k] - 1.0) << "listener " << k;
          }
          Stack()->undo();
          const std::vector<double> undone = EngineLevels();
          ASSERT_EQ(undone.size(), kListeners.size());
          for (std::size_t k = 0; k < undone.size(); ++k) {
            EXPECT_NEAR(undone[k], loaded[k], 0.01) << field.toStdString() << ", listener " << k;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vornsys::testing

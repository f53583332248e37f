// getSplMap: every map of the SPL adapter with its levels per field point, read while the
// tessellation worker and the engine's threads replace what the maps hold.
#include <QJsonArray>
#include <QJsonValue>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "acoustics/math/DataSetImpl.h"
#include "testing/SquishCommandProcessor.h"
#include "tests/src/views/Adapters/Spl/SplFixture.h"
#include "tests/testing/MainWindow.h"
#include "tests/testing/ProcessorFixture.h"

namespace vornsys::testing {
namespace {

// Levels that tell the band mode and frequency they were asked for, one per point up to
// a chosen count: point k of band mode m at f Hz reads 60 + k / 4 + m + f / 1000.
class TellingDataSet : public acoustics::DataSet {
 public:
  explicit TellingDataSet(std::size_t count) : count_(count) {}
  void GetSPL(std::vector<std::pair<unsigned long long, double>>& out, acoustics::Bandwidth bandwidth,
              double frequency) override {
    out.clear();
    if (bandwidth == acoustics::SixthOctave) return;  // a band model with no levels here
    for (std::size_t k = 0; k < count_; ++k) out.emplace_back(k, Level(k, bandwidth, frequency));
  }
  void GetMinMax(double& min, double& max) override { min = max = 0.0; }
  static double Level(std::size_t k, int bandwidth, double frequency) {
    return 60.0 + double(k) / 4.0 + bandwidth + frequency / 1000.0;
  }

 private:
  std::size_t count_;
};

// A data set as the engine leaves it for a chunk's points: point k holds the power
// (k + 1) 1e-6 Pa^2 in every third-octave band.
double EvenPower(std::size_t k) { return 1e-6 * double(k + 1); }

std::shared_ptr<acoustics::DataSetImpl> EvenBands(const FieldChunk& chunk) {
  std::vector<acoustics::FieldPoint> points;
  chunk.fieldPoints.getPoints(0, chunk.fieldPoints.getNumPoints(), points);
  acoustics::DataSetImpl::PointArrivals arrivals;
  for (std::size_t k = 0; k < points.size(); ++k) {
    using CB = acoustics::CepstralBasis;
    CB response(acoustics::MemoryBlock<double>(28, std::sqrt(EvenPower(k))), acoustics::MemoryBlock<double>(28, 0.01),
                CB::GainMagnitude, CB::TimeDelay);
    arrivals.emplace_back(points[k].id, std::vector<acoustics::Arrival>{acoustics::Arrival(
                                            math::Vector3T<double>(), math::Vector3T<double>(), response)});
  }
  auto data = std::make_shared<acoustics::DataSetImpl>();
  const std::atomic<bool> never{false};
  data->sumArrivalData(arrivals, 0, arrivals.size(), never, 1);
  return data;
}

// The level of point k of EvenBands: one band of it, or the three of an octave (none of
// the octaves asked for lies at the edge of the band list).
double EvenLevel(std::size_t k, SplTypes::Mode mode) {
  const double bands = mode == SplTypes::Octave ? 3.0 : 1.0;
  return 10.0 * std::log10(bands * EvenPower(k) / 4e-10);
}

class SplMapDumpTest : public SplAdapterFixture {
 protected:
  void SetUp() override {
    SplAdapterFixture::SetUp();
    ProjectDefinition::instance();
    window_ = std::make_unique<MainWindow>();
    processor_ = new SquishCommandProcessor(window_.get());
    processor_->setSplAdapter(adapter_.get());
  }

  void TearDown() override {
    window_.reset();
    SplAdapterFixture::TearDown();
  }

  bool TesselationsDone() const {
    return std::all_of(adapter_->pairings().begin(), adapter_->pairings().end(),
                       [](const SplAdapter::Pairing& p) { return p.pendingTesselations == 0; });
  }

  // A result for the chunk's present points with the given data set, made current.
  static void GiveResult(const std::shared_ptr<FieldChunk>& chunk, std::shared_ptr<acoustics::DataSet> data) {
    auto result = std::make_shared<acoustics::FieldPointsData>();
    std::lock_guard<std::recursive_timed_mutex> lock(chunk->mutex);
    *result = chunk->fieldPoints;
    result->setDataSet(std::move(data));
    chunk->currentResult = result;
  }

  // The dumped pairings; a text that is not the documented shape fails the test.
  QJsonArray Pairings() {
    const QString text = processor_->getSplMap();
    const QJsonObject object = JsonAnswer(text);
    EXPECT_EQ(object.keys(), QStringList{"pairings"});
    // Streamed, but in the very form Qt's writer gives for the same content.
    EXPECT_EQ(text, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    return object.value("pairings").toArray();
  }

  static QJsonObject Named(const QJsonArray& pairings, const QString& name) {
    for (const QJsonValue& pairing : pairings) {
      if (pairing.toObject().value("name").toString() == name) return pairing.toObject();
    }
    return {};
  }

  std::unique_ptr<MainWindow> window_;
  SquishCommandProcessor* processor_ = nullptr;
};

TEST_F(SplMapDumpTest, WithoutTheApplicationsMainWindowTheAnswerIsEmpty) {
  window_.reset();
  SquishCommandProcessor orphan;
  orphan.setSplAdapter(adapter_.get());
  EXPECT_TRUE(orphan.getSplMap().isEmpty());
  QMainWindow other;  // a main window of another class
  EXPECT_TRUE(orphan.getSplMap().isEmpty());
}

TEST_F(SplMapDumpTest, WithoutAnAdapterTheAnswerIsTheError) {
  processor_->setSplAdapter(nullptr);
  EXPECT_EQ(processor_->getSplMap(), QStringLiteral("{\"error\":\"could not get pointer to SplAdapter\"}"));
  // An adapter below the main window is found there.
  auto* child = new SplAdapter(&panel_, window_.get());
  child->medialPlaneProvider_ = [](const std::shared_ptr<LoudspeakerClusterNode>& array) { return Plane(array); };
  EXPECT_EQ(processor_->getSplMap(), QStringLiteral("{\"pairings\":[]}"));
}

TEST_F(SplMapDumpTest, MapsWithoutResultsCarryNoPoints) {
  Settings()->setSplFrequencyCenter(2000.0);
  auto floor = AddToVenue(MakeFloor("Stalls", 2, -10, 10, 8));
  auto array = AddToVenue(MakeArray(1, 1, "Left column"));
  adapter_->EnsureSideSplPlaneAdded();
  ASSERT_TRUE(WaitFor([&] { return TesselationsDone(); }));

  const QJsonArray pairings = Pairings();
  ASSERT_EQ(std::size_t(pairings.size()), adapter_->pairings().size());
  const double frequency = Settings()->splFrequencyCenter();
  EXPECT_EQ(Named(pairings, "Stalls"),
            (QJsonObject{{"type", "Surface"}, {"destination", "plan"}, {"name", "Stalls"}, {"freq", frequency}}));
  EXPECT_EQ(
      Named(pairings, "Left column"),
      (QJsonObject{{"type", "Speaker"}, {"destination", "side"}, {"name", "Left column"}, {"freq", frequency}}));
  EXPECT_EQ(
      Named(pairings, "MedialPlane"),
      (QJsonObject{{"type", "Speaker"}, {"destination", "side"}, {"name", "MedialPlane"}, {"freq", frequency}}));
  // In the adapter's order.
  auto listed = adapter_->pairings().begin();
  for (const QJsonValue& pairing : pairings) {
    const auto& expected = *listed++;
    EXPECT_EQ(pairing.toObject().value("name").toString(),
              expected.node ? QString::fromStdString(expected.node->name()) : QStringLiteral("MedialPlane"));
  }
}

TEST_F(SplMapDumpTest, PointsAndLevelsAreMatchedByPositionForTheProjectsBandAndFrequency) {
  Settings()->setSplOctaveMode(SplTypes::ThirdOctave);
  Settings()->setSplFrequencyCenter(1000.0);
  auto floor = AddToVenue(MakeFloor("Stalls", 2, -10, 6, 4));  // 7 x 5 points at 1 m
  auto balcony = AddToVenue(MakeFloor("Balcony", 2, 10, 3, 2));
  ASSERT_TRUE(WaitFor([&] { return TesselationsDone(); }));
  const auto chunk = PairingOf(floor)->chunk;
  const std::size_t count = chunk->fieldPoints.getNumPoints();
  ASSERT_EQ(count, 35u);
  GiveResult(chunk, std::make_shared<TellingDataSet>(count));
  // Fewer levels than points: the points beyond them are left out.
  GiveResult(PairingOf(balcony)->chunk, std::make_shared<TellingDataSet>(5));

  for (auto [mode, frequency] : {std::pair{SplTypes::ThirdOctave, 1000.0}, std::pair{SplTypes::Octave, 250.0}}) {
    SCOPED_TRACE(frequency);
    Settings()->setSplOctaveMode(mode);
    Settings()->setSplFrequencyCenter(frequency);
    const QJsonArray pairings = Pairings();
    const QJsonObject stalls = Named(pairings, "Stalls");
    EXPECT_EQ(stalls.value("freq").toDouble(), frequency);
    const QJsonArray points = stalls.value("points").toArray();
    ASSERT_EQ(std::size_t(points.size()), count);
    for (std::size_t k = 0; k < count; ++k) {
      const QJsonObject point = points[int(k)].toObject();
      const acoustics::FieldPoint stored = chunk->fieldPoints.getPoint(k);
      EXPECT_EQ(point.value("x").toDouble(), stored.x);
      EXPECT_EQ(point.value("y").toDouble(), stored.y);
      EXPECT_EQ(point.value("z").toDouble(), stored.z);
      EXPECT_EQ(point.value("spl").toDouble(), TellingDataSet::Level(k, mode, frequency));
    }
    EXPECT_DOUBLE_EQ(points[0].toObject().value("z").toDouble(), 1.2) << "at the listeners' height";
    EXPECT_EQ(Named(pairings, "Balcony").value("points").toArray().size(), 5);
  }

  // A band model the data set has no levels for gives an empty list, not a missing one.
  Settings()->setSplOctaveMode(static_cast<SplTypes::Mode>(acoustics::SixthOctave));
  const QJsonObject stalls = Named(Pairings(), "Stalls");
  ASSERT_TRUE(stalls.contains("points"));
  EXPECT_TRUE(stalls.value("points").toArray().isEmpty());
}

// The dump used to read a map's current result without the map's lock while the
// tessellation worker reset it, and built one JSON object per point. Here it runs every
// 50 ms while the maps are tessellated again and again and the engine calculates them.
TEST_F(SplMapDumpTest, DumpsWhileEveryMapIsTessellatedAgainAndCalculated) {
  StartHandler();
  adapter_->SetAutoCalculate(true);
  auto array = AddToVenue(MakeArray(1, 1));
  auto floors = {AddToVenue(MakeFloor("Front", 2, -6, 8, 6)), AddToVenue(MakeFloor("Back", 2, 2, 8, 6))};
  adapter_->ChangeSpeakerSelection(array);

  int resolutionChanges = 0, dumps = 0, withPoints = 0;
  QTimer resolution;
  QObject::connect(&resolution, &QTimer::timeout, [&] {
    // A new resolution makes new maps; moving nothing re-tessellates the present ones.
    if (resolutionChanges % 2 == 0) {
      adapter_->SetSplDensity(resolutionChanges % 4 == 0 ? 0.5 : 1.0);
    } else {
      for (const auto& floor : floors) adapter_->VenueChanged(Changed, floor);
      adapter_->TesselateAllSpeakers();
    }
    ++resolutionChanges;
  });
  QTimer dump;
  QObject::connect(&dump, &QTimer::timeout, [&] {
    const QJsonArray pairings = Pairings();
    ++dumps;
    for (const QJsonValue& pairing : pairings) {
      if (!pairing.toObject().value("points").toArray().isEmpty()) ++withPoints;
    }
  });
  resolution.start(70);
  dump.start(50);
  EXPECT_TRUE(WaitFor([&] { return resolutionChanges >= 12 && dumps >= 24; }));
  resolution.stop();
  dump.stop();
  adapter_->SetSplDensity(0.5);  // whichever resolution the last change left

  // Once left alone, every map is calculated and dumped with its points.
  EXPECT_TRUE(WaitFor([&] {
    const QJsonArray pairings = Pairings();
    return !pairings.isEmpty() && std::all_of(pairings.begin(), pairings.end(), [](const QJsonValue& p) {
      return !p.toObject().value("points").toArray().isEmpty();
    });
  })) << processor_->getSplMap().left(400).toStdString();
  const QJsonArray pairings = Pairings();
  EXPECT_EQ(std::size_t(pairings.size()), adapter_->pairings().size());
  // The front floor at 0.5 m holds 17 x 13 points; every level is a level.
  const QJsonArray front = Named(pairings, "Front").value("points").toArray();
  EXPECT_EQ(front.size(), 17 * 13);
  for (const QJsonValue& point : front) {
    const double level = point.toObject().value("spl").toDouble(-1000);
    EXPECT_TRUE(level > 0 && level < 200) << level;
  }
}

// The adapter sums a map's result on its worker whenever the band or the frequency
// changes, and the dump sums the very same result on this thread. Each step asks the
// adapter for new levels and dumps at once, so the two summations of one result meet
// while the worker still works through what was asked.
TEST_F(SplMapDumpTest, DumpsWhileTheAdapterSumsTheSameResults) {
  const std::vector<std::shared_ptr<QuadNode>> floors = {AddToVenue(MakeFloor("Front", 2, -6, 8, 6)),
                                                         AddToVenue(MakeFloor("Back", 2, 2, 8, 6))};
  ASSERT_TRUE(WaitFor([&] { return TesselationsDone(); }));
  for (const auto& floor : floors) GiveResult(PairingOf(floor)->chunk, EvenBands(*PairingOf(floor)->chunk));

  const std::pair<SplTypes::Mode, double> steps[] = {{SplTypes::ThirdOctave, 250.0},
                                                     {SplTypes::Octave, 1000.0},
                                                     {SplTypes::ThirdOctave, 4000.0},
                                                     {SplTypes::Octave, 250.0}};
  SplTypes::Mode mode = SplTypes::ThirdOctave;
  for (int step = 0; step < 60; ++step) {
    const double frequency = steps[step % 4].second;
    mode = steps[step % 4].first;
    adapter_->SetOctaveMode(mode);
    adapter_->SetFrequencyCenter(frequency);
    const QJsonArray pairings = Pairings();
    for (const auto& floor : floors) {
      const QJsonArray points = Named(pairings, QString::fromStdString(floor->name())).value("points").toArray();
      ASSERT_EQ(std::size_t(points.size()), PairingOf(floor)->chunk->fieldPoints.getNumPoints());
      for (int k = 0; k < points.size(); ++k) {
        ASSERT_NEAR(points[k].toObject().value("spl").toDouble(), EvenLevel(k, mode), 1e-9)
            << floor->name() << " step " << step << " point " << k;
      }
    }
  }

  // The adapter's own summations, taken once the worker is through, are those of the
  // last band and frequency.
  ASSERT_TRUE(LevelsSettled());
  for (const auto& floor : floors) {
    const auto& levels = PairingOf(floor)->levelCache.levels;
    ASSERT_EQ(levels.size(), PairingOf(floor)->chunk->fieldPoints.getNumPoints());
    for (std::size_t k = 0; k < levels.size(); ++k) EXPECT_NEAR(levels[k], EvenLevel(k, mode), 1e-5) << k;
  }
}

}  // namespace
}  // namespace vornsys::testing

// Scene changes: which pairings the adapter keeps and what it tells the engine side, in
// order. The engine side is the test itself, reading the exchange's audio end.
#include <map>
#include <sstream>

#include "tests/src/views/Adapters/Spl/SplFixture.h"
#include "tests/support/ProjectVenue.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

// Turns what the adapter posts and keeps into short strings, so that each case can compare whole
// lists in order; chunkNames_ is filled before and during each drain, so messages about chunks
// that are already gone still read by name.
class SplSceneChangeTest : public SplAdapterFixture {
 protected:
  // Names for what messages carry: a chunk by its pairing ("shared plane" or the node's
  // name), a node by its name. Chunks of removed pairings keep the name they had.
  void NameChunks() {
    for (const auto& pairing : adapter_->pairings()) {
      // A pairing without a node is the shared plane. Entries are overwritten and never erased, so
      // the map only grows across the cases of one test.
      chunkNames_[pairing.chunk.get()] = pairing.node ? pairing.node->name() : "shared plane";
    }
  }

  std::string Describe(const FieldMessage& message) {
    static const std::map<int, std::string> kinds{{FieldMessage::AddChunks, "AddChunks"},
                                                  {FieldMessage::RemoveChunks, "RemoveChunks"},
                                                  {FieldMessage::ChunksUpdated, "ChunksUpdated"},
                                                  {FieldMessage::SpeakerAdded, "SpeakerAdded"},
                                                  {FieldMessage::SpeakerRemoved, "SpeakerRemoved"},
                                                  {FieldMessage::SpeakerChanged, "SpeakerChanged"},
                                                  {FieldMessage::MapShown, "MapShown"},
                                                  {FieldMessage::MapHidden, "MapHidden"},
                                                  {FieldMessage::Calculate, "Calculate"}};
    std::ostringstream text;
    // A kind missing from the table prints as its number. Chunk names, then node names, follow
    // with no separator, so adding array A gives "AddChunks(A)". A chunk never named prints as
    // nothing, because operator[] inserts an empty string.
    text << (kinds.count(message.kind) ? kinds.at(message.kind) : std::to_string(message.kind)) << "(";
    for (const auto& chunk : message.chunks) text << chunkNames_[chunk.get()];
    for (const auto& node : message.nodes) text << node->name();
    text << ")";
    return text.str();
  }

  // Everything the adapter posts for the engine side until its queued tessellations are
  // through: a calculation request queued behind them (with the plane provider taken
  // away for the moment, so it re-tessellates nothing) marks the end.
  std::vector<std::string> Posted() {
    NameChunks();
    auto provider = adapter_->medialPlaneProvider_;
    adapter_->medialPlaneProvider_ = nullptr;
    adapter_->RecalculateSPL();
    // The provider is restored at once, so later edits tessellate as usual; the Calculate message
    // is already queued behind the earlier tessellations.
    adapter_->medialPlaneProvider_ = provider;
    std::vector<std::string> posted;
    // The lambda is polled until it returns true; ended stays false if no Calculate arrives within
    // kSettleMs.
    const bool ended = WaitFor(
        [&] {
          adapter_->ProcessFieldMessages();
          // Named again on every poll, since processing may have added pairings whose chunks the
          // next AddChunks message carries.
          NameChunks();
          // Messages ahead of the marker are recorded in the order they were posted; anything
          // after it in the same poll stays queued for the next drain.
          while (auto message = adapter_->audioMessenger()->GetFieldMessage()) {
            if (message->kind == FieldMessage::Calculate) {
              // Answered as the end of the calculation would answer it: the marker leaves
              // no calculation asked for behind, which would draw the next edits in.
              adapter_->fieldManager().audioMessenger()->PostFieldMessage(
                  FieldMessage::AskedCalculationEnded, message->version, Engine()->GetChangeVersion(), {});
              // The reply is taken in here, so the adapter has settled before the caller makes its
              // next edit.
              adapter_->ProcessFieldMessages();
              return true;
            }
            posted.push_back(Describe(*message));
          }
          return false;
        },
        kSettleMs);
    EXPECT_TRUE(ended) << "the end marker never came";
    return posted;
  }

  // Each entry is "name:type:view" in the adapter's own order, with the type printed as an
  // integer. Any destination other than SideView prints as "plan", so the first array gives
  // "A:2:side".
  std::vector<std::string> Pairings() const {
    std::vector<std::string> list;
    for (const auto& pairing : adapter_->pairings()) {
      std::string destination = pairing.chunk->destination == FieldChunk::SideView ? "side" : "plan";
      list.push_back((pairing.node ? pairing.node->name() : "shared plane") + ":" + std::to_string(pairing.type) +
                     ":" + destination);
    }
    return list;
  }

  // Order matters: clearing posts removals, Posted drains them, and only then are entity updates
  // dropped, so none of the clearing counts in the next case.
  void Reset() {
    adapter_->VenueChanged(Cleared, nullptr);
    ClearVenue();
    Posted();
    updates_.clear();
    // Automatic calculation is switched off last, so a case that switched it on does not carry it
    // into the next one.
    adapter_->SetAutoCalculate(false);
  }

  // Keyed by the chunk's address; the pairing's shared pointer owns the chunk.
  std::map<const FieldChunk*, std::string> chunkNames_;
};

using Strings = std::vector<std::string>;

TEST_F(SplSceneChangeTest, ScenesChangesMakePairingsAndMessagesInOrder) {
  std::shared_ptr<BeamSpeakerClusterNode> array, second;
  std::shared_ptr<QuadNode> floor;
  // The lambdas capture by reference, so a setup and the change of the same case share array and
  // floor.
  const auto withArray = [&] { array = AddToVenue(MakeArray(1, 1, "A")); };
  const auto withFloor = [&] { floor = AddToVenue(MakeFloor("F", 2, -10, 30, 20)); };
  const auto moveArray = [&](double dx) {
    math::Mat4 moved = array->transform();
    moved[3] += dx;
    array->setTransform(moved);
  };

  // posted and pairings are compared as whole ordered lists. entitiesAdded and entitiesRemoved are
  // checked against the add and remove updates collected in updates_ while the change runs.
  const struct Row {
    const char* what;
    std::function<void()> setup;
    std::function<void()> change;
    Strings posted;
    Strings pairings;
    int entitiesAdded;
    int entitiesRemoved;
  } rows[] = {
      {"the first array: the shared plane and its own, both in the side view",
       [] {},
       withArray,
       {"SpeakerAdded(A)", "AddChunks(shared plane)", "AddChunks(A)"},
       {"shared plane:2:side", "A:2:side"},
       2,
       0},
      {"a second array: only its own plane",
       withArray,
       [&] { second = AddToVenue(MakeArray(1, 1, "B")); },
       {"SpeakerAdded(B)", "AddChunks(B)"},
       {"shared plane:2:side", "A:2:side", "B:2:side"},
       1,
       0},
      {"a surface", withArray, withFloor, {"AddChunks(F)"}, {"shared plane:2:side", "A:2:side", "F:1:plan"}, 1, 0},
      {"a surface added twice is updated the second time",
       [&] {
         withArray();
         // The floor is added after the array, so its pairing follows the array's in the expected
         // list.
         withFloor();
       },
       [&] { adapter_->ProcessSurface(SplAdapter::Add, floor, true); },
       {"ChunksUpdated(F)"},
       {"shared plane:2:side", "A:2:side", "F:1:plan"},
       0,
       0},
      {"a surface change that moves nothing is still tessellated again",
       [&] {
         withArray();
         withFloor();
       },
       [&] { adapter_->VenueChanged(Changed, floor); },
       {"ChunksUpdated(F)"},
       {"shared plane:2:side", "A:2:side", "F:1:plan"},
       0,
       0},
      {"a surface removed",
       [&] {
         withArray();
         withFloor();
       },
       [&] { adapter_->VenueChanged(Removed, floor); },
       {"RemoveChunks(F)"},
       {"shared plane:2:side", "A:2:side"},
       0,
       1},
      {"an array moved with automatic calculation off: no own plane yet",
       withArray,
       [&] {
         moveArray(3.0);
         // Moving the transform alone tells the adapter nothing; the Changed event does. With
         // automatic calculation off, only SpeakerChanged follows.
         adapter_->VenueChanged(Changed, array);
       },
       {"SpeakerChanged(A)"},
       {"shared plane:2:side", "A:2:side"},
       0,
       0},
      {"an array moved with automatic calculation on",
       [&] {
         withArray();
         // Switched on during setup, so the move in the change also re-tessellates A and yields
         // ChunksUpdated(A).
         adapter_->SetAutoCalculate(true);
       },
       [&] {
         moveArray(3.0);
         adapter_->VenueChanged(Changed, array);
       },
       {"SpeakerChanged(A)", "ChunksUpdated(A)"},
       {"shared plane:2:side", "A:2:side"},
       0,
       0},
      {"the last array removed: both planes go",
       [&] {
         withArray();
         withFloor();
       },
       [&] { adapter_->VenueChanged(Removed, array); },
       {"RemoveChunks(A)", "SpeakerRemoved(A)", "RemoveChunks(shared plane)"},
       {"F:1:plan"},
       0,
       2},
      {"a node that is neither surface nor array",
       withArray,
       [&] { adapter_->VenueChanged(Added, LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT")); },
       {},
       {"shared plane:2:side", "A:2:side"},
       0,
       0},
      {"no node",
       withArray,
       [&] { adapter_->VenueChanged(Added, nullptr); },
       {},
       {"shared plane:2:side", "A:2:side"},
       0,
       0},
      {"an array without an acoustics cluster gets no plane of its own",
       withFloor,
       [&] { AddToVenue(Node::Create<LoudspeakerClusterNode>(nullptr))->setName("empty"); },
       {"AddChunks(shared plane)"},
       {"F:1:plan", "shared plane:2:side"},
       1,
       0},
      {"the project cleared",
       [&] {
         withArray();
         withFloor();
       },
       [&] { adapter_->VenueChanged(Cleared, nullptr); },
       {"RemoveChunks(F)", "RemoveChunks(A)", "SpeakerRemoved(A)", "RemoveChunks(shared plane)"},
       {},
       0,
       3},
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reset();
    row.setup();
    // Setup's messages and entity updates are drained and cleared, so each case counts only what
    // its change caused.
    Posted();
    updates_.clear();
    row.change();
    EXPECT_EQ(Posted(), row.posted);
    EXPECT_EQ(Pairings(), row.pairings);
    int added = 0, removed = 0;
    for (const auto& update : updates_) {
      if (update.add) {
        ++added;
      } else {
        ++removed;
      }
    }
    // A removed entity leaves both views.
    EXPECT_EQ(added, row.entitiesAdded);
    // The cleared project removes three entities (F, A and the shared plane), which gives six
    // updates without add.
    EXPECT_EQ(removed, 2 * row.entitiesRemoved);
  }
}

TEST_F(SplSceneChangeTest, EntitiesGoToTheViewsOfTheirChunks) {
  auto array = AddToVenue(MakeArray(1, 1));
  auto floor = AddToVenue(MakeFloor("F", 2, -10, 30, 20));
  // Three updates: the first array brings the shared plane and its own plane, both in the side
  // view, and the floor's goes to the plan view.
  ASSERT_EQ(updates_.size(), 3u);
  EXPECT_TRUE(updates_[0].side && updates_[0].add);
  EXPECT_EQ(updates_[0].entity, SharedPlane()->entity);
  EXPECT_TRUE(updates_[1].side && updates_[1].add);
  EXPECT_EQ(updates_[1].entity, PairingOf(array)->entity);
  EXPECT_TRUE(!updates_[2].side && updates_[2].add);
  EXPECT_EQ(updates_[2].entity, PairingOf(floor)->entity);
  EXPECT_EQ(PairingOf(floor)->entity->name(), "FieldEntity for F");
  // The shared plane's entity is named after a null node.
  EXPECT_EQ(SharedPlane()->entity->name(), "FieldEntity for null");
  // No result yet: the surface map waits for one; the side view shows the shared plane
  // while no array is selected.
  EXPECT_FALSE(PairingOf(floor)->entity->visible());
  EXPECT_FALSE(PairingOf(array)->entity->visible());
  EXPECT_TRUE(SharedPlane()->entity->visible());
}

TEST_F(SplSceneChangeTest, AnArrayPlaneSumsThatArrayAloneAndTheSharedPlaneEveryArray) {
  auto array = AddToVenue(MakeArray(1, 1));
  // clusterFilter is read under the chunk's mutex, the same lock the fixture holds when it reads
  // or offers field points.
  std::lock_guard<std::recursive_timed_mutex> lock(PairingOf(array)->chunk->mutex);
  EXPECT_EQ(PairingOf(array)->chunk->clusterFilter, array->cluster()->getUid());
  EXPECT_EQ(SharedPlane()->chunk->clusterFilter, acoustics::FieldPoints::kAllClusters);
}

TEST_F(SplSceneChangeTest, ReloadKeepsOrDropsTheSelectedArrayAndShowsItsPlane) {
  // Nodes are added straight to the root, so the adapter learns of them only at the reload. Its
  // list then puts surfaces first, then the shared plane, then the arrays.
  Root()->AddChild(MakeArray(1, 1, "A"));
  auto b = MakeArray(1, 1, "B");
  Root()->AddChild(b);
  Root()->AddChild(MakeFloor("F", 2, -10, 30, 20));
  adapter_->ReloadSplFromVenue(false);
  EXPECT_EQ(Pairings(), (Strings{"F:1:plan", "shared plane:2:side", "A:2:side", "B:2:side"}));
  adapter_->ChangeSpeakerSelection(b);
  ASSERT_TRUE(PairingOf(b)->entity->visible());

  int rebuilt = 0;
  QObject::connect(adapter_.get(), &SplAdapter::RebuildAll, [&] { ++rebuilt; });
  // Reloading with true keeps the selection and reloading with false drops it; each reload after
  // the connect emits RebuildAll once, hence two.
  adapter_->ReloadSplFromVenue(true);
  EXPECT_EQ(adapter_->selectedSpeaker(), b);
  EXPECT_TRUE(PairingOf(b)->entity->visible()) << "the kept selection's plane is shown at once";
  EXPECT_FALSE(SharedPlane()->entity->visible());
  adapter_->ReloadSplFromVenue(false);
  EXPECT_FALSE(adapter_->selectedSpeaker());
  EXPECT_TRUE(SharedPlane()->entity->visible());
  EXPECT_EQ(rebuilt, 2);
}

TEST_F(SplSceneChangeTest, TurningAnArrayWithoutAutomaticCalculationEmptiesItsPlaneUntilRecalculated) {
  auto array = AddToVenue(MakeArray(1, 1));
  Posted();
  // A result for the plane, so that there is a map to empty.
  const auto* pairing = PairingOf(array);
  auto result = std::make_shared<acoustics::FieldPointsData>();
  {
    std::lock_guard<std::recursive_timed_mutex> lock(pairing->chunk->mutex);
    *result = pairing->chunk->fieldPoints;
    result->setDataSet(
        std::make_shared<FixedDataSet>(std::vector<double>(pairing->chunk->fieldPoints.getNumPoints(), 90.0)));
    pairing->chunk->OfferPendingResult(result);
  }
  // Posted as the engine side posts it; the wait below ends once the map has vertices to empty.
  adapter_->fieldManager().audioMessenger()->PostFieldMessage(FieldMessage::ChunksUpdated,
                                                              FieldMessage::Chunks{pairing->chunk});
  ASSERT_TRUE(WaitFor([&] {
    adapter_->ProcessFieldMessages();
    return !pairing->entity->vertices().empty();
  }));

  array->setZRotation(0.5);
  adapter_->SpeakerYawChanged(array);
  // The yaw change empties the map straight away, before anything is recalculated.
  EXPECT_TRUE(pairing->entity->vertices().empty());
  // Posted's own RecalculateSPL runs without the plane provider, so only the speaker change is
  // reported here. "Array" is the name MakeArray gives when none is passed.
  EXPECT_EQ(Posted(), Strings{"SpeakerChanged(Array)"}) << "nothing is tessellated yet";
  // The recalculation request comes after the plane's new grid.
  adapter_->RecalculateSPL();
  EXPECT_EQ(Posted(), Strings{"ChunksUpdated(Array)"});
  // A second drain finds nothing left, so the recalculation tessellated the plane only once.
  EXPECT_EQ(Posted(), Strings{});
}

}  // namespace
}  // namespace vornsys::testing

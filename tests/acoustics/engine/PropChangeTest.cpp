/*
 * Checks the two change-tracking types: a PropChange set, which marks each kind it is told about
 * and passes every raise to its own listeners, and a PropChangeCollection, which registers such
 * sets, stamps each change with a millisecond time and tells its collection listeners. The tests
 * show that repeated and null registrations are ignored on add and remove, that a kind outside the
 * accepted positions throws before any mark or call, that a reset of the collection clears its
 * registered sets only, and that listeners may remove others or read the collection while they are
 * told.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "acoustics/engine/PropChange.h"
#include "acoustics/engine/PropChangeCollection.h"
#include "acoustics/engine/PropChangeListener.h"
#include "acoustics/engine/PropsChangedListener.h"

namespace vornsys::acoustics {
namespace {

// Keeps every kind in the order it arrived, so a test can compare the whole sequence and see both
// repeats and a missing call.
struct KindRecorder : PropChangeListener {
  std::vector<PropChange::ChangeType> kinds;
  void onPropChange(PropChange::ChangeType kind) override { kinds.push_back(kind); }
};

// Counts collection notifications; each change that reaches the collection should add exactly one.
struct CollectionCounter : PropsChangedListener {
  int calls = 0;
  void onPropsChanged(PropChangeCollection&) override { ++calls; }
};

// Three raises give each listener the same three kinds; after the second listener is removed only
// the first gets the fourth raise, hence sizes 4 and 3.
TEST(PropChangeTest, EveryRaiseTellsEveryListenerOnce) {
  PropChange changes;
  KindRecorder first;
  KindRecorder second;
  changes.addListener(&first);
  changes.addListener(&first);  // a second registration stays one
  changes.addListener(&second);
  changes.addListener(nullptr);
  EXPECT_FALSE(changes.hasAnythingChanged());

  changes.onPropChange(PropChange::ChangeGain);
  changes.onPropChange(PropChange::ChangeGain);
  changes.onPropChange(PropChange::ChangeBeam);

  const std::vector<PropChange::ChangeType> expected{PropChange::ChangeGain, PropChange::ChangeGain,
                                                     PropChange::ChangeBeam};
  EXPECT_EQ(first.kinds, expected);
  EXPECT_EQ(second.kinds, expected);
  EXPECT_TRUE(changes.hasAnythingChanged());

  changes.resetChanges();
  EXPECT_FALSE(changes.hasAnythingChanged());

  changes.removeListener(&second);
  changes.removeListener(nullptr);
  changes.onPropChange(PropChange::ChangeMute);
  EXPECT_EQ(first.kinds.size(), 4u);
  EXPECT_EQ(second.kinds.size(), 3u);
}

TEST(PropChangeTest, KindOutsideTheMarkSetThrowsBeforeAnythingHappens) {
  PropChange changes;
  KindRecorder listener;
  changes.addListener(&listener);
  EXPECT_THROW(changes.onPropChange(static_cast<PropChange::ChangeType>(32)), std::out_of_range);
  EXPECT_FALSE(changes.hasAnythingChanged());
  EXPECT_TRUE(listener.kinds.empty());
  // The highest position of the set is still a valid kind.
  changes.onPropChange(static_cast<PropChange::ChangeType>(31));
  EXPECT_TRUE(changes.hasAnythingChanged());
}

// A listener that removes itself and another listener while it is told.
struct SelfRemover : PropChangeListener {
  PropChange* changes = nullptr;
  PropChangeListener* other = nullptr;
  int calls = 0;
  void onPropChange(PropChange::ChangeType) override {
    ++calls;
    changes->removeListener(this);
    changes->removeListener(other);
  }
};

TEST(PropChangeTest, ListenersRemovedDuringANotificationAreNotCalledAfterwards) {
  PropChange changes;
  SelfRemover remover;
  KindRecorder other;
  remover.changes = &changes;
  changes.addListener(&remover);
  changes.addListener(&other);
  remover.other = &other;

  // The two listeners may be called in either order, so the checks below hold for both orders and
  // not for one fixed order.
  changes.onPropChange(PropChange::ChangeDelay);
  // Whichever ran first, the remover was called once; the recorder was called only if
  // it ran before the remover took it out.
  EXPECT_EQ(remover.calls, 1);
  EXPECT_LE(other.kinds.size(), 1u);
  changes.onPropChange(PropChange::ChangeDelay);
  EXPECT_EQ(remover.calls, 1);
  EXPECT_LE(other.kinds.size(), 1u);
}

TEST(PropChangeCollectionTest, RecordsStampsAndTellsAfterEveryChange) {
  PropChangeCollection collection;
  CollectionCounter counter;
  collection.addListener(&counter);
  collection.addListener(&counter);
  collection.addListener(nullptr);
  EXPECT_GT(collection.getChangeStamp(), 0u);  // construction time
  EXPECT_FALSE(collection.hasAnythingChanged());

  const std::uint64_t before = PropChangeCollection::nowMilliseconds();
  collection.onPropChange(PropChange::ChangeFieldPoints);
  const std::uint64_t firstStamp = collection.getChangeStamp();
  EXPECT_GE(firstStamp, before);
  // The 3 ms pause puts the second change in a later millisecond, so its stamp is strictly greater
  // than the first.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  collection.onPropChange(PropChange::ChangeFieldPoints);
  EXPECT_GT(collection.getChangeStamp(), firstStamp);
  EXPECT_EQ(counter.calls, 2);
  EXPECT_TRUE(collection.hasAnythingChanged());

  collection.removeListener(&counter);
  collection.onPropChange(PropChange::ChangeSurfaceAdded);
  EXPECT_EQ(counter.calls, 2);
}

TEST(PropChangeCollectionTest, RegisteredSetsReachTheListenersUntilRemoved) {
  PropChangeCollection collection;
  CollectionCounter counter;
  collection.addListener(&counter);
  PropChange cluster;
  PropChange neverAdded;

  collection.addProp(&cluster);
  // A duplicate registration would make one change notify twice; the count of 1 below shows it
  // does not.
  collection.addProp(&cluster);  // still one registration, so one notification per change
  collection.addProp(nullptr);
  cluster.onPropChange(PropChange::ChangeGain);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_TRUE(collection.hasAnythingChanged());

  collection.removeProp(&neverAdded);
  collection.removeProp(nullptr);
  cluster.onPropChange(PropChange::ChangeTransform);
  EXPECT_EQ(counter.calls, 2);

  // A set that belongs to no collection reaches nobody.
  neverAdded.onPropChange(PropChange::ChangeGain);
  EXPECT_EQ(counter.calls, 2);

  collection.removeProp(&cluster);
  cluster.onPropChange(PropChange::ChangeGain);
  EXPECT_EQ(counter.calls, 2);
}

TEST(PropChangeCollectionTest, ResetClearsStampKindsAndEveryRegisteredSet) {
  PropChangeCollection collection;
  PropChange cluster;
  PropChange environment;
  // Raised here but never registered, so the collection's reset must leave its mark in place.
  PropChange beam;  // not registered: its marks belong to its owner
  collection.addProp(&cluster);
  collection.addProp(&environment);
  cluster.onPropChange(PropChange::ChangeMute);
  environment.onPropChange(PropChange::ChangeEnvironment);
  beam.onPropChange(PropChange::ChangeBeam);

  collection.resetChanges();
  EXPECT_EQ(collection.getChangeStamp(), 0u);
  EXPECT_FALSE(collection.hasAnythingChanged());
  EXPECT_FALSE(cluster.hasAnythingChanged());
  EXPECT_FALSE(environment.hasAnythingChanged());
  EXPECT_TRUE(beam.hasAnythingChanged());

  collection.removeProp(&cluster);
  collection.removeProp(&environment);
}

// An engine's collection goes with its engine while the arrays registered with it live on
// in the venue: their later changes must not reach it.
TEST(PropChangeCollectionTest, ACollectionThatGoesFirstIsToldNothingAfterwards) {
  PropChange cluster;
  KindRecorder later;
  cluster.addListener(&later);
  {
    // The collection ends while the set it registered lives on; the raise after the block must
    // reach only the set's own listener.
    PropChangeCollection collection;
    collection.addProp(&cluster);
  }
  cluster.onPropChange(PropChange::ChangeGain);
  EXPECT_EQ(later.kinds, std::vector<PropChange::ChangeType>{PropChange::ChangeGain});
  cluster.removeListener(&later);
}

// A collection listener may call back into the collection on the same thread.
struct ReadingListener : PropsChangedListener {
  bool sawChange = false;
  void onPropsChanged(PropChangeCollection& changes) override {
    // Both calls run on the notifying thread while the collection is telling its listeners, so the
    // test passes only if they return there.
    sawChange = changes.hasAnythingChanged() && changes.getChangeStamp() > 0;
  }
};

TEST(PropChangeCollectionTest, ListenersMayReadTheCollectionWhileTold) {
  PropChangeCollection collection;
  ReadingListener listener;
  collection.addListener(&listener);
  PropChange cluster;
  collection.addProp(&cluster);
  cluster.onPropChange(PropChange::ChangeDelay);
  EXPECT_TRUE(listener.sawChange);
  collection.removeProp(&cluster);
}

}  // namespace
}  // namespace vornsys::acoustics

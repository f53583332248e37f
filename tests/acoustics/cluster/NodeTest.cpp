/*
 * Exercises the cluster tree and its locking helper. It checks that node ids come from one shared
 * counter and never repeat across threads. It checks the rules insertChild, addChild and
 * removeChild keep for a parent's child list, upward walks to the root, downward walks filtered by
 * type, and what copying a node shares. It also checks that ScopedLockPair locks two mutexes
 * without deadlock. Each test builds its own nodes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "acoustics/cluster/Node.h"
#include "acoustics/cluster/Placement.h"
#include "acoustics/cluster/ScopedLockPair.h"

namespace vornsys::acoustics {
namespace {

// Derives from both Node and Placement, so the typed walks have nodes to find that are tree
// members and Placements at once.
class PlacedNode : public Node, public Placement {};

// Collects child uids in list order, so a whole ordering can be checked with one vector
// comparison.
std::vector<unsigned long long> Ids(const std::list<std::shared_ptr<Node>>& nodes) {
  std::vector<unsigned long long> ids;
  for (const auto& n : nodes) ids.push_back(n->getUid());
  return ids;
}

TEST(Node, IdsAreConsecutiveAndUniqueAcrossThreads) {
  // Two draws in a row differ by one only while no other thread draws ids, which holds before the
  // workers start.
  const auto first = Node::getNextUid();
  EXPECT_EQ(Node::getNextUid(), first + 1);
  // Each of the 4 threads writes only to its own vector, so the one shared state is the uid
  // counter.
  std::vector<std::vector<unsigned long long>> perThread(4);
  std::vector<std::thread> threads;
  for (auto& ids : perThread) {
    threads.emplace_back([&ids] {
      for (int i = 0; i < 2000; ++i) ids.push_back(Node::getNextUid());
    });
  }
  for (auto& t : threads) t.join();
  std::set<unsigned long long> all;
  for (const auto& ids : perThread) all.insert(ids.begin(), ids.end());
  // 4 × 2000 draws giving 8000 distinct values means no id was handed out twice.
  EXPECT_EQ(all.size(), 8000u);
}

TEST(Node, InsertionRules) {
  auto parent = std::make_shared<Node>();
  auto a = std::make_shared<Node>(), b = std::make_shared<Node>(), c = std::make_shared<Node>();

  // A null child is refused.
  EXPECT_FALSE(parent->insertChild(nullptr, nullptr, true));
  EXPECT_FALSE(parent->insertChild(parent, nullptr, true));  // its own id
  EXPECT_TRUE(parent->insertChild(a, nullptr, true));        // empty list: append
  EXPECT_FALSE(parent->insertChild(a, nullptr, true));       // already a child
  EXPECT_FALSE(parent->insertChild(b, nullptr, true));       // no anchor, list not empty
  EXPECT_TRUE(parent->addChild(b));
  EXPECT_TRUE(parent->insertChild(c, b, false));  // before b
  // A fresh node with an anchor that is not in the list is refused, and so is a child anchored on
  // itself.
  EXPECT_FALSE(parent->insertChild(std::make_shared<Node>(), std::make_shared<Node>(), true));
  EXPECT_FALSE(parent->insertChild(a, a, true));
  // c sits between a and b because it was inserted before b.
  EXPECT_EQ(Ids(parent->getChildren<Node>()),
            (std::vector<unsigned long long>{a->getUid(), c->getUid(), b->getUid()}));
  EXPECT_EQ(c->getParent(), parent.get());

  // Removal by uid also clears the child's parent pointer.
  EXPECT_TRUE(parent->removeChild(c->getUid()));
  EXPECT_EQ(c->getParent(), nullptr);
  // A second removal of the same node fails, and so does an empty pointer.
  EXPECT_FALSE(parent->removeChild(c));
  EXPECT_FALSE(parent->removeChild(std::shared_ptr<Node>()));
  // addChildren answers how many it took: c and the fresh node go in, but a is already a child, so
  // 2 of 3, leaving 4 children.
  EXPECT_EQ(parent->addChildren({c, a, std::make_shared<Node>()}), 2u);
  EXPECT_EQ(parent->getNumChildren(), 4u);
}

// Builds cluster → module → transformer → driver1, driver2, where only module and the drivers are
// Placements.
TEST(Node, RootPathAndTypedWalks) {
  auto cluster = std::make_shared<Node>();
  auto module = std::make_shared<PlacedNode>();
  auto transformer = std::make_shared<Node>();
  auto driver1 = std::make_shared<PlacedNode>(), driver2 = std::make_shared<PlacedNode>();
  cluster->addChild(module);
  module->addChild(transformer);
  transformer->addChild(driver1);
  transformer->addChild(driver2);

  // The top node has no root: getRoot answers nullptr there, not the node itself.
  EXPECT_EQ(cluster->getRoot(), nullptr);
  EXPECT_EQ(module->getRoot(), cluster.get());
  // The path runs from the nearest ancestor upward and leaves out the node itself.
  EXPECT_EQ(driver2->getRootPath(), (std::list<Node*>{transformer.get(), module.get(), cluster.get()}));

  // getChildren looks one level down only, where module is the only Placement.
  EXPECT_EQ(cluster->getChildren<Placement>().size(), 1u);
  // transformer is a plain Node, so the typed walk passes over it but still descends into its
  // children.
  const auto placed = cluster->getDescendants<Placement>();
  ASSERT_EQ(placed.size(), 3u);  // depth first: module, then its drivers in order
  // The cast is needed because, with two bases, the Placement part of a PlacedNode can sit at a
  // different address than the object itself.
  EXPECT_EQ(placed.front().get(), static_cast<Placement*>(module.get()));
  EXPECT_EQ(placed.back().get(), static_cast<Placement*>(driver2.get()));
}

TEST(Node, CopySharesChildrenAndItsDestructionLeavesTheirParentAlone) {
  auto parent = std::make_shared<Node>();
  auto child = std::make_shared<Node>();
  parent->addChild(child);
  {
    // A copy gets a new uid but holds the same child shared_ptr.
    Node copy(*parent);
    EXPECT_NE(copy.getUid(), parent->getUid());
    EXPECT_EQ(copy.getChildren<Node>().front(), child);
  }
  // Destroying the copy left the child's parent pointing at the original.
  EXPECT_EQ(child->getParent(), parent.get());

  Node target;
  const auto targetId = target.getUid();
  // Assignment keeps the target's own uid and takes the children.
  target = *parent;
  EXPECT_EQ(target.getUid(), targetId);
  EXPECT_EQ(target.getNumChildren(), 1u);

  auto orphan = std::make_shared<Node>();
  {
    auto owner = std::make_shared<Node>();
    owner->addChild(orphan);
  }
  // When the owning parent is destroyed, the child's parent pointer is reset to null rather than
  // left dangling.
  EXPECT_EQ(orphan->getParent(), nullptr);
}

// Passing one mutex twice is refused with invalid_argument, and the exact message is checked.
TEST(ScopedLockPair, SameMutexTwiceThrows) {
  std::recursive_timed_mutex m;
  try {
    ScopedLockPair pair(m, m);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "ScopedLockPair cctor");
  }
}

// The two threads lock the same pair in opposite orders, 2000 times each. Locking in argument
// order could deadlock here, so reaching a count of 4000 shows the pair takes both locks safely.
TEST(ScopedLockPair, OppositeOrdersOnTwoThreadsDoNotDeadlock) {
  std::recursive_timed_mutex a, b;
  std::atomic<int> done{0};
  auto worker = [&](std::recursive_timed_mutex& x, std::recursive_timed_mutex& y) {
    for (int i = 0; i < 2000; ++i) {
      ScopedLockPair pair(x, y);
      ++done;
    }
  };
  std::thread t1(worker, std::ref(a), std::ref(b));
  std::thread t2(worker, std::ref(b), std::ref(a));
  t1.join();
  t2.join();
  EXPECT_EQ(done.load(), 4000);
  // try_lock from the main thread succeeds only if no worker left either mutex held.
  EXPECT_TRUE(a.try_lock());  // both released
  a.unlock();
  EXPECT_TRUE(b.try_lock());
  b.unlock();
}

}  // namespace
}  // namespace vornsys::acoustics

/*
 * Tests the node tree and the venue built on it: unique ids drawn from several threads, the
 * defaults of new nodes, how AddChild moves a node and runs the removing and added hooks, lookups
 * and removals by id, tree size, walk order and path to the root, and the venue's world
 * transforms, ray picking and occlusion. Helper types build a fixed five-node tree, log hook calls
 * into a vector the test owns, and supply a plane node whose hit distances are exact. Each test
 * builds its own nodes, so apart from the id counter no state carries over between tests.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "src/data/Node.h"
#include "src/data/PhysicalNode.h"
#include "src/data/TreeIterT.h"
#include "src/data/UniqueId.h"
#include "src/data/Venue.h"
#include "tests/src/Utility/Logging/LogCollector.h"

using namespace vornsys;
using math::Mat4;
using math::Vec3;

namespace {

// Records its hooks so tests can see the order of add and remove.
class HookNode : public Node {
 public:
  // Both hooks dereference log without a check, so it must be set before the node is added
  // anywhere; MakeHookNode does that.
  void OnAdded(const Ptr& self) override { log->push_back("added " + self->name()); }
  void OnRemoving(const Ptr& self) override { log->push_back("removing " + self->name()); }
  std::vector<std::string>* log = nullptr;
};

// Built through Node::Create, since NodeWithoutSelfReferenceHasNoWalks shows a node made any other
// way gets no parent links; the vector behind log must outlive every hook call.
std::shared_ptr<HookNode> MakeHookNode(const std::string& name, std::vector<std::string>* log) {
  auto node = Node::Create<HookNode>();
  node->setName(name);
  node->log = log;
  return node;
}

Node::Ptr Named(const std::string& name) {
  auto node = Node::Create<Node>();
  node->setName(name);
  return node;
}

// root {A {A1, A2}, B}
struct Tree {
  // Members start in declaration order, each node with a fresh id and a name the walk checks
  // compare against.
  Node::Ptr root = Named("root"), a = Named("A"), a1 = Named("A1"), a2 = Named("A2"), b = Named("B");
  // The order of these calls fixes the order of children, A before B and A1 before A2, which the
  // Walk expectations depend on.
  Tree() {
    root->AddChild(a);
    a->AddChild(a1);
    a->AddChild(a2);
    root->AddChild(b);
  }
};

// Steps the iterator until current is null; the expectations show a depth-first, parent-first
// order: root, A, A1, A2, B.
std::vector<std::string> Walk(const Node::Ptr& start) {
  std::vector<std::string> names;
  for (TreeIterT<Node::Ptr> it(start); it.current; ++it) names.push_back(it.current->name());
  return names;
}

// A flat unit-free plane z = 0 in the node's own frame, hit from either side.
class PlaneNode : public PhysicalNode {
 public:
  // Solves origin.z + t * direction.z = 0 in the node's frame. Example: a ray from the world
  // origin along +z against a plane translated to z = 5 has local origin z = -5 and direction z =
  // 1, so t = 5. A ray parallel to the plane misses, and a negative t means the plane lies behind
  // the ray's start.
  std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, const Mat4& pointMatrix, const Mat4& rayMatrix) override {
    const math::Ray local = ray.Transform(rayMatrix);
    if (math::FuzzyIsZero(local.direction.z)) return nullptr;
    const double tLocal = -local.origin.z / local.direction.z;
    if (tLocal < 0) return nullptr;
    auto hit = std::make_shared<HitPoint>();
    hit->node = self();
    // With rigid transforms local and world distances agree.
    hit->t = tLocal;
    // The world point comes from the world ray at the same t; pointMatrix then maps it into the
    // node's frame, so (0,0,5) on the plane at z = 5 becomes (0,0,0), as the venue test checks.
    hit->worldPoint = ray.PointAt(tLocal);
    hit->localPoint = pointMatrix.TransformPoint(hit->worldPoint);
    return hit;
  }
};

}  // namespace

// Each thread fills only its own vector, so the test needs no lock; 4000 distinct values in the
// set means no id was handed out twice.
TEST(UniqueIdTest, IdsFromManyThreadsAreDistinct) {
  std::vector<std::vector<std::uint64_t>> drawn(4);
  std::vector<std::thread> threads;
  for (auto& ids : drawn) {
    threads.emplace_back([&ids] {
      for (int i = 0; i < 1000; ++i) ids.push_back(UniqueId::Generate());
    });
  }
  for (auto& t : threads) t.join();
  std::set<std::uint64_t> all;
  for (const auto& ids : drawn) all.insert(ids.begin(), ids.end());
  EXPECT_EQ(all.size(), 4000u);
}

TEST(NodeTest, NewNodesHaveTheirDefaults) {
  auto node = Node::Create<Node>();
  EXPECT_EQ(node->name(), "<unnamed node>");
  EXPECT_EQ(node->TypeName(), "Node");
  EXPECT_FALSE(node->parent());
  EXPECT_TRUE(node->children().empty());
  auto physical = Node::Create<PhysicalNode>();
  EXPECT_EQ(physical->TypeName(), "PhysicalNode");
  EXPECT_EQ(physical->transform(), Mat4());
  EXPECT_NE(node->GetId(), physical->GetId());
}

// Every hook reports the child's own name, so the log shows which node moved and in what order.
TEST(NodeTest, AddingMovesANodeAndRunsBothHooks) {
  std::vector<std::string> log;
  auto first = MakeHookNode("first", &log);
  auto second = MakeHookNode("second", &log);
  auto child = MakeHookNode("child", &log);
  auto sibling = MakeHookNode("sibling", &log);

  first->AddChild(child);
  first->AddChild(sibling);
  // Moving the child to a second parent first runs removing on it, then added, and leaves first
  // with only sibling.
  second->AddChild(child);
  EXPECT_EQ(log, (std::vector<std::string>{"added child", "added sibling", "removing child", "added child"}));
  EXPECT_EQ(child->parent(), second);
  ASSERT_EQ(first->children().size(), 1u);

  // Re-adding to its own parent moves the child to the end.
  log.clear();
  // Re-adding to the same parent still removes and re-adds, moving the node to the end; after
  // child and then sibling are re-added, sibling is last.
  first->AddChild(child);
  first->AddChild(sibling);
  EXPECT_EQ(first->children().back(), sibling);
  EXPECT_EQ(log, (std::vector<std::string>{"removing child", "added child", "removing sibling", "added sibling"}));
}

TEST(NodeTest, RemovedChildStillNamesItsFormerParent) {
  Tree t;
  // Detaching A does not clear its parent link: parent() still returns root afterwards.
  t.root->RemoveChildAt(0);
  EXPECT_EQ(t.a->parent(), t.root);
  EXPECT_EQ(t.root->children().size(), 1u);
  EXPECT_EQ(t.root->children()[0], t.b);
}

TEST(NodeTest, SearchesAndRemovalsById) {
  Tree t;
  // The child lookups search direct children only, so grandchild A1 is not found; the descendant
  // versions search deeper, and a node cannot remove itself, so removing root by its own id fails.
  EXPECT_EQ(t.root->FindChildById(t.a1->GetId()), nullptr);
  EXPECT_FALSE(t.root->RemoveChildById(t.a1->GetId()));
  EXPECT_EQ(t.root->FindDescendantById(t.a1->GetId()), t.a1);
  EXPECT_TRUE(t.root->RemoveDescendantById(t.a1->GetId()));
  EXPECT_EQ(t.a->children().size(), 1u);
  EXPECT_FALSE(t.root->RemoveDescendantById(t.root->GetId()));
  EXPECT_TRUE(t.root->RemoveChildById(t.b->GetId()));
}

TEST(NodeTest, TreeSizeWalkAndPath) {
  Tree t;
  t.b->AddChild(Named("B1"));
  t.b->AddChild(Named("B2"));
  EXPECT_EQ(t.a1->TreeSize(), 1u);
  // TreeSize counts the node itself plus all descendants: the five-node tree plus B1 and B2 gives
  // 7, and a leaf counts 1.
  EXPECT_EQ(t.root->TreeSize(), 7u);

  // A fresh tree, since t now has extra children under B.
  Tree u;
  EXPECT_EQ(Walk(u.root), (std::vector<std::string>{"root", "A", "A1", "A2", "B"}));
  EXPECT_EQ(Walk(u.a), (std::vector<std::string>{"A", "A1", "A2"}));
  // The path starts at the node itself and ends at the root.
  const auto path = u.a1->PathToRoot();
  ASSERT_EQ(path.size(), 3u);
  EXPECT_EQ(path[0], u.a1);
  EXPECT_EQ(path[1], u.a);
  EXPECT_EQ(path[2], u.root);
}

TEST(NodeTest, NodeWithoutSelfReferenceHasNoWalks) {
  // Without the factory there is no self-reference: TreeSize is 0, the path is empty and the added
  // child gets no parent.
  auto bare = std::make_shared<Node>();  // not made through a factory
  bare->AddChild(Named("child"));
  EXPECT_EQ(bare->TreeSize(), 0u);
  EXPECT_TRUE(bare->PathToRoot().empty());
  EXPECT_FALSE(bare->children()[0]->parent());
}

TEST(VenueTest, ForwardTransformSkipsPlainNodes) {
  Venue venue;
  auto outer = Node::Create<PhysicalNode>();
  outer->setTransform(Mat4::Translation(Vec3(1, 0, 0)));
  auto plain = Named("plain");
  auto inner = Node::Create<PhysicalNode>();
  inner->setTransform(Mat4::Translation(Vec3(0, 2, 0)));
  venue.rootNode()->AddChild(outer);
  outer->AddChild(plain);
  plain->AddChild(inner);
  // Only physical nodes contribute: outer's (1,0,0) composed with inner's (0,2,0) gives (1,2,0),
  // with the plain node in between adding nothing.
  EXPECT_EQ(venue.ForwardTransform(inner), Mat4::Translation(Vec3(1, 2, 0)));
  EXPECT_EQ(venue.rootNode()->name(), "Venue root");
}

TEST(VenueTest, HitsAreSortedAndOcclusionSparesTheEndSurface) {
  Venue venue;
  auto near = Node::Create<PlaneNode>();
  near->setName("near");
  near->setTransform(Mat4::Translation(Vec3(0, 0, 5)));
  auto far = Node::Create<PlaneNode>();
  far->setName("far");
  far->setTransform(Mat4::Translation(Vec3(0, 0, 8)));
  // Far is added first, yet the hits come back ordered by distance: near at t = 5, then far at 8.
  venue.rootNode()->AddChild(far);
  venue.rootNode()->AddChild(near);

  const auto hits = venue.HitTest(math::Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]->node, near);
  EXPECT_DOUBLE_EQ(hits[0]->t, 5.0);
  EXPECT_EQ(hits[0]->localPoint, Vec3(0, 0, 0));
  EXPECT_EQ(hits[1]->worldPoint, Vec3(0, 0, 8));

  // A zero-length segment is never occluded; 0 to 10 crosses near at z = 5; a segment ending
  // exactly on that surface, or stopping short at z = 4, is not occluded.
  EXPECT_FALSE(venue.IsOccluded(Vec3(1, 1, 1), Vec3(1, 1, 1)));
  EXPECT_TRUE(venue.IsOccluded(Vec3(0, 0, 0), Vec3(0, 0, 10)));
  EXPECT_FALSE(venue.IsOccluded(Vec3(0, 0, 0), Vec3(0, 0, 5)));  // ends on the surface
  EXPECT_FALSE(venue.IsOccluded(Vec3(0, 0, 0), Vec3(0, 0, 4)));
}

TEST(VenueTest, ChangedTransformIsInvertedAgainAndSingularIsNoHit) {
  Venue venue;
  auto plane = Node::Create<PlaneNode>();
  venue.rootNode()->AddChild(plane);
  EXPECT_DOUBLE_EQ(venue.HitTest(math::Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)))[0]->t, 0.0);
  // The hit distance follows the new transform, from 0 to 3, so the inverse is recomputed after
  // setTransform.
  plane->setTransform(Mat4::Translation(Vec3(0, 0, 3)));
  EXPECT_DOUBLE_EQ(venue.HitTest(math::Ray(Vec3(0, 0, 0), Vec3(0, 0, 1)))[0]->t, 3.0);
  // A singular transform (possible from a file) is passed over, with the nodes below it,
  // while the others are still picked; it is reported once.
  vornsys::testing::LogCollector capture;
  plane->setName("flat");
  // A zero y scale makes the matrix singular.
  plane->setTransform(Mat4::Scale(Vec3(1, 0, 1)));
  auto below = Node::Create<PlaneNode>();
  // Below sits under the singular node, so it is passed over with it.
  plane->AddChild(below);
  auto other = Node::Create<PlaneNode>();
  other->setTransform(Mat4::Translation(Vec3(0, 0, 7)));
  venue.rootNode()->AddChild(other);
  std::vector<std::shared_ptr<HitPoint>> hits;
  EXPECT_NO_THROW(hits = venue.HitTest(math::Ray(Vec3(0, 0, 0), Vec3(0, 0, 1))));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]->node, other);
  // The segment from z = -1 to 1 would cross the skipped planes at z = 0, and other at z = 7 lies
  // beyond its end, so nothing occludes it.
  EXPECT_FALSE(venue.IsOccluded(Vec3(0, 0, -1), Vec3(0, 0, 1)));
  const auto lines = capture.Flush();
  // HitTest and IsOccluded both meet the singular node, yet only one error line is logged.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(E): " + plane->TypeName() +
                          " \"flat\" has a transform that cannot be inverted; picking "
                          "passes it over"),
            std::string::npos)
      << lines[0];
}

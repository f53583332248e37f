/*
 * Holds the venue's root node and answers world-space questions by walking its tree.
 * ForwardTransform climbs from a node to the top. HitTest descends from the root carrying the
 * accumulated forward and inverse matrices of each level, collects every PhysicalNode hit and
 * sorts the hits by distance. IsOccluded casts a unit ray and compares the nearest hit with the
 * segment length. Only PhysicalNode levels change the frame; other nodes hand their parent's
 * matrices on to their children unchanged.
 */
#include "src/data/Venue.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "src/Utility/DuskwrenLogger.h"
#include "src/data/EngineHost.h"
#include "src/data/PhysicalNode.h"
#include "src/data/VenueRootNode.h"

namespace vornsys {

namespace {

// Logs the first singular node of the process only: call_once keeps later ones silent, so a file
// full of them does not flood the log.
void NoteSingular(const Node& node) {
  static std::once_flag once;
  std::call_once(once, [&node] {
    DuskwrenLogger::instance()->log(
        LogLevel::Error, QStringLiteral("%1 \"%2\" has a transform that cannot be inverted; picking passes it over")
                             .arg(QString::fromStdString(node.TypeName()), QString::fromStdString(node.name())));
  });
}

}  // namespace

Venue::Venue(QObject* parent) : QObject(parent), root_(Node::Create<VenueRootNode>()) {
  root_->setName("Venue root");
}

void Venue::setEngineHost(std::weak_ptr<EngineHost> host) {
  static_cast<VenueRootNode&>(*root_).setEngineHost(std::move(host));
}

std::shared_ptr<EngineHost> Venue::engineHost() const {
  return static_cast<const VenueRootNode&>(*root_).engineHost();
}

math::Mat4 Venue::ForwardTransform(Node::Ptr node) const {
  math::Mat4 result;
  // Each step up prepends the ancestor's transform, so for top A, parent B and node C the loop
  // builds A·B·C; non-physical levels add nothing.
  for (; node; node = node->parent()) {
    if (auto* physical = dynamic_cast<PhysicalNode*>(node.get())) {
      result = physical->transform() * result;
    }
  }
  return result;
}

std::vector<std::shared_ptr<HitPoint>> Venue::HitTest(const math::Ray& ray) const {
  std::vector<std::shared_ptr<HitPoint>> hits;
  // Both matrices start as identity at the root; the sort then orders the hits by t, ascending.
  HitTestNode(root_, ray, math::Mat4(), math::Mat4(), hits);
  std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a->t < b->t; });
  return hits;
}

void Venue::HitTestNode(const Node::Ptr& node, const math::Ray& ray, const math::Mat4& world,
                        const math::Mat4& inverseWorld, std::vector<std::shared_ptr<HitPoint>>& hits) const {
  math::Mat4 childWorld = world;
  math::Mat4 childInverse = inverseWorld;
  if (auto* physical = dynamic_cast<PhysicalNode*>(node.get())) {
    childWorld = world * physical->transform();
    try {
      // The inverse is built in the reverse order of childWorld: the node's inverse is applied
      // after the ancestors' inverse, so a world-space ray lands in the node's own frame.
      childInverse = physical->inverseTransform() * inverseWorld;
    } catch (const std::domain_error&) {
      // A transform that cannot be inverted (possible from a file) has no frame to pick
      // in: the node and what hangs below it are passed over.
      NoteSingular(*node);
      return;
    }
    if (auto hit = physical->HitTest(ray, childInverse, childInverse)) hits.push_back(hit);
  }
  for (const Node::Ptr& child : node->children()) {
    HitTestNode(child, ray, childWorld, childInverse, hits);
  }
}

bool Venue::IsOccluded(const math::Vec3& start, const math::Vec3& end) const {
  const math::Vec3 d = end - start;
  const double s = d.SquaredLength();
  // The square root is taken only of a squared length that is not near zero, so coincident points
  // give length 0 and count as unoccluded instead of dividing by zero.
  const double length = math::FuzzyIsZero(s) ? 0.0 : std::sqrt(s);
  if (math::FuzzyIsZero(length)) return false;
  const auto hits = HitTest(math::Ray(start, d / length));
  if (hits.empty()) return false;
  // The ray is normalised, so t is a distance: with length 5, a hit at t 4.995 gives 5.005, which
  // is not less than 5, so a surface at the end point does not block.
  return hits.front()->t + 0.01 < length;
}

}  // namespace vornsys

#pragma once

#include <QObject>
#include <memory>
#include <vector>

#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Ray.h"
#include "src/data/HitPoint.h"
#include "src/data/Node.h"

namespace vornsys {

class EngineHost;

// Owner of the scene's root node, with world-space queries over the tree.
class Venue : public QObject {
  Q_OBJECT

 public:
  explicit Venue(QObject* parent = nullptr);

  const Node::Ptr& rootNode() const { return root_; }

  // The host whose engine the venue's surfaces and arrays register with while they are
  // in the venue. Held weakly: the venue never keeps an engine alive.
  void setEngineHost(std::weak_ptr<EngineHost> host);
  std::shared_ptr<EngineHost> engineHost() const;

  // The node's frame in world coordinates: T(top) x ... x T(parent) x T(node).
  math::Mat4 ForwardTransform(Node::Ptr node) const;
  // Every hit in the tree, nearest first.
  std::vector<std::shared_ptr<HitPoint>> HitTest(const math::Ray& ray) const;
  // Whether something lies on the straight path from start to end; a surface the end
  // point lies on (within 1 cm) does not count.
  bool IsOccluded(const math::Vec3& start, const math::Vec3& end) const;

 private:
  void HitTestNode(const Node::Ptr& node, const math::Ray& ray, const math::Mat4& world,
                   const math::Mat4& inverseWorld, std::vector<std::shared_ptr<HitPoint>>& hits) const;

  Node::Ptr root_;
};

}  // namespace vornsys

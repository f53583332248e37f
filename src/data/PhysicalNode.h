#pragma once

#include "src/Utility/Math/Ray.h"
#include "src/data/HitPoint.h"
#include "src/data/Node.h"

namespace vornsys {

// A node placed by a transform relative to its parent.
class PhysicalNode : public Node {
 public:
  static inline const char* const kTransformKey = "Transform";

  std::string TypeName() const override;
  void ToPropertyMap(PropertyMap& map) const override;
  bool UpdateFromPropertyMap(const PropertyMap& map) override;

  virtual void setTransform(const math::Mat4& transform);
  // Nodes that can be hit override this; the ray stays in world coordinates and
  // rayMatrix carries it into the node's frame.
  virtual std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, const math::Mat4& pointMatrix,
                                            const math::Mat4& rayMatrix);

  static Ptr FromPropertyMap(const PropertyMap& map);

  const math::Mat4& transform() const { return transform_; }
  // The inverse of the transform, computed when first needed after a change; throws
  // std::domain_error for a singular transform (the cache then stays invalid).
  const math::Mat4& inverseTransform();

 protected:
  void invalidateInverse() { inverseValid_ = false; }

 private:
  math::Mat4 transform_;
  math::Mat4 cachedInverse_;
  bool inverseValid_ = true;
};

}  // namespace vornsys

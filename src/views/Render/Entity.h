#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Ray.h"
#include "src/Utility/MetaTypes.h"
#include "src/data/HasUniqueId.h"

namespace vornsys::view {

class Geometry;
class HitPoint;

// Base of everything the views draw. Besides its display state it records which views
// have drawn it since its last change, so that each view repaints only when something
// it lists has changed: every change marks the entity dirty and forgets those views.
class Entity : public QObject, public HasUniqueId {
  Q_OBJECT
  Q_PROPERTY(bool dirty READ dirty WRITE setDirty NOTIFY dirtyChanged)
  Q_PROPERTY(vornsys::math::Mat4 transform READ transform WRITE setTransform NOTIFY transformChanged)
  Q_PROPERTY(bool transparent READ transparent WRITE setTransparent NOTIFY transparentChanged)
  Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
  Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
  Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
  Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
  Q_PROPERTY(std::string name READ name WRITE setName NOTIFY nameChanged)

 public:
  explicit Entity(std::string name);
  ~Entity() override;

  const std::string& name() const { return name_; }
  bool dirty() const { return dirty_; }
  const math::Mat4& transform() const { return transform_; }
  bool transparent() const { return transparent_; }
  bool visible() const { return visible_; }
  bool locked() const { return locked_; }
  bool selected() const { return selected_; }
  bool muted() const { return muted_; }

  void setName(std::string name);
  void setTransform(const math::Mat4& transform);
  void setTransparent(bool value);
  void setVisible(bool value);
  void setLocked(bool value);
  void setSelected(bool value);
  void setMuted(bool value);
  // Clearing rebuilds the geometry first and keeps the entity dirty when that fails.
  void setDirty(bool value);

  bool needsRedraw(std::uint64_t viewId) const { return drawnViews_.count(viewId) == 0; }
  void redrawOnView(std::uint64_t viewId) { drawnViews_.insert(viewId); }
  const std::set<std::uint64_t>& drawnViews() const { return drawnViews_; }

  // The drawable pieces in drawing order; the first is the one a pick reports.
  const std::vector<std::shared_ptr<Geometry>>& geometries() const { return geometries_; }
  void addGeometry(std::shared_ptr<Geometry> geometry);

  // Pick test against the world pick ray; self is the caller's pointer to this entity.
  virtual std::shared_ptr<HitPoint> HitTest(const math::Ray& ray, std::shared_ptr<Entity> self,
                                            double pixelsPerMeter);
  // World-space extent; the all-zero box when the entity has none.
  virtual math::BBox boundingBox() const;
  // Runs after selectedChanged was emitted.
  virtual void HandleSelectionChanged();
  // Replaces the geometries from the current state; true when ready to draw.
  virtual bool RebuildGeometry();
  // Releases the GL objects of every geometry.
  virtual void cleanupGL();

 signals:
  void nameChanged(std::string name);
  void dirtyChanged(bool dirty);
  void transformChanged(vornsys::math::Mat4 transform);
  void transparentChanged(bool transparent);
  void visibleChanged(bool visible);
  void lockedChanged(bool locked);
  void selectedChanged(bool selected);
  void mutedChanged(bool muted);

 protected:
  // Stores a changed flag, marks the entity dirty and tells the listeners; false when
  // the value was already stored.
  bool changeFlag(bool& flag, bool value, void (Entity::*signal)(bool));

  std::vector<std::shared_ptr<Geometry>> geometries_;

 private:
  std::string name_ = "<Unnamed Entity>";
  std::set<std::uint64_t> drawnViews_;
  bool dirty_ = true;
  math::Mat4 transform_;
  bool transparent_ = true;
  bool visible_ = true;
  bool locked_ = false;
  bool selected_ = false;
  bool muted_ = false;
};

// How entities are held and handed around.
using EntityPtr = std::shared_ptr<Entity>;

}  // namespace vornsys::view

#include "src/views/Render/Entity.h"

#include <utility>

#include "src/views/Render/Geometry.h"
#include "src/views/Render/HitPoint.h"

namespace vornsys::view {

Entity::Entity(std::string name) { setName(std::move(name)); }

Entity::~Entity() {
  // Not the override: a derived part is gone by now, and only the geometries hold GL.
  Entity::cleanupGL();
}

void Entity::setName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  emit nameChanged(name_);
}

void Entity::setTransform(const math::Mat4& transform) {
  // Exact comparison: any change, however small, must reach the views.
  if (transform.Elements() == transform_.Elements()) return;
  setDirty(true);
  transform_ = transform;
  emit transformChanged(transform_);
}

bool Entity::changeFlag(bool& flag, bool value, void (Entity::*signal)(bool)) {
  if (flag == value) return false;
  flag = value;
  setDirty(true);
  emit(this->*signal)(value);
  return true;
}

void Entity::setTransparent(bool value) { changeFlag(transparent_, value, &Entity::transparentChanged); }

void Entity::setVisible(bool value) { changeFlag(visible_, value, &Entity::visibleChanged); }

void Entity::setLocked(bool value) { changeFlag(locked_, value, &Entity::lockedChanged); }

void Entity::setMuted(bool value) { changeFlag(muted_, value, &Entity::mutedChanged); }

void Entity::setSelected(bool value) {
  if (changeFlag(selected_, value, &Entity::selectedChanged)) HandleSelectionChanged();
}

void Entity::setDirty(bool value) {
  if (value == dirty_) return;
  if (!value && !RebuildGeometry()) {
    // Stays dirty: every view that lists it tries again at its next repaint.
    drawnViews_.clear();
    return;
  }
  if (value) drawnViews_.clear();
  dirty_ = value;
  emit dirtyChanged(value);
}

void Entity::addGeometry(std::shared_ptr<Geometry> geometry) {
  geometries_.push_back(std::move(geometry));
  setDirty(true);
}

std::shared_ptr<HitPoint> Entity::HitTest(const math::Ray&, std::shared_ptr<Entity>, double) { return {}; }

math::BBox Entity::boundingBox() const { return {}; }

void Entity::HandleSelectionChanged() {}

bool Entity::RebuildGeometry() { return true; }

void Entity::cleanupGL() {
  for (const auto& geometry : geometries_) {
    if (geometry) geometry->cleanupGL();
  }
}

}  // namespace vornsys::view

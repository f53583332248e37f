#pragma once

#include <QColor>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Vector3T.h"
#include "src/data/AllocationCounter.h"
#include "src/data/HasUniqueId.h"
#include "src/data/PropertyMap.h"

namespace vornsys {

// Base of every scene node. Nodes live in shared pointers; a node knows its parent
// weakly and itself weakly (set by the factory that made it), so it can hand its own
// owning pointer to the hooks and to its children.
class Node : public AllocationCounter<Node>, public HasUniqueId {
 public:
  using Ptr = std::shared_ptr<Node>;

  static inline const char* const kNameKey = "Name";

  Node();
  virtual ~Node();

  // Runs after the node was added to a parent / before it is removed from it; concrete
  // nodes register with the acoustics engine here.
  virtual void OnAdded(const Ptr& self);
  virtual void OnRemoving(const Ptr& self);
  virtual void AddChild(const Ptr& child);
  virtual void RemoveChildAt(int index);
  virtual std::string TypeName() const;
  virtual void ToPropertyMap(PropertyMap& map) const;
  virtual bool UpdateFromPropertyMap(const PropertyMap& map);

  static Ptr FromPropertyMap(const PropertyMap& map);

  // Makes a node of type T in a shared pointer with its self reference set.
  template <typename T, typename... Args>
  static std::shared_ptr<T> Create(Args&&... args) {
    auto node = std::make_shared<T>(std::forward<Args>(args)...);
    node->self_ = node;
    return node;
  }

  bool RemoveChildById(std::uint64_t id);
  Ptr FindChildById(std::uint64_t id) const;
  Ptr FindDescendantById(std::uint64_t id) const;
  bool RemoveDescendantById(std::uint64_t id) const;
  std::size_t TreeSize() const;
  std::vector<Ptr> PathToRoot() const;

  void setName(const std::string& name) { name_ = name; }
  const std::string& name() const { return name_; }

  Ptr parent() const { return parent_.lock(); }
  Ptr self() const { return self_.lock(); }
  const std::vector<Ptr>& children() const { return children_; }

  // Text forms shared by every node type.
  static void AddToPropertyMap(PropertyMap& map, const std::string& key, const std::string& value);
  static void AddToPropertyMap(PropertyMap& map, const std::string& key, const char* value);
  static void AddToPropertyMap(PropertyMap& map, const std::string& key, double value);
  static void AddToPropertyMap(PropertyMap& map, const std::string& key, int value);
  static void AddToPropertyMap(PropertyMap& map, const std::string& key, const math::Vec3& value);
  static void AddToPropertyMap(PropertyMap& map, const std::string& key, bool value);
  static void AddToPropertyMap(PropertyMap& map, const std::string& key, const QColor& value);
  static void AddToPropertyMap(PropertyMap& map, const std::string& key, const math::Mat4& value);
  static bool ReadFromPropertyMap(const PropertyMap& map, const std::string& key, std::string& out);
  static bool ReadFromPropertyMap(const PropertyMap& map, const std::string& key, double& out);
  static bool ReadFromPropertyMap(const PropertyMap& map, const std::string& key, int& out);
  static bool ReadFromPropertyMap(const PropertyMap& map, const std::string& key, math::Vec3& out);
  static bool ReadFromPropertyMap(const PropertyMap& map, const std::string& key, bool& out);
  static bool ReadFromPropertyMap(const PropertyMap& map, const std::string& key, QColor& out);
  static bool ReadFromPropertyMap(const PropertyMap& map, const std::string& key, math::Mat4& out);

  // Logs the standard line for a required property that is missing or unreadable.
  static void LogUnreadableProperty(const std::string& key);

 private:
  std::weak_ptr<Node> parent_;
  std::vector<Ptr> children_;
  std::string name_ = "<unnamed node>";
  std::weak_ptr<Node> self_;
};

}  // namespace vornsys

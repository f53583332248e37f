#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

namespace vornsys::acoustics {

// A node of the acoustics object tree (cluster -> modules -> transformers -> drivers):
// a process-unique id, a non-owning parent pointer and owned children in order.
// Distinct from the scene's node tree.
class Node {
 public:
  Node();
  virtual ~Node();
  // A copy has its own id and lists the same child objects as the source (shallow);
  // deep copies of a model's tree are the model's business.
  Node(const Node& other);
  Node& operator=(const Node& other);

  // 0, 1, 2, ...; the all-ones value is never handed out (the counter wraps to 0).
  static unsigned long long getNextUid();

  unsigned long long getUid() const { return id_; }
  Node* getParent() const;
  size_t getNumChildren() const;

  bool addChild(std::shared_ptr<Node> child);
  size_t addChildren(const std::list<std::shared_ptr<Node>>& children);
  bool insertChild(std::shared_ptr<Node> child, std::shared_ptr<Node> anchor, bool after);
  bool removeChild(std::shared_ptr<Node> child);
  bool removeChild(unsigned long long id);

  std::list<Node*> getRootPath() const;
  Node* getRoot() const;

  template <typename T>
  std::list<std::shared_ptr<T>> getChildren() const {
    std::lock_guard<std::recursive_timed_mutex> lock(nodeLock_);
    std::list<std::shared_ptr<T>> result;
    for (const auto& child : children_) {
      if (auto typed = std::dynamic_pointer_cast<T>(child)) result.push_back(std::move(typed));
    }
    return result;
  }

  // Depth first in child order; each child's lock is taken below its parent's, always
  // downward, so two walks never wait on each other in opposite order.
  template <typename T>
  std::list<std::shared_ptr<T>> getDescendants() const {
    std::list<std::shared_ptr<T>> result;
    collectDescendants<T>(result);
    return result;
  }

  std::recursive_timed_mutex& getNodeLock() const { return nodeLock_; }

 protected:
  template <typename T>
  void collectDescendants(std::list<std::shared_ptr<T>>& result) const {
    std::lock_guard<std::recursive_timed_mutex> lock(nodeLock_);
    for (const auto& child : children_) {
      if (auto typed = std::dynamic_pointer_cast<T>(child)) result.push_back(std::move(typed));
      child->collectDescendants<T>(result);
    }
  }

  mutable std::recursive_timed_mutex nodeLock_;
  unsigned long long id_;
  Node* parent_ = nullptr;
  std::list<std::shared_ptr<Node>> children_;
};

}  // namespace vornsys::acoustics

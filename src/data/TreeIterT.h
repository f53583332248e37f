#pragma once

#include <memory>

namespace vornsys {

// Pre-order walk over the subtree of a start node: the start node first, then its
// children depth first in order; the walk never leaves the subtree. The caller keeps
// the start pointer alive for the whole walk.
template <typename NodePtr>
class TreeIterT {
 public:
  explicit TreeIterT(const NodePtr& start) : start_(start), current(start) {}
  virtual ~TreeIterT() = default;

  TreeIterT& operator++() {
    if (!current) return *this;
    if (!current->children().empty()) {
      current = current->children().front();
      return *this;
    }
    NodePtr finished = current;
    for (;;) {
      if (finished == start_) {
        current = nullptr;
        return *this;
      }
      NodePtr parent = finished->parent();
      if (!parent) {
        current = nullptr;
        return *this;
      }
      const auto& siblings = parent->children();
      for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i]->GetId() == finished->GetId()) {
          if (i + 1 < siblings.size()) {
            current = siblings[i + 1];
            return *this;
          }
          break;
        }
      }
      finished = parent;
    }
  }

 private:
  const NodePtr& start_;

 public:
  NodePtr current;
};

}  // namespace vornsys

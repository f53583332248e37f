/*
 * Implements a tree node that gets a process-unique id from an atomic counter and keeps a raw
 * parent pointer and a list of shared child pointers, all guarded by the node's recursive mutex.
 * Insertion and removal take the parent's lock and then the child's, the same downward order the
 * descendant walks in the header use. getRootPath reads the ancestors while holding only this
 * node's lock. A copy gets a fresh id but shares the source's children, so the destructor detaches
 * only the children that still name this node as their parent.
 */
#include "acoustics/cluster/Node.h"

#include <algorithm>
#include <atomic>

#include "acoustics/cluster/ScopedLockPair.h"

namespace vornsys::acoustics {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

namespace {
std::atomic<unsigned long long> nextUid{0};
}

unsigned long long Node::getNextUid() {
  // compare_exchange_weak reloads value on failure, including a spurious one, so the loop retries
  // until this thread's increment lands; e.g. counter 5 hands out 5 and stores 6, while a counter
  // at all-ones hands out 0 and stores 1.
  unsigned long long value = nextUid.load();
  unsigned long long handed;
  do {
    handed = (value == ~0ULL) ? 0ULL : value;
  } while (!nextUid.compare_exchange_weak(value, handed + 1));
  return handed;
}

Node::Node() : id_(getNextUid()) {}

Node::~Node() {
  // A shallow copy shares its children with the source; only the node a child names
  // as its parent may clear that pointer.
  for (auto& child : children_) {
    Lock lock(child->nodeLock_);
    if (child->parent_ == this) child->parent_ = nullptr;
  }
}

// The new node takes the source's parent and children, but those children's parent_ still points
// at the source.
Node::Node(const Node& other) : id_(getNextUid()) {
  ScopedLockPair locks(other.nodeLock_, nodeLock_);
  parent_ = other.parent_;
  children_ = other.children_;
}

Node& Node::operator=(const Node& other) {
  // The early return is required: ScopedLockPair throws when both mutexes are the same one.
  if (this == &other) return *this;
  ScopedLockPair locks(other.nodeLock_, nodeLock_);
  parent_ = other.parent_;
  children_ = other.children_;
  return *this;
}

Node* Node::getParent() const {
  Lock lock(nodeLock_);
  return parent_;
}

size_t Node::getNumChildren() const {
  Lock lock(nodeLock_);
  return children_.size();
}

bool Node::addChild(std::shared_ptr<Node> child) {
  Lock lock(nodeLock_);
  // Anchoring on the current last child appends; with no children the null anchor takes the
  // empty-list branch of insertChild.
  std::shared_ptr<Node> last = children_.empty() ? nullptr : children_.back();
  return insertChild(std::move(child), std::move(last), true);
}

size_t Node::addChildren(const std::list<std::shared_ptr<Node>>& children) {
  size_t added = 0;
  for (const auto& child : children) {
    if (addChild(child)) ++added;
  }
  return added;
}

bool Node::insertChild(std::shared_ptr<Node> child, std::shared_ptr<Node> anchor, bool after) {
  Lock lock(nodeLock_);
  // Rejects a null child, a child equal to its own anchor, a child with this node's id and, on the
  // next line, any child whose id is already listed.
  if (!child || child == anchor || child->getUid() == id_) return false;
  const auto sameId = [&](const std::shared_ptr<Node>& n) { return n->getUid() == child->getUid(); };
  if (std::any_of(children_.begin(), children_.end(), sameId)) return false;
  if (anchor) {
    auto at = std::find(children_.begin(), children_.end(), anchor);
    if (at == children_.end()) return false;
    children_.insert(after ? std::next(at) : at, child);
  } else {
    // A null anchor is accepted only when the list is empty, so addChild is the way to append to a
    // populated node.
    if (!children_.empty()) return false;
    children_.push_back(child);
  }
  // The child's lock is taken while the parent's is still held, keeping the parent-before-child
  // order.
  Lock childLock(child->nodeLock_);
  child->parent_ = this;
  return true;
}

bool Node::removeChild(std::shared_ptr<Node> child) {
  Lock lock(nodeLock_);
  if (!child) return false;
  const auto sameId = [&](const std::shared_ptr<Node>& n) { return n->getUid() == child->getUid(); };
  if (std::none_of(children_.begin(), children_.end(), sameId)) return false;
  {
    // The child's parent is cleared before it leaves the list; the presence check above compares
    // ids, while list::remove compares pointers.
    Lock childLock(child->nodeLock_);
    child->parent_ = nullptr;
  }
  children_.remove(child);
  return true;
}

bool Node::removeChild(unsigned long long id) {
  Lock lock(nodeLock_);
  for (const auto& child : children_) {
    // Passing a copy of the shared pointer keeps the argument alive while list::remove erases the
    // element it came from; the loop returns at once, so its iterator is not used after the erase.
    if (child->getUid() == id) return removeChild(std::shared_ptr<Node>(child));
  }
  return false;
}

std::list<Node*> Node::getRootPath() const {
  // Only this node's lock: taking the ancestors' locks upward would invert the
  // downward order of the child walks.
  Lock lock(nodeLock_);
  std::list<Node*> path;
  // The path starts at the parent and ends at the root, without this node; a node with no parent
  // gets an empty list, so getRoot answers nullptr for it.
  for (Node* parent = parent_; parent != nullptr; parent = parent->parent_) {
    path.push_back(parent);
  }
  return path;
}

Node* Node::getRoot() const {
  const auto path = getRootPath();
  return path.empty() ? nullptr : path.back();
}

}  // namespace vornsys::acoustics

#pragma once

#include <list>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys {

class Node;
class PhysicalNode;

// Where a new or pasted item goes, so that successive items of one kind do not land on
// top of each other: the search starts at the most recently placed item of the kind and
// steps by the kind's spacing until no listed item of that kind has the position,
// wrapping around inside the visible box. Metres, world frame, z up.
class ItemPlacement {
 public:
  // Why an item is placed; it decides the height the search starts at.
  enum Operation { Default = 0, AddNew = 1, PasteCopy = 2, PasteCut = 3 };

  // The placed items of one node kind, newest first.
  class VecMgr {
   public:
    struct Entry {
      math::Vector3T<double> point;
      std::shared_ptr<PhysicalNode> node;  // keeps the item alive while it is listed
    };

    // A listed node keeps its place and gets the new point; another goes to the front.
    void AddPoint(math::Vector3T<double> const& point, std::shared_ptr<PhysicalNode> node);
    // Where the newest item is now (it may have moved since it was placed).
    math::Vector3T<double> LastAddedPosition();
    // Exact x and y comparison: placements repeat the same arithmetic, so equal means equal.
    bool PointExists(math::Vector3T<double> const& point) const;
    void RemoveNode(std::shared_ptr<PhysicalNode> const& node);

    bool empty() const { return entries_.empty(); }

   private:
    std::list<Entry> entries_;
  };

  static void GetDefaultSizingAndSpacing(std::shared_ptr<Node> node, bool metric, math::Vector3T<double>& defaultSize,
                                         math::Vector3T<double>& spacing, math::Vector3T<double>& defaultPosition);

  // The list of the node's dynamic type, made empty on first use. The node must not be null.
  VecMgr& GetItems(std::shared_ptr<PhysicalNode> const& node);
  void Add(std::shared_ptr<PhysicalNode> node);
  void Remove(std::shared_ptr<PhysicalNode> node);
  void clear();

  // x and y only: the view box is the plan view's.
  static bool IsPointInView(math::Vector3T<double> const& point, math::BBoxT<double> const& view);
  static math::Vector3T<double> GetInitialPosition(std::shared_ptr<PhysicalNode> node, math::BBoxT<double> view,
                                                   Operation operation, VecMgr& items,
                                                   math::Vector3T<double> defaultPosition,
                                                   math::Vector3T<double> nodePosition, bool keepInView);
  void FindFreePosition(std::shared_ptr<PhysicalNode> node, math::BBoxT<double> view, VecMgr& items,
                        math::Vector3T<double> const& spacing, math::Vector3T<double>& position);

  void Place(std::shared_ptr<PhysicalNode> node, bool metric, math::BBoxT<double> view, Operation operation,
             bool keepInView);
  // The first non-null node leads and is placed; the others follow it by the same
  // horizontal offset, each keeping its own height.
  void Place(std::vector<std::shared_ptr<PhysicalNode>> const& nodes, bool metric, math::BBoxT<double> view,
             Operation operation, bool keepInView);

 private:
  std::unordered_map<std::type_index, VecMgr> items_;
};

}  // namespace vornsys

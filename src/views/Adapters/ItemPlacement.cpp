/*
 * Keeps, for each dynamic node type, a list of items already placed, and picks the position for a
 * new or pasted item of that type. Place takes the type's default size, spacing and position,
 * starts at the newest listed item of the type (or the default when there is none), sets the
 * height by operation, may pull the start into the view, then steps by the spacing, wrapping
 * inside the view, until no listed item shares its x and y. The lead node is moved there, the
 * other nodes follow by the same horizontal offset, and all of them are recorded. Add, Remove and
 * clear work on the same per-type lists.
 */
#include "src/views/Adapters/ItemPlacement.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "src/Utility/Math/Matrix4x4T.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/PhysicalNode.h"
#include "src/data/QuadNode.h"

namespace vornsys {

namespace {

using Vec = math::Vector3T<double>;

// The search gives up after this many steps and keeps the last position.
constexpr int kMaxSteps = 100000;

// The image of the origin under the node's transform, i.e. its position in the world frame.
Vec PositionOf(PhysicalNode const& node) { return node.transform().TransformPoint(Vec()); }

// Brings one coordinate back into [centre - extent / 2, centre + extent / 2] when it left
// on the positive side. A box without extent on this axis cannot wrap (the remainder
// would be undefined), so the coordinate then just walks on.
double Wrap(double value, double centre, double extent) {
  if (!(extent > 0.0)) return value;
  // E.g. centre 0, extent 10, value 7: the remainder 7 is above 5, so 7 - 10 gives -3; value 4
  // stays 4.
  double offset = std::fmod(value - centre, extent);
  if (offset > extent / 2.0) offset -= extent;
  return centre + offset;
}

// Translation applied after the node's own transform, so rotation and shape stay.
void MoveBy(PhysicalNode& node, Vec const& offset) {
  // Multiplied on the left, so the move happens in world coordinates after everything the node
  // already does.
  node.setTransform(math::Mat4::Translation(offset) * node.transform());
}

}  // namespace

void ItemPlacement::VecMgr::AddPoint(Vec const& point, std::shared_ptr<PhysicalNode> node) {
  for (Entry& entry : entries_) {
    if (entry.node == node) {
      entry.point = point;
      return;
    }
  }
  // New nodes go to the front, where LastAddedPosition looks.
  entries_.push_front(Entry{point, std::move(node)});
}

Vec ItemPlacement::VecMgr::LastAddedPosition() {
  if (entries_.empty()) return Vec();
  Entry& front = entries_.front();
  // The stored point is refreshed from the live node; an entry without a node keeps the point it
  // was given.
  if (front.node) front.point = PositionOf(*front.node);
  return front.point;
}

bool ItemPlacement::VecMgr::PointExists(Vec const& point) const {
  // z is ignored, so two items at one plan spot but at different heights count as a clash.
  return std::any_of(entries_.begin(), entries_.end(),
                     [&point](Entry const& entry) { return entry.point.x == point.x && entry.point.y == point.y; });
}

void ItemPlacement::VecMgr::RemoveNode(std::shared_ptr<PhysicalNode> const& node) {
  entries_.remove_if([&node](Entry const& entry) { return entry.node == node; });
}

void ItemPlacement::GetDefaultSizingAndSpacing(std::shared_ptr<Node> node, bool metric, Vec& defaultSize,
                                               Vec& spacing, Vec& defaultPosition) {
  // Beam arrays get no default size; the metric flag picks between two sets of spacing and start
  // values.
  if (std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node)) {
    defaultSize = Vec(0, 0, 0);
    spacing = metric ? Vec(1.0, 1.0, 0) : Vec(0.9144, 0.9144, 0);
    defaultPosition = metric ? Vec(0.206, 0, 3.0) : Vec(0.206, 0, 3.048);
  } else if (std::dynamic_pointer_cast<QuadNode>(node)) {
    // A surface steps a fifth of its default depth in y, so neighbours stay visibly apart.
    defaultSize = metric ? Vec(15, 10, 0) : Vec(15.24, 10.668, 0);
    spacing = metric ? Vec(3.0, 10.0 / 5, 0) : Vec(3.048, 10.668 / 5, 0);
    defaultPosition = metric ? Vec(1.0, 0, 0) : Vec(0.9144, 0, 0);
  } else {
    // Every other kind gets the same values whatever the metric flag.
    defaultSize = Vec(3, 3, 0);
    spacing = Vec(1.5, 1.5, 0);
    defaultPosition = Vec(0, 0, 0);
  }
}

ItemPlacement::VecMgr& ItemPlacement::GetItems(std::shared_ptr<PhysicalNode> const& node) {
  PhysicalNode& object = *node;
  // Keyed by the pointed-to object's dynamic type, so a derived node gets a list of its own,
  // separate from its base's; the node is dereferenced, hence it must not be null.
  return items_[std::type_index(typeid(object))];
}

void ItemPlacement::Add(std::shared_ptr<PhysicalNode> node) {
  if (!node) return;
  // A node already listed only gets its stored point updated.
  GetItems(node).AddPoint(PositionOf(*node), node);
}

void ItemPlacement::Remove(std::shared_ptr<PhysicalNode> node) {
  if (!node) return;
  GetItems(node).RemoveNode(node);
}

void ItemPlacement::clear() { items_.clear(); }

bool ItemPlacement::IsPointInView(Vec const& point, math::BBoxT<double> const& view) {
  return view.min.x <= point.x && point.x <= view.max.x && view.min.y <= point.y && point.y <= view.max.y;
}

Vec ItemPlacement::GetInitialPosition(std::shared_ptr<PhysicalNode> node, math::BBoxT<double> view,
                                      Operation operation, VecMgr& items, Vec defaultPosition, Vec nodePosition,
                                      bool keepInView) {
  if (!node) return Vec();
  // With no item of this kind yet, the search starts at the kind's default position.
  Vec start = items.empty() ? defaultPosition : items.LastAddedPosition();
  // A new item takes the default height, a pasted one keeps its own, and Default keeps the height
  // of the start point.
  if (operation == AddNew) {
    start.z = defaultPosition.z;
  } else if (operation == PasteCopy || operation == PasteCut) {
    start.z = nodePosition.z;
  }
  // Only x and y move to the view's centre; the height chosen above stays.
  if (keepInView && !IsPointInView(start, view)) {
    const Vec centre = (view.min + view.max) / 2.0;
    start.x = centre.x;
    start.y = centre.y;
  }
  return start;
}

void ItemPlacement::FindFreePosition(std::shared_ptr<PhysicalNode> /*node*/, math::BBoxT<double> view, VecMgr& items,
                                     Vec const& spacing, Vec& position) {
  // With an empty list any position is free, so it is kept as is.
  if (items.empty()) return;
  const double width = view.max.x - view.min.x;
  const double depth = view.max.y - view.min.y;
  const Vec centre = (view.min + view.max) / 2.0;
  // E.g. spacing (1.5, 1.5, 0) and (0, 0) taken: (1.5, 1.5) is tried next, and so on until a free
  // spot turns up or the step limit is reached.
  for (int step = 0; items.PointExists(position) && step < kMaxSteps; ++step) {
    position += spacing;
    position.x = Wrap(position.x, centre.x, width);
    position.y = Wrap(position.y, centre.y, depth);
  }
}

void ItemPlacement::Place(std::shared_ptr<PhysicalNode> node, bool metric, math::BBoxT<double> view,
                          Operation operation, bool keepInView) {
  Place(std::vector<std::shared_ptr<PhysicalNode>>{std::move(node)}, metric, view, operation, keepInView);
}

void ItemPlacement::Place(std::vector<std::shared_ptr<PhysicalNode>> const& nodes, bool metric,
                          math::BBoxT<double> view, Operation operation, bool keepInView) {
  // The lead is the first non-null node; when every node is null, nothing moves.
  const auto leadAt =
      std::find_if(nodes.begin(), nodes.end(), [](std::shared_ptr<PhysicalNode> const& n) { return bool(n); });
  if (leadAt == nodes.end()) return;
  const std::shared_ptr<PhysicalNode> lead = *leadAt;

  Vec defaultSize, spacing, defaultPosition;
  // Defaults and the list come from the lead's type; the followers are recorded in that same list,
  // whatever their own type.
  GetDefaultSizingAndSpacing(lead, metric, defaultSize, spacing, defaultPosition);
  VecMgr& items = GetItems(lead);
  const Vec leadPosition = PositionOf(*lead);

  Vec position = GetInitialPosition(lead, view, operation, items, defaultPosition, leadPosition, keepInView);
  FindFreePosition(lead, view, items, spacing, position);

  // The lead moves in all three axes, while the followers below take only its horizontal part.
  const Vec offset = position - leadPosition;
  MoveBy(*lead, offset);
  for (auto follower = std::next(leadAt); follower != nodes.end(); ++follower) {
    if (!*follower) continue;
    MoveBy(**follower, Vec(offset.x, offset.y, 0));
    items.AddPoint(PositionOf(**follower), *follower);
  }
  // Recorded after the followers so that a lead not yet listed ends up at the front, and the next
  // placement starts from it.
  items.AddPoint(position, lead);
}

}  // namespace vornsys

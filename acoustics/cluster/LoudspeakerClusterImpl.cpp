/*
 * Implements the loudspeaker array on top of its node children. A module joins or leaves the stack
 * through the node's child list: a matching connection on the anchor module sets where it goes.
 * The cluster lock then guards the recomputed bill of materials, weight, bounds and module
 * indices. The beam list is also guarded by that lock, but beams are only driven after it is
 * released, because a beam reports its changes back to this cluster. Each public change ends by
 * raising a change kind through onPropChange. Arrivals at receiver points are gathered by a
 * ClusterDrivers built over this cluster.
 */
#include "acoustics/cluster/LoudspeakerClusterImpl.h"

#include <algorithm>
#include <iterator>

#include "acoustics/beam/BeamConstraints.h"
#include "acoustics/beam/BeamSteerImpl.h"
#include "acoustics/cluster/ClusterDrivers.h"
#include "acoustics/data/LoudspeakerImpl.h"

namespace vornsys::acoustics {

namespace {
using Lock = std::lock_guard<std::recursive_timed_mutex>;
}  // namespace

std::shared_ptr<LoudspeakerCluster> LoudspeakerCluster::create() {
  return std::make_shared<LoudspeakerClusterImpl>();
}

LoudspeakerClusterImpl::LoudspeakerClusterImpl()
    : multiBeamCap_(CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay, 1.0, 0.0) {}

// Unhooks this cluster from every beam so no beam calls back into a destroyed object; null entries
// are skipped because addBeam briefly holds an empty slot.
LoudspeakerClusterImpl::~LoudspeakerClusterImpl() {
  for (const auto& beam : beams_) {
    if (beam) beam->removeListener(this);
  }
}

void LoudspeakerClusterImpl::setTransform(math::Matrix4x4T<double> transform) {
  // Inverting first: a singular matrix throws before anything is stored, so the
  // transform and its inverse always belong together.
  const math::Matrix4x4T<double> inverse = transform.Inverse();
  {
    Lock lock(placementLock_);
    transform_ = transform;
    transformInv_ = inverse;
  }
  // Raised after the placement lock is released, so listeners that read the transform back see the
  // new pair.
  onPropChange(PropChange::ChangeTransform);
}

// ---- the module stack ----

std::size_t LoudspeakerClusterImpl::getNumComponents() const { return getComponents().size(); }

// Children filtered to hardware components, kept in child order, so front() is the top module and
// back() the bottom one.
std::vector<std::shared_ptr<HardwareComponent>> LoudspeakerClusterImpl::getComponents() const {
  const auto list = getChildren<HardwareComponent>();
  return {list.begin(), list.end()};
}

std::vector<std::shared_ptr<LoudspeakerImpl>> LoudspeakerClusterImpl::getModules() const {
  const auto list = getChildren<LoudspeakerImpl>();
  return {list.begin(), list.end()};
}

Connection::Position LoudspeakerClusterImpl::getDefaultAddToPosition() const {
  Lock lock(clusterLock_);
  return defaultAddTo_;
}

// Below, Right, Front and any other non-"before" side attach to the last module; Above, Left and
// Back attach to the first. With the default Below on an empty stack this answers nullptr.
std::shared_ptr<HardwareComponent> LoudspeakerClusterImpl::getDefaultAddToComponent() const {
  return isInsertAfter(getDefaultAddToPosition()) ? getLast() : getFirst();
}

std::shared_ptr<HardwareComponent> LoudspeakerClusterImpl::getFirst() const {
  const auto components = getComponents();
  return components.empty() ? nullptr : components.front();
}

std::shared_ptr<HardwareComponent> LoudspeakerClusterImpl::getLast() const {
  const auto components = getComponents();
  return components.empty() ? nullptr : components.back();
}

// Only the three exact values count as "before"; 0, combined bits or any unlisted value insert
// after. Example: Front (256) gives true, Left (16) gives false.
bool LoudspeakerClusterImpl::isInsertAfter(Connection::Position position) const {
  return position != Connection::Above && position != Connection::Left && position != Connection::Back;
}

// A null anchor falls back to the component itself, so the first module is matched against its own
// connection list. The first candidate in archive order with the same model name and side wins. On
// no match the connection is left untouched and false is answered.
bool LoudspeakerClusterImpl::getValidConnection(std::shared_ptr<HardwareComponent> component,
                                                std::shared_ptr<HardwareComponent> anchor,
                                                Connection& connection) const {
  if (!anchor) anchor = component;
  if (!component) return false;
  // Every request asks for the "any" type, so only the model's name and the side count.
  for (const Connection& candidate : anchor->getConnections().connections) {
    if (candidate.name == component->getName() && candidate.position == connection.position) {
      connection.name = candidate.name;
      connection.position = candidate.position;
      connection.type = candidate.type;
      connection.transform = candidate.transform;
      return true;
    }
  }
  return false;
}

bool LoudspeakerClusterImpl::canAddComponent(std::shared_ptr<HardwareComponent> component,
                                             std::shared_ptr<HardwareComponent> anchor,
                                             const Connection& connection) const {
  Lock lock(clusterLock_);
  if (!anchor) anchor = component;
  // At most three modules per stack; a full stack refuses before any lookup.
  if (!component || getNumComponents() >= 3) return false;
  // A copy is probed so the caller's connection keeps its values.
  Connection probe = connection;
  return getValidConnection(component, anchor, probe);
}

bool LoudspeakerClusterImpl::canAddComponent(std::shared_ptr<HardwareComponent> component) const {
  Lock lock(clusterLock_);
  const auto anchor = getDefaultAddToComponent();
  Connection connection("", getDefaultAddToPosition(), 1, math::Matrix4x4T<double>());
  // Fills in the transform when a match exists; whether it found one is decided again by the
  // three-argument check, which also enforces the module limit.
  getValidConnection(component, anchor, connection);
  return canAddComponent(component, anchor, connection);
}

bool LoudspeakerClusterImpl::addComponent(std::shared_ptr<HardwareComponent> component) {
  std::shared_ptr<HardwareComponent> anchor;
  Connection connection("", Connection::Below, 1, math::Matrix4x4T<double>());
  {
    Lock lock(clusterLock_);
    anchor = getDefaultAddToComponent();
    connection.position = getDefaultAddToPosition();
    // If no connection matches, the identity transform stays and insertComponent refuses the
    // module through canAddComponent.
    getValidConnection(component, anchor, connection);
  }
  // Adding updates the beams, which must not happen under the cluster lock.
  return addComponent(component, anchor, connection);
}

bool LoudspeakerClusterImpl::addComponent(std::shared_ptr<HardwareComponent> component,
                                          std::shared_ptr<HardwareComponent> anchor, const Connection& connection) {
  if (!insertComponent(component, anchor, connection)) return false;
  updateAllBeams();
  onPropChange(PropChange::ChangeModuleAdded);
  return true;
}

bool LoudspeakerClusterImpl::insertComponent(std::shared_ptr<HardwareComponent> component,
                                             std::shared_ptr<HardwareComponent> anchor,
                                             const Connection& connection) {
  Lock lock(clusterLock_);
  if (!canAddComponent(component, anchor, connection)) return false;
  // The base point is worked out before the module joins the stack: a connection whose
  // transform can't be inverted refuses the module instead of leaving it half inserted.
  math::Vector3T<double> base;
  if (anchor) {
    base = anchor->getLocation();
  } else {
    try {
      // With no anchor the module is placed so that the connection transform lands it on the
      // cluster origin. Example: a transform moving z by -0.5 gives base (0,0,0.5), which maps
      // back to (0,0,0).
      base = connection.transform.Inverse().TransformPoint(math::Vector3T<double>());
    } catch (const std::domain_error&) {
      return false;
    }
  }
  // The location is set only after insertChild succeeds, so a refused insert leaves the
  // component's placement unchanged; updateStackState takes the recursive lock already held.
  if (!insertChild(component, anchor, isInsertAfter(connection.position))) return false;
  component->setLocation(connection.transform.TransformPoint(base));
  updateStackState();
  return true;
}

void LoudspeakerClusterImpl::removeComponent(std::shared_ptr<HardwareComponent> component) {
  {
    Lock lock(clusterLock_);
    // A component that is not a child returns here with no beam update and no change raised.
    if (!component || !removeChild(std::static_pointer_cast<Node>(component))) return;
    updateStackState();
  }
  updateAllBeams();
  onPropChange(PropChange::ChangeModuleRemoved);
}

void LoudspeakerClusterImpl::removeComponent(std::size_t index) {
  std::shared_ptr<HardwareComponent> component;
  {
    Lock lock(clusterLock_);
    // The index counts every node child, so a child that is not a hardware component at that index
    // removes nothing.
    const auto children = getChildren<Node>();
    if (index >= children.size()) return;
    auto child = std::next(children.begin(), static_cast<std::ptrdiff_t>(index));
    component = std::dynamic_pointer_cast<HardwareComponent>(*child);
  }
  // Removed through the pointer overload after the lock is released, so the beams are updated
  // outside it.
  if (component) removeComponent(component);
}

// The stack changes together with its bookkeeping under the cluster lock; the beams are
// updated after it is released: a beam's update tells the cluster of its change, and a
// beam may not be made to do that while the cluster holds its lock (the cluster reads its
// beams under it).
void LoudspeakerClusterImpl::updateInternalState() {
  updateStackState();
  updateAllBeams();
}

void LoudspeakerClusterImpl::updateStackState() {
  Lock lock(clusterLock_);
  // Recomputed from scratch each time: the bounds start from the default box and take the union of
  // each module's placed bounds.
  bom_ = BOM();
  weight_ = 0.0;
  bounds_ = math::BBoxT<double>();
  for (const auto& component : getComponents()) {
    bounds_ = bounds_.Union(component->getBounds());
    bom_.append(component->getBOM());
    weight_ += component->getWeight();
  }
  updateLoudspeakerIndices();
  // Passes the stored mute state back through setMute after every stack change.
  setMute(muted_);
}

void LoudspeakerClusterImpl::updateLoudspeakerIndices() {
  Lock lock(clusterLock_);
  int index = 0;
  // Indices follow child order, so the top module is 0, the next 1, and so on.
  for (const auto& module : getModules()) module->setIndex(index++);
}

// ---- beams ----

// Never under the cluster lock, like every call that can make a beam raise its change;
// the module list is a copy taken under the node's own lock.
void LoudspeakerClusterImpl::updateBeam(std::shared_ptr<BeamSteerImpl> beam) {
  if (!beam) return;
  // The spread is read before the module list is cleared and handed to the constraints after the
  // modules are added again, so the beam keeps the spread it had.
  math::Angle spread = beam->getSpread();
  beam->clearLoudspeakers();
  for (const auto& module : getModules()) beam->addLoudspeaker(module.get());
  if (auto constraints = beam->getConstraints()) constraints->setSpreading(spread);
  beam->calculateBeam();
}

void LoudspeakerClusterImpl::followSpeedOfSound() {
  std::vector<std::shared_ptr<BeamSteerImpl>> beams;
  {
    Lock lock(clusterLock_);
    // The beam list is copied under the lock and the beams are called after it is released.
    beams = beams_;
  }
  for (const auto& beam : beams) beam->followSpeedOfSound();
}

void LoudspeakerClusterImpl::updateAllBeams() {
  std::vector<std::shared_ptr<BeamSteerImpl>> beams;
  {
    Lock lock(clusterLock_);
    beams = beams_;
  }
  for (const auto& beam : beams) updateBeam(beam);
}

// False for an empty stack and when any module allows no beams.
bool LoudspeakerClusterImpl::hasBeams() const { return getMaxBeamsAllowed() != 0; }

// The beam list is changed under the cluster lock; the beams themselves are driven
// (listener links, modules, calculation) after it is released, as in updateBeam.
bool LoudspeakerClusterImpl::addBeam(std::shared_ptr<BeamSteer> beam) {
  std::size_t index = 0;
  {
    Lock lock(clusterLock_);
    // The limit is the smallest per-module maximum, so adding a module with fewer beams can leave
    // more beams than allowed.
    if (getNumBeams() >= getMaxBeamsAllowed()) return false;
    if (!std::dynamic_pointer_cast<BeamSteerImpl>(beam)) return false;
    // An empty slot is reserved under the lock so concurrent adds get distinct indices; until
    // replaceBeam fills it, getBeam at that index answers nullptr.
    beams_.emplace_back();
    index = beams_.size() - 1;
  }
  return replaceBeam(beam, index);
}

bool LoudspeakerClusterImpl::replaceBeam(std::shared_ptr<BeamSteer> beam, std::size_t index) {
  auto impl = std::dynamic_pointer_cast<BeamSteerImpl>(beam);
  if (!impl) return false;
  std::shared_ptr<BeamSteerImpl> old;
  {
    Lock lock(clusterLock_);
    if (index >= beams_.size()) return false;
    old = beams_[index];
    beams_[index] = impl;
  }
  // The old beam is detached and emptied outside the lock, since both calls reach into the beam.
  if (old) {
    old->removeListener(this);
    old->clearLoudspeakers();
  }
  updateBeam(impl);
  impl->addListener(this);
  // Its calculation reaches this cluster as a beam change, which rebuilds the beam EQ.
  impl->calculateBeam();
  return true;
}

void LoudspeakerClusterImpl::removeBeam(std::shared_ptr<BeamSteer> beam) {
  auto impl = std::dynamic_pointer_cast<BeamSteerImpl>(beam);
  if (!impl) return;
  // A beam not in the list is still detached and emptied, and ChangeBeam is still raised.
  impl->removeListener(this);
  impl->clearLoudspeakers();
  {
    Lock lock(clusterLock_);
    const auto found = std::find(beams_.begin(), beams_.end(), impl);
    if (found != beams_.end()) beams_.erase(found);
  }
  onPropChange(PropChange::ChangeBeam);
}

void LoudspeakerClusterImpl::removeBeam(std::size_t index) {
  if (auto beam = getBeam(index)) removeBeam(beam);
}

void LoudspeakerClusterImpl::removeAllBeams() {
  // Walks from the last index down so the indices not yet visited stay valid; "i-- > 0" stops
  // after 0 without unsigned wrap-around.
  for (std::size_t i = getNumBeams(); i-- > 0;) removeBeam(i);
}

std::shared_ptr<BeamSteer> LoudspeakerClusterImpl::getBeam(std::size_t index) const {
  Lock lock(clusterLock_);
  return index < beams_.size() ? beams_[index] : nullptr;
}

std::size_t LoudspeakerClusterImpl::getNumBeams() const {
  Lock lock(clusterLock_);
  return beams_.size();
}

std::uint32_t LoudspeakerClusterImpl::getMaxBeamsAllowed() const {
  const auto modules = getChildren<Loudspeaker>();
  if (modules.empty()) return 0;
  // Starts at the largest value so the first module sets the result. Example: modules allowing 4
  // and 2 beams give 2.
  std::uint32_t result = ~std::uint32_t(0);
  for (const auto& module : modules) {
    result = std::min(result, static_cast<std::uint32_t>(module->getMaxBeams()));
  }
  return result;
}

std::vector<int> LoudspeakerClusterImpl::getAlgorithmTypes() const {
  const auto modules = getChildren<Loudspeaker>();
  if (modules.empty()) return {};
  std::vector<int> result = modules.front()->getAlgorithmTypes();
  // set_intersection needs both lists ascending; the walk stops early once nothing is common.
  // Example: {1,2,3} and {2,3,5} give {2,3}.
  for (auto it = std::next(modules.begin()); it != modules.end() && !result.empty(); ++it) {
    const auto& other = (*it)->getAlgorithmTypes();
    std::vector<int> common;
    std::set_intersection(result.begin(), result.end(), other.begin(), other.end(), std::back_inserter(common));
    result.swap(common);
  }
  return result;
}

// ---- bookkeeping values ----

const BOM& LoudspeakerClusterImpl::getBOM() const {
  Lock lock(clusterLock_);
  return bom_;
}

double LoudspeakerClusterImpl::getWeight() const {
  Lock lock(clusterLock_);
  return weight_;
}

math::BBoxT<double> LoudspeakerClusterImpl::getBounds() const {
  Lock lock(clusterLock_);
  return bounds_;
}

double LoudspeakerClusterImpl::getHeight() const {
  // Uses the bounds cached by updateStackState, not a fresh walk of the modules; width and depth
  // below do the same.
  const auto b = getBounds();
  return b.max.z - b.min.z;
}

double LoudspeakerClusterImpl::getWidth() const {
  const auto b = getBounds();
  return b.max.x - b.min.x;
}

double LoudspeakerClusterImpl::getDepth() const {
  const auto b = getBounds();
  return b.max.y - b.min.y;
}

math::Vector3T<double> LoudspeakerClusterImpl::getSourcePoint() const {
  const math::BBoxT<double> bounds = getBounds();
  return getLocation() + bounds.Center();
}

// ---- arrivals ----

std::vector<std::vector<Arrival>> LoudspeakerClusterImpl::getArrivals(
    const std::vector<math::Vector3T<double>>& points) const {
  std::vector<std::vector<Arrival>> lists(points.size());
  // Muted still answers one empty list per point, so the result's size always matches the points.
  if (isMuted()) return lists;
  // Built once and reused for every point.
  const ClusterDrivers drivers(*this);
  for (std::size_t j = 0; j < points.size(); ++j) drivers.addArrivals(points[j], lists[j]);
  return lists;
}

std::vector<Arrival> LoudspeakerClusterImpl::getArrivals(math::Vector3T<double> point) const {
  auto lists = getArrivals(std::vector<math::Vector3T<double>>{point});
  // The list always has one entry for one point; the empty check only guards the move.
  return lists.empty() ? std::vector<Arrival>() : std::move(lists.front());
}

}  // namespace vornsys::acoustics

/*
 * Implements a loudspeaker module: the catalogue keeps a template holding flat lists of polars,
 * drivers and transformers, and each copy links those lists into a tree. setElectroAcoustic stores
 * the lists with nulls dropped and sorted. initElectroAcoustic runs once per object: it hangs the
 * transformers under the module and each driver under its transformer with its polar attached, and
 * moves the driver locations by the face offset. The copy constructor gives each copy new
 * transformers and drivers, shares polars and EQ tables, and builds the copy's tree. Index and
 * mute state are guarded by the recursive module lock.
 */
#include "acoustics/data/LoudspeakerImpl.h"

#include <algorithm>

#include "acoustics/math/Polar.h"

namespace vornsys::acoustics {

using Lock = std::lock_guard<std::recursive_timed_mutex>;

namespace {

template <typename T>
void DropEmpty(std::vector<std::shared_ptr<T>>& list) {
  // Null entries are removed so that sorting and tree building never dereference one.
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

template <typename T, typename Key>
void SortBy(std::vector<std::shared_ptr<T>>& list, Key key) {
  // stable_sort keeps entries with equal keys in the order they were given.
  std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return key(*a) < key(*b); });
}

}  // namespace

LoudspeakerImpl::LoudspeakerImpl() { eqTables_.max_load_factor(1.0f); }

// A new node id and an identity placement, not copies. The component bases stay out of
// the list: value-initialising a base that has virtual bases of its own zeroes it with
// the size of its complete object, which runs past the base's share of this object.
LoudspeakerImpl::LoudspeakerImpl(const LoudspeakerImpl& other)
    : Node(),
      Placement(),
      polars_(other.polars_),
      maxBeams_(other.maxBeams_),
      algorithms_(other.algorithms_),
      eqTables_(other.eqTables_) {
  copyComponentData(other);
  muted_ = other.isMuted();
  for (const auto& t : other.transformers_) {
    // Each transformer is built anew from its id, name and tap, so every copy owns the transformer
    // objects of its own tree.
    transformers_.push_back(std::make_shared<Transformer>(t->getId(), t->getName(), t->getTap()));
  }
  for (const auto& d : other.transducers_) {
    transducers_.push_back(std::make_shared<Transducer>(*d));
  }
  // treeBuilt_ is not copied, so each copy builds its own tree here.
  initElectroAcoustic();
}

int LoudspeakerImpl::getIndex() const {
  Lock lock(moduleLock_);
  return index_;
}

void LoudspeakerImpl::setIndex(int index) {
  Lock lock(moduleLock_);
  index_ = index;
}

void LoudspeakerImpl::setMute(bool muted) {
  Lock lock(moduleLock_);
  muted_ = muted;
}

bool LoudspeakerImpl::isMuted() const {
  Lock lock(moduleLock_);
  return muted_;
}

void LoudspeakerImpl::toggleMute() {
  Lock lock(moduleLock_);
  // The recursive mutex lets setMute and isMuted lock again on this thread, so the read and the
  // write form one step under the lock.
  setMute(!isMuted());
}

void LoudspeakerImpl::setBeamEQTables(EQTables tables) {
  // There is no lock here; the header says the archive reader sets the tables while it builds the
  // model.
  eqTables_ = std::move(tables);
  eqTables_.max_load_factor(1.0f);
}

bool LoudspeakerImpl::setElectroAcoustic(std::vector<std::shared_ptr<Polar>> polars,
                                         std::vector<std::shared_ptr<Transducer>> transducers,
                                         std::vector<std::shared_ptr<Transformer>> transformers) {
  // One empty list refuses all three, and the lists stored earlier stay in place.
  if (polars.empty() || transducers.empty() || transformers.empty()) return false;
  DropEmpty(polars);
  DropEmpty(transducers);
  DropEmpty(transformers);
  SortBy(polars, [](const Polar& p) { return p.getId(); });
  SortBy(transducers, [](const Transducer& t) { return t.getIndex(); });
  SortBy(transformers, [](const Transformer& t) { return t.getId(); });
  polars_ = std::move(polars);
  transducers_ = std::move(transducers);
  transformers_ = std::move(transformers);
  return true;
}

bool LoudspeakerImpl::initElectroAcoustic() {
  // Any empty list refuses, so a model without drivers never gets a tree. Once built, the tree is
  // never built again.
  if (treeBuilt_ || polars_.empty() || transducers_.empty() || transformers_.empty()) return false;
  treeBuilt_ = true;
  for (const auto& transformer : transformers_) addChild(transformer);
  const math::Matrix4x4T<double> offset = getFaceOffset();
  for (const auto& driver : transducers_) {
    if (!driver) continue;
    const auto polar = std::find_if(polars_.begin(), polars_.end(), [&](const auto& p) {
      return p->getId() == static_cast<uint32_t>(driver->getPolarId());
    });
    const auto transformer = std::find_if(transformers_.begin(), transformers_.end(),
                                          [&](const auto& t) { return t->getId() == driver->getTransformerId(); });
    // Returns at the first driver without a match. Drivers handled before it stay attached, and
    // treeBuilt_ is already true, so the build is not retried.
    if (polar == polars_.end() || transformer == transformers_.end()) return false;
    driver->setPolar(*polar);
    (*transformer)->addChild(driver);
    // The cabinet drawing was lowered to centre it; the drivers follow it.
    Lock lock(driver->getPlacementLock());
    // The placement lock is held across the read and the write of this driver's location.
    driver->setLocation(offset.TransformPoint(driver->getLocation()));
  }
  return true;
}

}  // namespace vornsys::acoustics

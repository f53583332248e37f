/*
 * An ordered map from entity id to a selected flag is kept here. Adding an id inserts it, or
 * resets it to unselected if it is already held. Bulk changes and queries walk the whole map, so
 * selected ids come out in ascending order. Removing or selecting an id that is not held does
 * nothing.
 */
#include "src/views/Adapters/SelectionManager.h"

namespace vornsys {

void SelectionManager::addEntity(unsigned long long id) { entities_[id] = false; }

void SelectionManager::removeEntity(unsigned long long id) { entities_.erase(id); }

void SelectionManager::selectEntity(unsigned long long id, bool selected) {
  const auto found = entities_.find(id);
  if (found != entities_.end()) found->second = selected;
}

void SelectionManager::selectNone() {
  for (auto& entry : entities_) entry.second = false;
}

void SelectionManager::selectAll() {
  for (auto& entry : entities_) entry.second = true;
}

void SelectionManager::invertSelection() {
  for (auto& entry : entities_) entry.second = !entry.second;
}

std::vector<unsigned long long> SelectionManager::getSetSelected() const {
  std::vector<unsigned long long> selected;
  for (const auto& entry : entities_) {
    if (entry.second) selected.push_back(entry.first);
  }
  return selected;
}

std::uint32_t SelectionManager::countSelected() const {
  std::uint32_t count = 0;
  for (const auto& entry : entities_) {
    if (entry.second) ++count;
  }
  return count;
}

void SelectionManager::getEntityState(unsigned long long id, bool& exists, bool& selected) const {
  const auto found = entities_.find(id);
  exists = found != entities_.end();
  // For an id that is not held, selected is false and the missing entry is never read.
  selected = exists && found->second;
}

}  // namespace vornsys

/*
 * Keeps a bill of materials as an ordered list in which equal items share one entry with a count.
 * Appending or removing another BOM goes item by item through addItem and removeItem.
 */
#include "acoustics/cluster/BOM.h"

#include <algorithm>

namespace vornsys::acoustics {

void BOM::append(const BOM& other) {
  // Appending a BOM to itself is ignored.
  if (&other == this) return;
  for (uint32_t i = 0; i < other.items_.size(); ++i) addItem(other.getItemRef(i));
}

void BOM::addItem(const BOMInfo& item) {
  auto found = std::find(items_.begin(), items_.end(), item);
  if (found != items_.end()) {
    ++found->count;
  } else {
    items_.push_back(item);
  }
}

void BOM::remove(const BOM& other) {
  if (&other == this) return;
  for (const auto& item : other.items_) removeItem(item);
}

void BOM::removeItem(const BOMInfo& item) {
  auto found = std::find(items_.begin(), items_.end(), item);
  if (found == items_.end()) return;
  // An entry at count 1 is erased, and a higher count drops by one.
  if (found->count < 2) {
    items_.erase(found);
  } else {
    --found->count;
  }
}

const BOMInfo& BOM::getItemRef(uint32_t index) const {
  static const BOMInfo defaultItem;  // thread-safe initialisation
  return index < items_.size() ? items_[index] : defaultItem;
}

BOMInfo BOM::getItem(uint32_t index) const { return getItemRef(index); }

}  // namespace vornsys::acoustics

#pragma once

#include <cstdint>
#include <vector>

#include "acoustics/cluster/BOMInfo.h"

namespace vornsys::acoustics {

// A bill of materials: items in order of first appearance, equal items merged by count.
// No lock: each BOM belongs to one component or cluster, which guards it.
class BOM {
 public:
  BOM() = default;
  virtual ~BOM() = default;
  BOM(const BOM&) = default;
  BOM& operator=(const BOM&) = default;

  void append(const BOM& other);
  void addItem(const BOMInfo& item);
  void remove(const BOM& other);
  void removeItem(const BOMInfo& item);
  // Out of range: a shared default item (empty texts, count 1).
  const BOMInfo& getItemRef(uint32_t index) const;
  BOMInfo getItem(uint32_t index) const;

  const std::vector<BOMInfo>& getItems() const { return items_; }
  size_t getItemCount() const { return items_.size(); }

 private:
  std::vector<BOMInfo> items_;
};

}  // namespace vornsys::acoustics

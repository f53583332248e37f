#pragma once

#include <cstdint>
#include <string>

namespace vornsys::acoustics {

// One bill-of-materials line. Equality compares the three texts only, so equal parts
// merge by their count.
class BOMInfo {
 public:
  BOMInfo() = default;
  BOMInfo(std::string nameValue, std::string skuValue, std::string descriptionValue)
      : name(std::move(nameValue)), sku(std::move(skuValue)), description(std::move(descriptionValue)) {}
  virtual ~BOMInfo() = default;
  BOMInfo(const BOMInfo&) = default;
  BOMInfo& operator=(const BOMInfo&) = default;
  BOMInfo(BOMInfo&&) = default;
  BOMInfo& operator=(BOMInfo&&) = default;

  bool operator==(const BOMInfo& other) const {
    return name == other.name && sku == other.sku && description == other.description;
  }
  bool operator!=(const BOMInfo& other) const { return !(*this == other); }

  std::string name;
  std::string sku;
  std::string description;
  int32_t count = 1;
};

}  // namespace vornsys::acoustics

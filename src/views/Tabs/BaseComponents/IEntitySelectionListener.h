#pragma once

#include <list>

namespace vornsys {

// Receives the entities the user selected in an entity list.
class IEntitySelectionListener {
 public:
  virtual void onItemsSelected(std::list<unsigned long long> const& ids) = 0;

 protected:
  ~IEntitySelectionListener() = default;
};

}  // namespace vornsys

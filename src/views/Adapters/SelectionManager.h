#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace vornsys {

// Which view entities one model adapter shows, and which of them are selected. Keyed by
// the view entity's id: one entity stands for its node in both views of a page. Plain
// data: keeping entities, adorners, the entity list and the panel in step is the
// adapter's job, so this class notifies nobody.
class SelectionManager {
 public:
  // Held as unselected; an id already held loses its selection.
  void addEntity(unsigned long long id);
  void removeEntity(unsigned long long id);
  // Only ids already held are changed: selecting must never make an entity appear.
  void selectEntity(unsigned long long id, bool selected);
  void selectNone();
  void selectAll();
  void invertSelection();

  // Ascending id order, whatever the order of adding or selecting.
  std::vector<unsigned long long> getSetSelected() const;
  std::uint32_t countSelected() const;
  void getEntityState(unsigned long long id, bool& exists, bool& selected) const;

 private:
  std::map<unsigned long long, bool> entities_;
};

}  // namespace vornsys

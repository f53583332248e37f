#pragma once

#include <QTableWidgetItem>

namespace vornsys {

// The editable name cell of an entity list row. Edits are cut to 50 characters, and
// empty or blank edits are refused so an entity never loses its name by accident.
class EntityNameTableWidgetItem : public QTableWidgetItem {
 public:
  static constexpr int kMaxNameLength = 50;

  using QTableWidgetItem::QTableWidgetItem;

  void setData(int role, QVariant const& value) override;
};

}  // namespace vornsys

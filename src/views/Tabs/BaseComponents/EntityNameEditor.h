#pragma once

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QString>

#include "src/views/GridControl/ITypingField.h"

namespace vornsys {

// The box in which an entity's name is typed in the entity list. The list commits it when
// it loses the focus; until then its typing is pending, settled as PendingTyping rules.
class EntityNameEditor : public QLineEdit, public ITypingField {
  Q_OBJECT

 public:
  explicit EntityNameEditor(QWidget* parent);

  // The name it starts from, of the cell it edits.
  void startFrom(QModelIndex const& index);
  // Whether what it shows is the user's typing, to be written into the cell.
  bool holdsTyping() const;
  // Whether the cell still holds the name the typing would replace.
  bool cellUnchanged() const;

  bool hasPendingTyping() const override;
  void dropPendingTyping() override;
  void commitPendingTyping() override;
  bool keepsPendingTyping() const override;
  QWidget* typingWidget() const override;

 private:
  QString CellName() const;

  QPersistentModelIndex cell_;
  // The name the typing would replace.
  QString startName_;
};

}  // namespace vornsys

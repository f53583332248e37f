#include "src/views/Tabs/BaseComponents/EntityNameEditor.h"

#include "src/views/GridControl/PendingTyping.h"

namespace vornsys {

EntityNameEditor::EntityNameEditor(QWidget* parent) : QLineEdit(parent) {
  setFrame(false);
  PendingTyping::Install();
}

void EntityNameEditor::startFrom(QModelIndex const& index) {
  cell_ = index;
  startName_ = CellName();
  setText(startName_);
  setModified(false);
}

QString EntityNameEditor::CellName() const {
  return cell_.isValid() ? cell_.data(Qt::EditRole).toString() : QString();
}

bool EntityNameEditor::holdsTyping() const { return isModified(); }

bool EntityNameEditor::hasPendingTyping() const { return isModified() && hasFocus(); }

void EntityNameEditor::dropPendingTyping() {
  // The name the cell holds now, which a step may have changed under the typing.
  startFrom(cell_);
}

void EntityNameEditor::commitPendingTyping() {
  // The list's editing ends on the focus loss and writes the name into its own row.
  clearFocus();
}

bool EntityNameEditor::cellUnchanged() const { return cell_.isValid() && CellName() == startName_; }

bool EntityNameEditor::keepsPendingTyping() const { return hasFocus() && isVisible() && cellUnchanged(); }

QWidget* EntityNameEditor::typingWidget() const { return const_cast<EntityNameEditor*>(this); }

}  // namespace vornsys

#include "src/views/Tabs/BaseComponents/EntityNameDelegate.h"

#include "src/views/GridControl/PendingTyping.h"
#include "src/views/Tabs/BaseComponents/EntityNameEditor.h"

namespace vornsys {

QWidget* EntityNameDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const&) const {
  return new EntityNameEditor(parent);
}

void EntityNameDelegate::setEditorData(QWidget* editor, QModelIndex const& index) const {
  auto* name = qobject_cast<EntityNameEditor*>(editor);
  if (name == nullptr) {
    QStyledItemDelegate::setEditorData(editor, index);
    return;
  }
  // Once only: the view sets the data again whenever the cell changes while it is edited,
  // and the typing must not be overwritten by the name it would replace.
  if (!name->holdsTyping()) name->startFrom(index);
}

void EntityNameDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const {
  auto* name = qobject_cast<EntityNameEditor*>(editor);
  if (name == nullptr) {
    QStyledItemDelegate::setModelData(editor, model, index);
    return;
  }
  if (!name->holdsTyping()) return;
  // Not in the middle of another step, and not over a name that changed under the typing.
  if (!PendingTyping::MayCommit() || !name->cellUnchanged()) {
    name->dropPendingTyping();
    return;
  }
  // Taken before it is written, so it is written once: the rename it sets off settles typing
  // first, which would find it again.
  const QString typed = name->text();
  name->setModified(false);
  model->setData(index, typed, Qt::EditRole);
}

}  // namespace vornsys

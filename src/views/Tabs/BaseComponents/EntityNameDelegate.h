#pragma once

#include <QStyledItemDelegate>

namespace vornsys {

// Edits the names of the entity list in an EntityNameEditor, and writes a name into its cell
// only when the user typed it, over the name the cell still holds, and it may be committed now
// (see PendingTyping): a focus loss in the middle of an undo or redo, or without typing, leaves
// the name as it is.
class EntityNameDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
  void setEditorData(QWidget* editor, QModelIndex const& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
};

}  // namespace vornsys

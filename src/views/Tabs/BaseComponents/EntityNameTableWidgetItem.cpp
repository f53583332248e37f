#include "src/views/Tabs/BaseComponents/EntityNameTableWidgetItem.h"

namespace vornsys {

namespace {
bool onlySpaces(QString const& text) {
  for (QChar c : text) {
    if (c != QChar(0x20)) return false;
  }
  return true;
}
}  // namespace

void EntityNameTableWidgetItem::setData(int role, QVariant const& value) {
  // Names set for display (the initial one) pass unchanged; the rules guard edits.
  if (role != Qt::EditRole) {
    QTableWidgetItem::setData(role, value);
    return;
  }
  QString text = value.toString();
  if (text.isEmpty()) return;
  text.truncate(kMaxNameLength);
  if (onlySpaces(text)) return;
  QTableWidgetItem::setData(role, text);
}

}  // namespace vornsys

#include "src/views/Tabs/BaseComponents/WarningMessage.h"

#include <QMessageBox>
#include <QPushButton>

namespace vornsys {

void showWarningMessage(QString const& message, QString const& title) {
  QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok);
  // The style sheet's buttons are small: keep the only button easy to hit.
  if (auto* button = box.findChild<QPushButton*>()) {
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(80, 24);
  }
  box.exec();
}

}  // namespace vornsys

#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace vornsys::testing {

// Closes every modal message box as soon as it is shown and keeps "title|text" of each,
// so a test can check a warning the code under test shows with exec().
class WarningBoxCloser {
 public:
  WarningBoxCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown.append(box->windowTitle() + "|" + box->text());
        box->accept();
      }
    });
    timer_.start(5);
  }
  QStringList shown;

 private:
  QTimer timer_;
};

}  // namespace vornsys::testing

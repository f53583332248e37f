#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <deque>

namespace vornsys::testing {

// Answers the modal dialogs the code under test runs with exec(), in the order given:
// finds the active QFileDialog or QMessageBox, checks it is the kind expected, answers it
// and keeps "title|text" of every message box (and the title of every file dialog), so a
// test can tell which dialogs appeared, with the folder and the preselected name of every
// file dialog. A dialog nobody expected is cancelled (and
// recorded), so a wrong turn fails the test instead of hanging it.
class DialogAnswerer {
 public:
  DialogAnswerer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { answerActive(); });
    timer_.start(5);
  }

  // The next file dialog gets this path; an empty path cancels it.
  DialogAnswerer& file(QString const& path) {
    answers_.push_back({Answer::File, path, QMessageBox::NoButton});
    return *this;
  }
  // The next file dialog gets this name typed into its file-name field over what is
  // there, then Return, as a user answers it: a relative name lands in the dialog's folder.
  DialogAnswerer& typed(QString const& name) {
    answers_.push_back({Answer::Typed, name, QMessageBox::NoButton});
    return *this;
  }
  // The next message box gets this button.
  DialogAnswerer& box(QMessageBox::StandardButton button) {
    answers_.push_back({Answer::Box, QString(), button});
    return *this;
  }
  bool allAnswered() const { return answers_.empty(); }

  QStringList shown;       // "title|text" of message boxes, "title" of file dialogs
  QStringList unexpected;  // dialogs that came when another kind (or none) was expected
  QStringList folders;     // the folder each file dialog showed
  QStringList names;       // the file name each file dialog had preselected

 private:
  struct Answer {
    enum Kind { File, Typed, Box } kind;
    QString path;
    QMessageBox::StandardButton button;
  };

  void answerActive() {
    QWidget* active = QApplication::activeModalWidget();
    if (active && active == accepting_) return;  // its accept is under way
    if (auto* dialog = qobject_cast<QFileDialog*>(active)) {
      shown.append(dialog->windowTitle());
      folders.append(dialog->directory().absolutePath());
      auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      names.append(nameField ? nameField->text() : QString());
      if (answers_.empty() || answers_.front().kind == Answer::Box) {
        unexpected.append(dialog->windowTitle());
        dialog->reject();
        return;
      }
      const Answer answer = answers_.front();
      const QString path = answer.path;
      answers_.pop_front();
      if (answer.kind == Answer::Typed) {
        if (!nameField) {
          unexpected.append(dialog->windowTitle() + " has no file-name field");
          dialog->reject();
          return;
        }
        nameField->setFocus();
        QTest::keyClick(nameField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(nameField, path);
        QTest::keyClick(nameField, Qt::Key_Return);
      } else if (path.isEmpty()) {
        dialog->reject();
      } else {
        dialog->selectFile(path);
        // accept() is protected; as a slot it takes the path as the Save or Open button does.
        // Out of this timer's call: the accept may ask first (whether to replace a file
        // that is there), and this timer cannot fire again for that question while its
        // own call runs.
        accepting_ = dialog;
        QTimer::singleShot(0, dialog, [this, dialog] {
          QMetaObject::invokeMethod(dialog, "accept");
          accepting_ = nullptr;
        });
      }
    } else if (auto* messageBox = qobject_cast<QMessageBox*>(active)) {
      shown.append(messageBox->windowTitle() + "|" + messageBox->text());
      if (answers_.empty() || answers_.front().kind != Answer::Box) {
        unexpected.append(messageBox->windowTitle());
        const auto fallback =
            (messageBox->standardButtons() & QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
        if (QAbstractButton* target = messageBox->button(fallback)) {
          target->click();
        } else {
          messageBox->reject();
        }
        return;
      }
      const QMessageBox::StandardButton button = answers_.front().button;
      answers_.pop_front();
      if (QAbstractButton* target = messageBox->button(button)) {
        target->click();
      } else {
        unexpected.append(messageBox->windowTitle() + " has no such button");
        messageBox->reject();
      }
    }
  }

  std::deque<Answer> answers_;
  QPointer<QWidget> accepting_;  // a file dialog whose accept has not ended yet
  QTimer timer_;
};

}  // namespace vornsys::testing

#pragma once

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "tests/support/SettleTime.h"

namespace vornsys::testing {

// A shown, active top-level window holding the widgets under test, so keyboard focus
// and focus events behave as they do in the application (offscreen or under Xvfb).
// It takes the widgets as children; the caller keeps ownership of what it deletes first.
class WidgetTestHost {
 public:
  WidgetTestHost() : window_(std::make_unique<QWidget>()) {
    window_->setLayout(new QHBoxLayout());
    window_->resize(400, 100);
    parking_ = new QLineEdit(window_.get());
    parking_->setObjectName("parking");
    window_->layout()->addWidget(parking_);
  }

  ~WidgetTestHost() {
    // Widgets owned elsewhere must leave before the window goes.
    for (QWidget* child : borrowed_) {
      if (child != nullptr) child->setParent(nullptr);
    }
  }

  // Places a widget the test owns (released again when the host goes).
  void add(QWidget* widget) {
    window_->layout()->addWidget(widget);
    borrowed_.push_back(widget);
  }

  // Shows the window and waits until it is active, so focus requests take effect.
  bool show() {
    window_->show();
    QApplication::setActiveWindow(window_.get());
    window_->activateWindow();
    const bool active = QTest::qWaitForWindowActive(window_.get(), kSettleMs);
    park();
    return active;
  }

  // Moves keyboard focus to a neutral edit of the window, as a user clicking elsewhere.
  void park() { parking_->setFocus(Qt::MouseFocusReason); }

  QLineEdit* parking() const { return parking_; }

  QWidget* window() const { return window_.get(); }

 private:
  std::unique_ptr<QWidget> window_;
  std::vector<QPointer<QWidget>> borrowed_;
  QLineEdit* parking_ = nullptr;
};

}  // namespace vornsys::testing

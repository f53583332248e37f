#pragma once

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QPointer>
#include <memory>
#include <vector>

namespace vornsys::testing {

// A shown, active top-level window holding the widgets under test, so keyboard focus
// and focus events behave as they do in the application (offscreen or under Xvfb).
// It takes the widgets as children; the caller keeps ownership of what it deletes first.
class WidgetTestHost {
 public:
  WidgetTestHost() : m_window(std::make_unique<QWidget>()) {
    m_window->setLayout(new QHBoxLayout());
    m_window->resize(400, 100);
    m_parking = new QLineEdit(m_window.get());
    m_parking->setObjectName("parking");
    m_window->layout()->addWidget(m_parking);
  }

  ~WidgetTestHost() {
    // Widgets owned elsewhere must leave before the window goes.
    for (QWidget* child : m_borrowed) {
      if (child != nullptr) child->setParent(nullptr);
    }
  }

  // Places a widget the test owns (released again when the host goes).
  void add(QWidget* widget) {
    m_window->layout()->addWidget(widget);
    m_borrowed.push_back(widget);
  }

  // Shows the window and waits until it is active, so focus requests take effect.
  bool show() {
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    m_window->activateWindow();
    const bool active = QTest::qWaitForWindowActive(m_window.get());
    park();
    return active;
  }

  // Moves keyboard focus to a neutral edit of the window, as a user clicking elsewhere.
  void park() { m_parking->setFocus(Qt::MouseFocusReason); }

  QLineEdit* parking() const { return m_parking; }

  QWidget* window() const { return m_window.get(); }

 private:
  std::unique_ptr<QWidget> m_window;
  std::vector<QPointer<QWidget>> m_borrowed;
  QLineEdit* m_parking = nullptr;
};

}  // namespace vornsys::testing

#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTest>

#include "src/Utility/DuskwrenLogger.h"

namespace vornsys::testing {

// Collects the lines the logger writes while it lives. The logger writes on its own
// thread, so a test waits for the line it expects instead of reading at once.
class LogCapture {
 public:
  LogCapture() {
    DuskwrenLogger::instance()->setEventListener();
    QObject::connect(DuskwrenLogger::instance(), &DuskwrenLogger::logEventRx, &m_context,
                     [this](const QString& line) { m_lines << line; });
  }

  // True once a written line contains the text (waits up to two seconds for it).
  bool waitFor(const QString& text) {
    QElapsedTimer timer;
    timer.start();
    while (count(text) == 0 && timer.elapsed() < 2000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QTest::qSleep(1);
    }
    return count(text) > 0;
  }

  // How many of the lines seen so far contain the text.
  int count(const QString& text) const {
    int found = 0;
    for (const QString& line : m_lines) {
      if (line.contains(text)) ++found;
    }
    return found;
  }

  // Lets lines already queued by the logger arrive.
  void settle() {
    DuskwrenLogger::instance()->log(LogLevel::Error, m_marker);
    waitFor(m_marker);
  }

  const QStringList& lines() const { return m_lines; }

 private:
  QObject m_context;
  QStringList m_lines;
  const QString m_marker = QStringLiteral("-- log capture marker --");
};

}  // namespace vornsys::testing

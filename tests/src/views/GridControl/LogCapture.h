#pragma once

#include <QString>
#include <QStringList>

#include "src/Utility/DuskwrenLogger.h"
#include "tests/src/Utility/Logging/LogCollector.h"

namespace vornsys::testing {

// The LogCollector with the Qt-text questions the widget and adapter tests ask. The
// logger writes on its own thread, so a test waits for the line it expects instead of
// reading at once.
class LogCapture {
 public:
  // True once a written line contains the text.
  bool waitFor(const QString& text) { return collector_.WaitForLineContaining(text.toStdString()); }

  // How many of the lines seen so far contain the text.
  int count(const QString& text) {
    int found = 0;
    for (const std::string& line : collector_.Lines()) {
      if (QString::fromStdString(line).contains(text)) ++found;
    }
    return found;
  }

  // Lets lines already queued by the logger arrive.
  void settle() {
    DuskwrenLogger::instance()->log(LogLevel::Error, kMarker);
    waitFor(QString::fromLatin1(kMarker));
  }

  QStringList lines() {
    QStringList all;
    for (const std::string& line : collector_.Lines()) all << QString::fromStdString(line);
    return all;
  }

 private:
  static constexpr const char* kMarker = "-- log capture marker --";
  LogCollector collector_;
};

}  // namespace vornsys::testing

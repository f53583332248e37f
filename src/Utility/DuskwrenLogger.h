#pragma once

#include <QObject>
#include <QString>
#include <exception>

#include "src/Utility/DuskwrenLoggerConfig.h"
#include "src/Utility/ILogEventListener.h"
#include "src/Utility/LogLevel.h"

namespace vornsys {

// The one object the whole system logs through. Forwards texts to the Logger, writes
// caught exceptions with their source location in one fixed shape, sets up the log folder
// and re-emits written lines as a Qt signal for the diagnostics window.
class DuskwrenLogger : public QObject, public ILogEventListener {
  Q_OBJECT

 public:
  static DuskwrenLogger* instance();

  // True when the record passed the level filter and was queued. Never throws.
  bool log(LogLevel::LogLevelType level, const char* text);
  bool log(LogLevel::LogLevelType level, QString const& text);

  // Logs "<what> occurred @ '<file>::<function>() Line <line>'" at the given level.
  void logFileInfo(LogLevel::LogLevelType level, const char* what, const char* file, const char* function, int line);
  // "Exception <e.what()> occurred @ ..." at level Error.
  void logStdEx(std::exception const& e, const char* file, const char* function, int line);
  // "Unknown exception occurred @ ..." at level Error.
  void logUnkEx(const char* file, const char* function, int line);

  // Opens a new log file in config.logDir after pruning old ones, then applies level and
  // console flag. False (and level and console flag unchanged) when the folder is missing,
  // an old file cannot be deleted or the new file cannot be created.
  bool configure(DuskwrenLoggerConfig const& config);

  // Makes this object the logger's listener, so every written line is emitted as logEventRx.
  void setEventListener();

  // Called on the logger's writer thread; receivers on other threads get a queued call.
  void onLogEvent(const char* line) override;

 signals:
  void logEventRx(QString msg);

 private:
  DuskwrenLogger() = default;
};

}  // namespace vornsys

// Catch-site helpers: log the caught exception with this source file, function and line.
#define VORN_LOG_STD_EX(e) ::vornsys::DuskwrenLogger::instance()->logStdEx((e), __FILE__, __func__, __LINE__)
#define VORN_LOG_UNK_EX() ::vornsys::DuskwrenLogger::instance()->logUnkEx(__FILE__, __func__, __LINE__)

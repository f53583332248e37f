#pragma once

#include <memory>

#include "src/Utility/ILogEventListener.h"
#include "src/Utility/LogLevel.h"

namespace vornsys {

// The process-wide logger. Any thread queues records; one writer thread formats them and
// writes them to the console (when enabled), the open log file and the listener, so a
// caller only waits for the queue lock. Everything else in the system logs through the
// facade (DuskwrenLogger), not through this class.
class Logger {
 public:
  // The one logger, created (with its writer thread) on first use, destroyed at program
  // exit after the writer has written every queued record.
  static Logger* instance();

  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  void setReportToStdOut(bool report);
  bool isReportingToStdOut() const;

  // Closes the open log file and, when folder is not null, opens "Vorn_<local time>.log"
  // in it. Success shows as a non-empty logFilePath().
  void openLogFile(const char* folder);
  // Folder of the open log file with a trailing separator; empty when no file is open.
  const char* logFilePath() const;
  // Full path of the open log file; empty when no file is open.
  const char* logFile() const;

  void setLogLevel(LogLevel::LogLevelType level);
  LogLevel::LogLevelType logLevel() const;

  // True when the record passed the level filter and was queued.
  bool log(LogLevel::LogLevelType level, const char* text);

  // Replaces the listener; null removes it. Not owned.
  void setEventListener(ILogEventListener* listener);

 private:
  Logger();

  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys

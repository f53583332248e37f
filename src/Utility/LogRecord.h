#pragma once

#include <chrono>
#include <string>

#include "src/Utility/LogLevel.h"

namespace vornsys {

// One queued log entry. The time is taken when the record is made (so a line shows when
// it was logged, not when it was written); the line is formatted once, on first use.
// Control characters of the text are kept as visible escapes ("\n", "\r", "\t", "\x01"),
// so every record is exactly one line whatever values it quotes.
class LogRecord {
 public:
  using Clock = std::chrono::system_clock;
  using TimePoint = std::chrono::time_point<Clock, std::chrono::microseconds>;

  LogRecord(LogLevel::LogLevelType level, const char* text);
  LogRecord(LogLevel::LogLevelType level, const char* text, TimePoint timestamp);

  LogLevel::LogLevelType logLevel() const { return level_; }
  // "%m/%d/%Y %H:%M:%S" local time, ".%03d" milliseconds, " (L): ", then the text; no
  // newline. Valid as long as the record lives.
  const char* toString();

 private:
  LogLevel::LogLevelType level_;
  std::string text_;
  TimePoint timestamp_;
  std::string line_;
};

}  // namespace vornsys

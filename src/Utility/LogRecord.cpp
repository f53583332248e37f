#include "src/Utility/LogRecord.h"

#include <cstdio>
#include <ctime>

namespace vornsys {
namespace {

char LevelLetter(LogLevel::LogLevelType level) {
  switch (level) {
    case LogLevel::Debug: return 'D';
    case LogLevel::Info: return 'I';
    case LogLevel::Warning: return 'W';
    case LogLevel::Error: return 'E';
    default: return '?';
  }
}

}  // namespace

LogRecord::LogRecord(LogLevel::LogLevelType level, const char* text)
    : LogRecord(level, text, std::chrono::time_point_cast<std::chrono::microseconds>(Clock::now())) {}

LogRecord::LogRecord(LogLevel::LogLevelType level, const char* text, TimePoint timestamp)
    : level_(level), text_(text ? text : ""), timestamp_(timestamp) {}

const char* LogRecord::toString() {
  if (!line_.empty()) return line_.c_str();
  const std::time_t seconds = Clock::to_time_t(std::chrono::time_point_cast<Clock::duration>(timestamp_));
  std::tm local{};
  localtime_r(&seconds, &local);
  char dateTime[64] = {};
  std::strftime(dateTime, sizeof dateTime, "%m/%d/%Y %H:%M:%S", &local);
  const long long micros = timestamp_.time_since_epoch().count();
  // Floor division, so times before the epoch still give 0 to 999.
  const int millis = static_cast<int>(((micros / 1000) % 1000 + 1000) % 1000);
  char milliText[16] = {};
  std::snprintf(milliText, sizeof milliText, ".%03d", millis);
  char header[128] = {};
  std::snprintf(header, sizeof header, "%s%s (%c): ", dateTime, milliText, LevelLetter(level_));
  line_ = header + text_;
  return line_.c_str();
}

}  // namespace vornsys

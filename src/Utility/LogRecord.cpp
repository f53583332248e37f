#include "src/Utility/LogRecord.h"

#include <cstdio>
#include <ctime>

namespace vornsys {
namespace {

char LevelLetter(LogLevel::LogLevelType level) {
  switch (level) {
    case LogLevel::Debug:
      return 'D';
    case LogLevel::Info:
      return 'I';
    case LogLevel::Warning:
      return 'W';
    case LogLevel::Error:
      return 'E';
    default:
      return '?';
  }
}

// A log line is one line: a control character in the text (a value read from a file can
// hold a line break) is written as a visible escape, so no text can forge a following line.
std::string Escaped(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

LogRecord::LogRecord(LogLevel::LogLevelType level, const char* text)
    : LogRecord(level, text, std::chrono::time_point_cast<std::chrono::microseconds>(Clock::now())) {}

LogRecord::LogRecord(LogLevel::LogLevelType level, const char* text, TimePoint timestamp)
    : level_(level), text_(Escaped(text)), timestamp_(timestamp) {}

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

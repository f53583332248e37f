#pragma once

#include <array>
#include <string>

namespace vornsys {

// Names of the log levels, indexed by level ("off" first). An inline variable, so any
// static object of a file that includes this header is built after it.
inline const std::array<std::string, 5> DEFINITIONS = {"off", "debug", "info", "warning", "error"};

// Log levels and their names. A record passes the filter when its level is at least the
// configured level and the configured level is not Off.
class LogLevel {
 public:
  // Fixed underlying type: callers may hand any int (a record of level 5 is legal and is
  // shown with the letter '?').
  enum LogLevelType : int { Off = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };

  // The level whose name equals the lower-cased text; Off for anything else and for null.
  static LogLevelType get(const char* name);
  // The name of the level; "off" for any value outside 0 to 4.
  static const char* get(LogLevelType const& level);
};

}  // namespace vornsys

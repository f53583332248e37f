/*
 * Converts between level names and values through DEFINITIONS, whose index is the level value.
 */
#include "src/Utility/LogLevel.h"

#include <algorithm>
#include <cctype>

namespace vornsys {

LogLevel::LogLevelType LogLevel::get(const char* name) {
  std::string lowered = name ? name : "";
  // Each byte goes through unsigned char so that tolower gets a valid argument; "Warning" becomes
  // "warning" and finds index 3.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::size_t i = 0; i < DEFINITIONS.size(); ++i) {
    if (DEFINITIONS[i] == lowered) return static_cast<LogLevelType>(i);
  }
  return Off;
}

const char* LogLevel::get(LogLevelType const& level) {
  const int index = static_cast<int>(level);
  if (index < 0 || index >= static_cast<int>(DEFINITIONS.size())) return DEFINITIONS[Off].c_str();
  return DEFINITIONS[index].c_str();
}

}  // namespace vornsys

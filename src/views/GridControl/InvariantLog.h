#pragma once

#include <QString>
#include <stdexcept>

#include "src/Utility/DuskwrenLogger.h"

namespace vornsys {

// Logs a broken expectation as an exception record (level 4) without throwing: the
// widgets keep what they show and carry on, the log says why a value was refused.
inline void LogInvariantFailure(const QString& text, const char* file, const char* function, int line) {
  DuskwrenLogger::instance()->logStdEx(std::logic_error(text.toStdString()), file, function, line);
}

}  // namespace vornsys

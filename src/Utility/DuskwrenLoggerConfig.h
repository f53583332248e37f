#pragma once

#include <QString>

#include "src/Utility/LogLevel.h"

namespace vornsys {

// How the logging facade sets up the logger at start-up.
struct DuskwrenLoggerConfig {
  bool reportToStdOut = false;
  // Log folder; empty closes the log file.
  QString logDir = QStringLiteral(".");
  // Old log files are pruned so that this many remain with the new one; 0 or less keeps all.
  int filesToKeep = 10;
  LogLevel::LogLevelType level = LogLevel::Error;
};

}  // namespace vornsys

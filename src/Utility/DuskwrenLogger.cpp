#include "src/Utility/DuskwrenLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

#include "src/Utility/Logger.h"

namespace vornsys {
namespace {

// Deletes the oldest "Vorn*.log" files of the folder until fewer than filesToKeep remain,
// leaving room for the file about to be opened. False when a deletion fails.
bool PruneOldLogFiles(QString const& folder, int filesToKeep) {
  // No QDir::CaseSensitive flag: the name filter ignores case. QDir::Time sorts newest first.
  const QFileInfoList files =
      QDir(folder).entryInfoList(QStringList{QStringLiteral("Vorn*.log")}, QDir::Files, QDir::Time);
  for (int remaining = files.size(); remaining >= filesToKeep; --remaining) {
    if (!QFile::remove(files.at(remaining - 1).absoluteFilePath())) return false;
  }
  return true;
}

}  // namespace

DuskwrenLogger* DuskwrenLogger::instance() {
  // The logger first, so it is destroyed after the facade.
  Logger::instance();
  static DuskwrenLogger logger;
  return &logger;
}

bool DuskwrenLogger::log(LogLevel::LogLevelType level, const char* text) {
  try {
    return Logger::instance()->log(level, text);
  } catch (...) {
    return false;  // out of memory while queuing: the line is lost, the caller goes on
  }
}

bool DuskwrenLogger::log(LogLevel::LogLevelType level, QString const& text) {
  try {
    return log(level, text.toUtf8().constData());
  } catch (...) {
    return false;
  }
}

void DuskwrenLogger::logFileInfo(LogLevel::LogLevelType level, const char* what, const char* file,
                                 const char* function, int line) {
  try {
    std::string text = what ? what : "";
    text += " occurred @ '";
    text += file ? file : "";
    text += "::";
    text += function ? function : "";
    text += "() Line ";
    text += std::to_string(line);
    text += "'";
    log(level, text.c_str());
  } catch (...) {
  }
}

void DuskwrenLogger::logStdEx(std::exception const& e, const char* file, const char* function, int line) {
  try {
    const std::string what = std::string("Exception ") + e.what();
    logFileInfo(LogLevel::Error, what.c_str(), file, function, line);
  } catch (...) {
  }
}

void DuskwrenLogger::logUnkEx(const char* file, const char* function, int line) {
  logFileInfo(LogLevel::Error, "Unknown exception", file, function, line);
}

bool DuskwrenLogger::configure(DuskwrenLoggerConfig const& config) {
  Logger* logger = Logger::instance();
  bool result = true;
  if (config.logDir.isEmpty()) {
    logger->openLogFile(nullptr);
  } else if (!QFileInfo(config.logDir).isDir()) {
    result = false;
  } else if (config.filesToKeep > 0 && !PruneOldLogFiles(config.logDir, config.filesToKeep)) {
    result = false;
  } else {
    logger->openLogFile(config.logDir.toUtf8().constData());
    result = logger->logFilePath()[0] != '\0';
  }
  if (result) {
    logger->setLogLevel(config.level);
    logger->setReportToStdOut(config.reportToStdOut);
  }
  return result;
}

void DuskwrenLogger::setEventListener() { Logger::instance()->setEventListener(this); }

void DuskwrenLogger::onLogEvent(const char* line) { emit logEventRx(QString::fromUtf8(line)); }

}  // namespace vornsys

/*
 * Keeps the four logging values behind a private Impl and offers plain getters and setters over
 * them. Nothing is checked or announced, so readers see a new value only when they ask for it
 * again.
 */
#include "src/data/Settings/LoggingSettings.h"

#include <QDir>
#include <QStandardPaths>

namespace vornsys {

namespace {

// "Logs" below the writable application-data folder.
QString defaultLogFolder() {
  // If Qt cannot determine the location, writableLocation returns an empty string, and the result
  // is just the separator followed by Logs.
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() +
         QStringLiteral("Logs");
}

}  // namespace

struct LoggingSettings::Impl {
  LogLevel::LogLevelType level = LogLevel::Error;
  bool windowEnabled = false;
  int filesToKeep = 10;
  QString folder = defaultLogFolder();
};

LoggingSettings::LoggingSettings(QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>()) {}

LoggingSettings::~LoggingSettings() = default;

LogLevel::LogLevelType LoggingSettings::getLoggingLevel() const { return impl_->level; }

void LoggingSettings::setLoggingLevel(LogLevel::LogLevelType level) { impl_->level = level; }

bool LoggingSettings::getLoggingWindowEnabled() const { return impl_->windowEnabled; }

void LoggingSettings::setLoggingWindowEnabled(bool enabled) { impl_->windowEnabled = enabled; }

int LoggingSettings::getLogFilesToKeep() const { return impl_->filesToKeep; }

// Stored as given, with no range check, so zero or negative counts pass through.
void LoggingSettings::setLogFilesToKeep(int num) { impl_->filesToKeep = num; }

QString LoggingSettings::getLogFilePath() const { return impl_->folder; }

void LoggingSettings::setLogFilePath(const QString& path) { impl_->folder = path; }

}  // namespace vornsys

#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <memory>

#include "src/Utility/LogLevel.h"

Q_DECLARE_METATYPE(vornsys::LogLevel::LogLevelType)

namespace vornsys {

// The logging part of the application settings. The entry point reads it once to set up
// the logger, so it has no signals: the setters store unconditionally.
class LoggingSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(vornsys::LogLevel::LogLevelType loggingLevel READ getLoggingLevel WRITE setLoggingLevel)
  Q_PROPERTY(bool loggingWindowEnabled READ getLoggingWindowEnabled WRITE setLoggingWindowEnabled)
  Q_PROPERTY(int logFilesToKeep READ getLogFilesToKeep WRITE setLogFilesToKeep)
  Q_PROPERTY(QString logFilePath READ getLogFilePath WRITE setLogFilePath)

 public:
  explicit LoggingSettings(QObject* parent = nullptr);
  ~LoggingSettings() override;

  Q_INVOKABLE LogLevel::LogLevelType getLoggingLevel() const;
  Q_INVOKABLE void setLoggingLevel(LogLevel::LogLevelType level);
  Q_INVOKABLE bool getLoggingWindowEnabled() const;
  Q_INVOKABLE void setLoggingWindowEnabled(bool enabled);
  Q_INVOKABLE int getLogFilesToKeep() const;
  Q_INVOKABLE void setLogFilesToKeep(int num);
  Q_INVOKABLE QString getLogFilePath() const;
  Q_INVOKABLE void setLogFilePath(const QString& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys

// Logs many lines into a fresh log file and exits at once: the test that runs it checks
// that the logger writes every queued line before the process ends.
#include <QString>
#include <cstdlib>
#include <string>

#include "src/Utility/DuskwrenLogger.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  vornsys::DuskwrenLoggerConfig config;
  config.logDir = QString::fromLocal8Bit(argv[1]);
  config.filesToKeep = 0;
  config.level = vornsys::LogLevel::Info;
  if (!vornsys::DuskwrenLogger::instance()->configure(config)) return 3;
  const int count = std::atoi(argv[2]);
  for (int i = 0; i < count; ++i) {
    vornsys::DuskwrenLogger::instance()->log(vornsys::LogLevel::Info, ("line " + std::to_string(i)).c_str());
  }
  return 0;
}

#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "src/Utility/ILogEventListener.h"
#include "src/Utility/Logger.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {

// Gathers the lines the logger writes, so tests can wait for the writer thread.
class LogCollector : public ILogEventListener {
 public:
  LogCollector() { Logger::instance()->setEventListener(this); }
  ~LogCollector() { Logger::instance()->setEventListener(nullptr); }

  void onLogEvent(const char* line) override {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      lines_.emplace_back(line);
    }
    changed_.notify_all();
  }

  // Logs a marker at level Error (raising the level to Error for the call) and waits until
  // it is written: every record queued before it has been written by then.
  std::vector<std::string> Flush() {
    Logger* logger = Logger::instance();
    const auto level = logger->logLevel();
    logger->setLogLevel(LogLevel::Error);
    const std::string marker = "flush marker " + std::to_string(++markers_);
    logger->log(LogLevel::Error, marker.c_str());
    logger->setLogLevel(level);
    WaitForLineEndingWith(marker);
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::string> before(lines_.begin(), lines_.end() - 1);
    lines_.clear();
    return before;
  }

  bool WaitForLineEndingWith(const std::string& suffix) {
    return WaitForLine([&](const std::string& line) {
      return line.size() >= suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
  }

  bool WaitForLineContaining(const std::string& text) {
    return WaitForLine([&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  // The lines written so far (those not yet taken by Flush).
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(mutex_);
    return lines_;
  }

 private:
  template <typename Matches>
  bool WaitForLine(Matches matches) {
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, std::chrono::milliseconds(kSettleMs), [&] {
      for (const auto& line : lines_) {
        if (matches(line)) return true;
      }
      return false;
    });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  int markers_ = 0;
};

}  // namespace vornsys::testing

#include "src/Utility/Logger.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "src/Utility/LogRecord.h"
#include "src/Utility/LoggerSynchronizer.h"

namespace vornsys {

class Logger::Impl {
 public:
  Impl() : writer_([this] { WriterLoop(); }) {}

  ~Impl() {
    running_ = false;
    synchronizer_.notify();
    if (writer_.joinable()) writer_.join();
    std::lock_guard<LoggerSynchronizer> guard(synchronizer_);
    CloseFile();
  }

  void WriterLoop() {
    // No early return when the stop came before the thread got going: a short-lived
    // process would otherwise end with its records never written.
    while (running_) {
      synchronizer_.wait(0);
      Drain();
    }
    Drain();  // records queued while the stop was under way
  }

  // Writes the queued records one at a time, each under the queue lock so that a
  // change of log file never falls in the middle of a record.
  void Drain() {
    for (;;) {
      std::lock_guard<LoggerSynchronizer> guard(synchronizer_);
      if (queue_.empty()) return;
      std::unique_ptr<LogRecord> record = std::move(queue_.front());
      queue_.pop_front();
      Write(record->toString());
    }
  }

  void Write(const char* line) {
    if (reportToStdOut_) std::cout << line << std::endl;
    if (file_.is_open()) WriteToFile(line);
    if (listener_) listener_->onLogEvent(line);
  }

  // One write per line. A failed write (a full disk, a file-size limit) leaves the stream
  // failed, and a failed stream writes nothing more: so its state is cleared and the next
  // line tried again, and the failure is told once (on standard error, as the log is what
  // failed) until a line gets through again. A line the failure cut part way is ended
  // before the next one, so that one starts a line of its own.
  void WriteToFile(const char* line) {
    const std::string text = (lineCut_ ? "\n" : "") + std::string(line) + '\n';
    const std::streamoff start = file_.tellp();
    errno = 0;
    if (file_.write(text.data(), static_cast<std::streamsize>(text.size())).flush()) {
      failing_ = false;
      lineCut_ = false;
      return;
    }
    const int error = errno;
    file_.clear();
    const std::streamoff written = file_.tellp() - start;
    if (start >= 0 && written > 0) lineCut_ = written > (lineCut_ ? 1 : 0);
    if (failing_) return;
    failing_ = true;
    std::cerr << "Kestova: the log file " << path_ << " could not be written"
              << (error != 0 ? " (" + std::string(std::strerror(error)) + ")" : std::string())
              << "; its lines are lost until it can be written again" << std::endl;
  }

  void CloseFile() {
    if (file_.is_open()) {
      file_.flush();
      file_.close();
    }
    folder_.clear();
    path_.clear();
  }

  void OpenFile(const char* folder) {
    std::string folderText = folder;
    if (folderText.empty()) {
      folderText = "./";
    } else if (folderText.back() != '/' && folderText.back() != '\\') {
      folderText += '/';
    }
    const std::string path = folderText + FileName();
    file_.clear();
    failing_ = false;
    lineCut_ = false;
    // Unbuffered: each line goes out in the write that WriteToFile checks, and nothing of
    // a failed line waits in a buffer to be written in front of a later one.
    file_.rdbuf()->pubsetbuf(nullptr, 0);
    file_.open(path, std::ios::out | std::ios::trunc);
    if (file_.is_open()) {
      folder_ = folderText;
      path_ = path;
    }
  }

  static std::string FileName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "%Y_%m_%d_%H_%M_%S", &local);
    return std::string("Vorn_") + stamp + ".log";
  }

  bool reportToStdOut_ = false;
  std::string folder_;
  std::string path_;
  std::ofstream file_;
  bool failing_ = false;  // the last write to the file failed (and that was told)
  bool lineCut_ = false;  // the file ends in a line that a failed write cut short
  std::atomic<int> level_{LogLevel::Error};
  std::deque<std::unique_ptr<LogRecord>> queue_;
  std::atomic<bool> running_{true};
  mutable LoggerSynchronizer synchronizer_;
  ILogEventListener* listener_ = nullptr;
  // Last, so the thread starts once every member above exists.
  std::thread writer_;
};

Logger* Logger::instance() {
  static Logger logger;
  return &logger;
}

Logger::Logger() : impl_(std::make_unique<Impl>()) {}

Logger::~Logger() = default;

void Logger::setReportToStdOut(bool report) {
  std::lock_guard<LoggerSynchronizer> guard(impl_->synchronizer_);
  impl_->reportToStdOut_ = report;
}

bool Logger::isReportingToStdOut() const {
  std::lock_guard<LoggerSynchronizer> guard(impl_->synchronizer_);
  return impl_->reportToStdOut_;
}

void Logger::openLogFile(const char* folder) {
  std::lock_guard<LoggerSynchronizer> guard(impl_->synchronizer_);
  impl_->CloseFile();
  if (folder) impl_->OpenFile(folder);
}

const char* Logger::logFilePath() const {
  std::lock_guard<LoggerSynchronizer> guard(impl_->synchronizer_);
  return impl_->folder_.c_str();
}

const char* Logger::logFile() const {
  std::lock_guard<LoggerSynchronizer> guard(impl_->synchronizer_);
  return impl_->path_.c_str();
}

void Logger::setLogLevel(LogLevel::LogLevelType level) { impl_->level_ = level; }

LogLevel::LogLevelType Logger::logLevel() const { return static_cast<LogLevel::LogLevelType>(impl_->level_.load()); }

bool Logger::log(LogLevel::LogLevelType level, const char* text) {
  if (!text) return false;
  const int configured = impl_->level_.load();
  if (configured == LogLevel::Off || level < configured) return false;
  {
    std::lock_guard<LoggerSynchronizer> guard(impl_->synchronizer_);
    impl_->queue_.push_back(std::make_unique<LogRecord>(level, text));
  }
  impl_->synchronizer_.notify();
  return true;
}

void Logger::setEventListener(ILogEventListener* listener) {
  std::lock_guard<LoggerSynchronizer> guard(impl_->synchronizer_);
  impl_->listener_ = listener;
}

}  // namespace vornsys

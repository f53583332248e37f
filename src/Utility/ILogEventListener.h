#pragma once

namespace vornsys {

// Receives every line the logger writes. Called on the logger's writer thread while the
// logger holds its queue lock: an implementation must not log and must hand the text to
// its own thread. The logger never owns its listener.
class ILogEventListener {
 public:
  virtual void onLogEvent(const char* line) = 0;

 protected:
  ~ILogEventListener() = default;
};

}  // namespace vornsys

#pragma once

#include <QString>
#include <QVariant>
#include <ostream>
#include <vector>

#include "src/views/GridControl/IBindablePropertyEventListener.h"

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace vornsys::testing {

// One event as a listener received it.
struct RecordedEvent {
  BoundPropertyEvent event;
  QString name;
  QVariant value;
};

// Keeps every event it receives, in order, so tests can compare whole sequences. The start
// of typing is counted apart: it says which item typing is for, not what a field committed.
class RecordingListener : public IBindablePropertyEventListener {
 public:
  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& boundName, const QVariant& value) override {
    if (event == PropertyTypingStarted) {
      ++typingStarts;
      return;
    }
    events.push_back({event, boundName, value});
  }

  // The event kinds alone, in order.
  std::vector<int> kinds() const {
    std::vector<int> result;
    for (const RecordedEvent& e : events) {
      result.push_back(static_cast<int>(e.event));
    }
    return result;
  }

  void clear() {
    events.clear();
    typingStarts = 0;
  }

  std::vector<RecordedEvent> events;
  int typingStarts = 0;
};

}  // namespace vornsys::testing

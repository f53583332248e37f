#include "testing/TestCommand.h"

#include <stdexcept>

namespace vornsys {

namespace {

QString& StoredMessage() {
  static QString message = QStringLiteral("orig");
  return message;
}

}  // namespace

TestCommand::TestCommand(QString const& message)
    : BaseCommand(QStringLiteral("test"), true), previousMessage_(StoredMessage()), message_(message) {}

ICommand* TestCommand::Clone() const {
  auto* copy = new TestCommand(message_);
  copy->CloneBase(*this);
  // The copy restores what was current when this command was made, not what is current now.
  copy->previousMessage_ = previousMessage_;
  return copy;
}

TestCommand::~TestCommand() = default;

QString TestCommand::currentMessage() { return StoredMessage(); }

bool TestCommand::DoExecute() {
  if (message_.compare(QLatin1String("die"), Qt::CaseInsensitive) == 0) throw std::logic_error("OH NO!");
  StoredMessage() = message_;
  return true;
}

void TestCommand::DoUndo() { StoredMessage() = previousMessage_; }

}  // namespace vornsys

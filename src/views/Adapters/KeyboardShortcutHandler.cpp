#include "src/views/Adapters/KeyboardShortcutHandler.h"

#include <QShortcut>
#include <QWidget>
#include <stdexcept>
#include <utility>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"

namespace vornsys {

KeyboardShortcutHandler::KeyboardShortcutHandler(QWidget* parent) : AdapterBase(parent) {
  try {
    CheckAlloc(parent);
  } catch (std::exception const& e) {
    VORN_LOG_STD_EX(e);
    throw;
  }
}

KeyboardShortcutHandler::~KeyboardShortcutHandler() = default;

bool KeyboardShortcutHandler::add(QKeySequence const& shortcutKey, std::function<void()> task) {
  if (shortcutKey.isEmpty() || !task) {
    VORN_LOG_STD_EX(std::logic_error("shortcutKey or task was not specified"));
    return false;
  }
  if (isBound(shortcutKey)) {
    VORN_LOG_STD_EX(std::logic_error("QShortcut has already been assigned"));
    return false;
  }
  // The page widget owns the shortcut; the handler is the connection's context, so the
  // task stops running once the handler is gone even while the page lives on.
  auto* shortcut = new QShortcut(static_cast<QWidget*>(parent()));
  shortcut->setKey(shortcutKey);
  connect(shortcut, &QShortcut::activated, this, std::move(task));
  shortcuts_.push_back(shortcut);
  return true;
}

bool KeyboardShortcutHandler::isBound(QKeySequence const& shortcutKey) const {
  for (const QShortcut* shortcut : shortcuts_) {
    if (shortcut->key() == shortcutKey) return true;
  }
  return false;
}

}  // namespace vornsys

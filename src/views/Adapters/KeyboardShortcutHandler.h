#pragma once

#include <QKeySequence>
#include <functional>
#include <vector>

#include "src/views/Adapters/AdapterBase.h"

class QShortcut;
class QWidget;

namespace vornsys {

// The key bindings of one work page. Each binding is a shortcut on the page widget, so
// only the bindings of the page that is shown act, and two pages may bind the same keys.
class KeyboardShortcutHandler : public AdapterBase {
  Q_OBJECT

 public:
  // The page widget is required: it owns the shortcuts. Null throws std::logic_error.
  explicit KeyboardShortcutHandler(QWidget* parent);
  ~KeyboardShortcutHandler() override;

  // False (and logged) for an empty key or task, or a key this handler already binds;
  // the earlier binding of that key stays.
  bool add(QKeySequence const& shortcutKey, std::function<void()> task);

 private:
  bool isBound(QKeySequence const& shortcutKey) const;

  // Children of the page widget, not owned here; kept only to refuse duplicate keys.
  std::vector<QShortcut*> shortcuts_;
};

}  // namespace vornsys

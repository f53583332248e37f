#pragma once

#include "src/Utility/ListenerList.h"
#include "src/data/Settings/UiTypes.h"
#include "src/views/Adapters/AdapterBase.h"

namespace vornsys {

class IToolbarPositionListener;

// Passes the tool-bar position setting to every registered listener, in registration
// order, whenever it changes. Holds no copy of the position: it always reads the settings.
class ToolbarPositionAdapter : public AdapterBase {
  Q_OBJECT

 public:
  static ToolbarPositionAdapter* instance();

  // Follows the settings' tool-bar position changes from construction on.
  explicit ToolbarPositionAdapter(QObject* parent = nullptr);
  ~ToolbarPositionAdapter() override;

  UiTypes::ToolbarPosition position() const;

  // Null and already registered listeners are ignored; registering does not notify.
  void addListener(IToolbarPositionListener* listener);
  void removeListener(IToolbarPositionListener* listener);

 public slots:
  // Tells every listener the position, even when it did not change.
  void handlePositionChanged();

 private:
  ListenerList<IToolbarPositionListener> listeners_;
};

}  // namespace vornsys

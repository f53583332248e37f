#pragma once

#include <QMetaObject>

#include "src/Utility/ListenerList.h"
#include "src/data/Settings/UiTypes.h"
#include "src/views/Adapters/AdapterBase.h"

class QApplication;

namespace vornsys {

class IAppThemeListener;

// Turns the theme setting into the look of the application: registers the interface
// fonts, sets the application font and style sheet for the theme, and tells every
// registered listener, in registration order, so each can restyle what it owns.
class AppThemeAdapter : public AdapterBase {
  Q_OBJECT

 public:
  // The process-wide adapter; the first call must come after the application object
  // exists, since the constructor registers fonts.
  static AppThemeAdapter* instance();

  // Registers ":/Resources/Fonts/Gotham-Book.otf" and ":/Resources/Fonts/Gotham-Bold.otf";
  // a face that cannot be registered leaves Qt to pick a substitute.
  explicit AppThemeAdapter(QObject* parent = nullptr);
  ~AppThemeAdapter() override;

  // One-time set-up: keeps the application, follows the settings' theme changes, reads
  // the theme, styles the application and notifies the listeners. A null application is
  // logged and thrown as std::logic_error "AppThemeAdapter received a null reference".
  void configure(QApplication* application);
  // Stops following the settings' theme changes; everything else is kept.
  void unconfigure();

  // Sets the application font and replaces the application style sheet for the held
  // theme. Needs configure first.
  void setupAppStyles();

  // Day until configure, afterwards the theme of the last styling pass.
  UiTypes::UiTheme currentTheme() const;

  // Null and already registered listeners are ignored; registering does not notify.
  void addListener(IAppThemeListener* listener);
  void removeListener(IAppThemeListener* listener);
  // Tells the listeners the held theme without re-reading the settings or restyling.
  void fireEventListener();

 public slots:
  // Re-reads the theme, restyles and notifies, even when the theme did not change.
  void handleThemeChanged();

 private:
  void notifyListeners();

  QApplication* application_ = nullptr;
  UiTypes::UiTheme theme_ = UiTypes::Day;
  ListenerList<IAppThemeListener> listeners_;
  QMetaObject::Connection settingsConnection_;
};

}  // namespace vornsys

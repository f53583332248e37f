/*
 * Keeps the application's font, style sheet and theme listeners in step with the UI theme setting.
 * The single adapter registers resources and fonts when it is first created. configure must be
 * called with the application before any style work, because setupAppStyles uses the stored
 * application pointer. After that, each themeChanged signal re-reads the theme, rebuilds and sets
 * the sheet, and then tells every listener.
 */
#include "src/views/Adapters/AppThemeAdapter.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <stdexcept>

#include "Resources/InitResources.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/views/Adapters/AppStyleSheet.h"
#include "src/views/GridControl/IAppThemeListener.h"

namespace vornsys {

namespace {

UiSettings* uiSettings() { return AppSettings::Instance()->GetUiSettings(); }

// The family in double quotes and nothing else: the text size comes from the style
// sheet, so the font must not carry one of its own.
QFont applicationFont() { return QFont(QStringLiteral("\"Gotham\""), -1, -1, false); }

}  // namespace

AppThemeAdapter* AppThemeAdapter::instance() {
  // A function-local static: created on the first call, with no parent, and destroyed at program
  // exit.
  static AppThemeAdapter adapter(nullptr);
  return &adapter;
}

AppThemeAdapter::AppThemeAdapter(QObject* parent) : AdapterBase(parent) {
  InitResources();
  QFontDatabase::addApplicationFont(QStringLiteral(":/Resources/Fonts/Gotham-Book.otf"));
  QFontDatabase::addApplicationFont(QStringLiteral(":/Resources/Fonts/Gotham-Bold.otf"));
}

AppThemeAdapter::~AppThemeAdapter() = default;

void AppThemeAdapter::configure(QApplication* application) {
  if (application == nullptr) {
    // A null application is logged with file and line, then thrown to the caller.
    const std::logic_error error("AppThemeAdapter received a null reference");
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "configure", __LINE__);
    throw error;
  }
  application_ = application;
  settingsConnection_ = connect(uiSettings(), &UiSettings::themeChanged, this, &AppThemeAdapter::handleThemeChanged,
                                Qt::AutoConnection);
  // Reads the theme here so that the first sheet matches the setting before any change signal
  // arrives.
  theme_ = uiSettings()->getTheme();
  setupAppStyles();
  notifyListeners();
}

// Only the settings connection is dropped; the stored application and the listeners stay.
void AppThemeAdapter::unconfigure() { disconnect(settingsConnection_); }

void AppThemeAdapter::handleThemeChanged() {
  theme_ = uiSettings()->getTheme();
  setupAppStyles();
  notifyListeners();
}

void AppThemeAdapter::setupAppStyles() {
  QApplication::setFont(applicationFont());
  application_->setStyleSheet(BuildAppStyleSheet(theme_));
}

UiTypes::UiTheme AppThemeAdapter::currentTheme() const { return theme_; }

void AppThemeAdapter::addListener(IAppThemeListener* listener) { listeners_.add(listener); }

void AppThemeAdapter::removeListener(IAppThemeListener* listener) { listeners_.remove(listener); }

// Re-sends the current theme to the listeners without rebuilding the style sheet.
void AppThemeAdapter::fireEventListener() { notifyListeners(); }

void AppThemeAdapter::notifyListeners() {
  listeners_.forEach([this](IAppThemeListener* listener) { listener->onAppThemeChanged(theme_); });
}

}  // namespace vornsys

/*
 * Passes the UI settings' tool-bar position change signal on to registered listeners through one
 * shared adapter. instance() builds that adapter on first use, and its constructor connects the
 * settings signal to handlePositionChanged. That slot walks the listener list and hands each
 * listener the position read fresh from the settings. position() also reads the settings on every
 * call, so the adapter keeps nothing but the listener list.
 */
#include "src/views/Adapters/ToolbarPositionAdapter.h"

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/views/GridControl/IToolbarPositionListener.h"

namespace vornsys {

namespace {

UiSettings* uiSettings() { return AppSettings::Instance()->GetUiSettings(); }

}  // namespace

ToolbarPositionAdapter* ToolbarPositionAdapter::instance() {
  // Function-local static: it is built on the first call, has no parent, and lives until the
  // program exits.
  static ToolbarPositionAdapter adapter(nullptr);
  return &adapter;
}

ToolbarPositionAdapter::ToolbarPositionAdapter(QObject* parent) : AdapterBase(parent) {
  connect(uiSettings(), &UiSettings::toolbarPositionChanged, this, &ToolbarPositionAdapter::handlePositionChanged,
          Qt::AutoConnection);
}

ToolbarPositionAdapter::~ToolbarPositionAdapter() = default;

UiTypes::ToolbarPosition ToolbarPositionAdapter::position() const { return uiSettings()->getToolbarPosition(); }

void ToolbarPositionAdapter::addListener(IToolbarPositionListener* listener) { listeners_.add(listener); }

void ToolbarPositionAdapter::removeListener(IToolbarPositionListener* listener) { listeners_.remove(listener); }

void ToolbarPositionAdapter::handlePositionChanged() {
  // The settings are read for each listener: an earlier listener may have changed them.
  listeners_.forEach([](IToolbarPositionListener* listener) {
    listener->onToolbarPositionChanged(uiSettings()->getToolbarPosition());
  });
}

}  // namespace vornsys

/*
 * Implements the page tab. A click restyles it through setActiveTab and then fires
 * PropertyValueChanged; a bound-value write sets style and checked state without firing. Whenever
 * hasIconDefinitions is true, theme changes and bound values go to IconPropertyImpl instead.
 * setActiveTab rebuilds the style sheet from day_ and the active flag, so a theme change sets day_
 * first and then restyles with the current checked state.
 */
#include "src/views/GridControl/TabPropertyImpl.h"

#include "src/Utility/ApiChecker.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/InvariantLog.h"

namespace vornsys {

TabPropertyImpl::TabPropertyImpl(const QString& name) : IconPropertyImpl(name) {
  day_ = true;
  CheckTextEmpty(name);
  setObjectName(name);
  setBoundName(name);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  setCheckable(true);
  setMinimumWidth(200);
  // After the icon button's own click handling, so both run on a click, in that order.
  connect(this, &QPushButton::clicked, this, &TabPropertyImpl::handleTabClicked);
  setBoundValue(false, false);
}

void TabPropertyImpl::configure(const QString& text, const IconRenderer& icons) {
  setText(text);
  // Without definitions the icon base is never configured, and the hasIconDefinitions checks below
  // keep the tab on its text path.
  if (icons.hasDefinitions()) {
    IconPropertyImpl::configure(icons, false);
  }
}

// checked is the state Qt has already toggled to, so the style follows the click; the event itself
// carries an empty QVariant.
void TabPropertyImpl::handleTabClicked(bool checked) {
  setActiveTab(checked);
  firePropertyEventListener(PropertyValueChanged, QVariant());
}

void TabPropertyImpl::setActiveTab(bool active) {
  // A button that is not checkable is styled as inactive even when asked to be active.
  const bool emphasised = active && isCheckable();
  const std::map<QString, QString> face = {{"background-color", day_ ? "#FFFFFF" : "#000000"},
                                           {"border", "none"},
                                           {"border-radius", "0px"},
                                           {"color", day_ ? "#242424" : "#F8F8F8"},
                                           {"font-family", emphasised ? "\"Gotham Bold\"" : "\"Gotham\""},
                                           {"font-size", "16px"},
                                           {"text-decoration", emphasised ? "underline" : "none"}};
  const std::map<QString, QString> focused = {{"border", "none"},
                                              {"outline", day_ ? "1px solid #000000" : "1px solid #FFFFFF"},
                                              {"outline-radius", "0px"},
                                              {"outline-style", "outset"}};
  // Each call replaces the widget's whole style sheet, so the normal rule and the focus rule are
  // rebuilt together.
  setStyleSheet(AppStyleFormatter::create("QPushButton", face) +
                AppStyleFormatter::create("QPushButton:focus", focused));
}

void TabPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  if (hasIconDefinitions()) {
    IconPropertyImpl::onAppThemeChanged(theme);
    return;
  }
  // day_ changes only on this text path; with icon definitions the base handles the theme and day_
  // keeps its old value.
  day_ = theme == UiTypes::UiTheme(1);
  setActiveTab(isChecked());
}

// The value is ignored: each write clicks once, toggling the tab and, through handleTabClicked,
// firing PropertyValueChanged.
void TabPropertyImpl::squish_set_display_value(const QVariant&) { click(); }

QVariant TabPropertyImpl::squish_display_value() const { return boundValue(); }

bool TabPropertyImpl::onSetBoundValue(const QVariant& value) {
  if (hasIconDefinitions()) {
    return IconPropertyImpl::onSetBoundValue(value);
  }
  // The type check is strict: an int 1 or the string "true" is rejected, not converted.
  if (value.type() != QVariant::Bool) {
    LogInvariantFailure("Boolean is the expected type for this property", __FILE__, "onSetBoundValue", __LINE__);
    return false;
  }
  setActiveTab(value.toBool());
  // setChecked does not emit clicked, so a programmatic write fires no PropertyValueChanged.
  setChecked(value.toBool());
  return true;
}

BindablePropertyType TabPropertyImpl::boundType() const { return TabProperty; }

}  // namespace vornsys

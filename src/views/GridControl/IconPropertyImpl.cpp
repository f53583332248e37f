/*
 * Wraps MyPropertyButton as a bindable property whose value is its checked state. Clicks, hover
 * changes, selection, theme, enabling and set values each end in updateIconState. updateIconState
 * asks IconRenderer to draw the picture for the mode chosen by currentMode, On or Off. Clicks fire
 * event 0, and the button's own focus signals become focus events.
 */
#include "src/views/GridControl/IconPropertyImpl.h"

#include "src/Utility/ApiChecker.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/InvariantLog.h"
#include "src/views/GridControl/WidgetFocus.h"

namespace vornsys {

IconPropertyImpl::IconPropertyImpl(const QString& name)
    : MyPropertyButton(nullptr), IBindablePropertyImpl(IconProperty) {
  CheckTextEmpty(name);
  setBoundName(name);
  setObjectName(name);
  setMinimumSize(16, 16);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  focusPolicy_ = focusPolicy();
  connect(this, &QPushButton::clicked, this, &IconPropertyImpl::handleIconClicked);
  connect(this, &MyPropertyButton::focusGained, this,
          [this] { firePropertyEventListener(PropertyFocusGained, QVariant()); });
  connect(this, &MyPropertyButton::focusLost, this,
          [this] { firePropertyEventListener(PropertyFocusLost, QVariant()); });
}

void IconPropertyImpl::configure(const IconRenderer& icons, bool checkable) {
  // This guard means that passing icons_ back in only updates checkability.
  if (&icons != &icons_) {
    icons_ = icons;
  }
  setCheckable(checkable);
}

void IconPropertyImpl::setSelected(bool selected) {
  selected_ = selected;
  updateIconState(isChecked());
}

QIcon::Mode IconPropertyImpl::currentMode() const {
  // Selected beats disabled, and disabled beats hovered. For example, a selected, disabled button
  // under the mouse shows the Selected picture.
  if (selected_) return QIcon::Selected;
  if (!isEnabled()) return QIcon::Disabled;
  if (hover_) return QIcon::Active;
  return QIcon::Normal;
}

void IconPropertyImpl::updateIconState(bool checked) {
  icons_.drawIcon(this, currentMode(), checked ? QIcon::On : QIcon::Off);
  // With no picture drawn, the default button face is left in place.
  if (!icon().isNull()) {
    // Only the picture is seen: no button face behind it.
    setStyleSheet(AppStyleFormatter::create("QPushButton", {{"background-color", "none"}, {"border", "none"}}));
  }
}

void IconPropertyImpl::setActive(bool active) { hover_ = active; }

bool IconPropertyImpl::hasIconDefinitions() const { return icons_.hasDefinitions(); }

void IconPropertyImpl::handleIconClicked(bool checked) {
  // clicked passes the new checked state, false for a one-shot button, so the picture is updated
  // before the listener reads boundValue.
  updateIconState(checked);
  firePropertyEventListener(PropertyValueChanged, QVariant());
}

void IconPropertyImpl::enterEvent(QEvent* event) {
  hover_ = true;
  updateIconState(isChecked());
  QWidget::enterEvent(event);
}

void IconPropertyImpl::leaveEvent(QEvent* event) {
  hover_ = false;
  updateIconState(isChecked());
  QWidget::leaveEvent(event);
}

void IconPropertyImpl::setBoundPropertyFocus(bool focus) { SetWidgetFocus(this, focus); }

bool IconPropertyImpl::boundPropertyFocus() const { return hasFocus(); }

QVariant IconPropertyImpl::boundValue() const { return isChecked(); }

void IconPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  icons_.onAppThemeChanged(theme);
  updateIconState(isChecked());
}

void IconPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  setEnabled(enabled);
  if (enabled) {
    setFocusPolicy(focusPolicy_);
  } else {
    setFocusPolicy(Qt::NoFocus);
    if (clearWhenDisabled) {
      setBoundValue(false, false);
    }
  }
  // Redrawn on both paths so the Disabled or restored mode shows at once.
  updateIconState(isChecked());
}

QWidget* IconPropertyImpl::getWidget() const { return const_cast<IconPropertyImpl*>(this); }

void IconPropertyImpl::squish_set_display_value(const QVariant& value) {
  const QString text = value.toString().toUpper();
  // After toUpper the match ignores case, so "on" and "On" both count; anything else is logged and
  // ignored.
  if (text != QLatin1String("OFF") && text != QLatin1String("ON")) {
    LogInvariantFailure("Label specified does not match label of OFF/ON", __FILE__, "squish_set_display_value",
                        __LINE__);
    return;
  }
  if (!isCheckable()) {
    click();  // a one-shot button is pressed whichever state is named
    return;
  }
  // click() toggles, so it is issued only when the named state differs: checked with "OFF", or
  // unchecked with "ON". It raises event 0 as a user click would.
  const bool on = isChecked();
  if ((on && text == QLatin1String("OFF")) || (!on && text == QLatin1String("ON"))) {
    click();
  }
}

QVariant IconPropertyImpl::squish_display_value() const {
  return isChecked() ? QStringLiteral("ON") : QStringLiteral("OFF");
}

bool IconPropertyImpl::onSetBoundValue(const QVariant& value) {
  // Only a QVariant of type Bool is accepted; an int 1 or the string "true" is refused with false.
  if (value.type() != QVariant::Bool) {
    LogInvariantFailure("Boolean is the expected type for this property", __FILE__, "onSetBoundValue", __LINE__);
    return false;
  }
  setChecked(value.toBool());  // ignored by Qt for a one-shot button
  // The redraw is explicit because setChecked emits no clicked signal, so handleIconClicked does
  // not run.
  updateIconState(isChecked());
  return true;
}

}  // namespace vornsys

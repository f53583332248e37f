#include "src/views/GridControl/ComboBoxPropertyImpl.h"

#include <QAbstractItemView>
#include <QTimer>
#include <QWheelEvent>

#include "src/Utility/ApiChecker.h"
#include "src/views/Adapters/AppThemeAdapter.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/InvariantLog.h"
#include "src/views/GridControl/WidgetFocus.h"

namespace vornsys {

ComboBoxPropertyImpl::ComboBoxPropertyImpl(const QString& name)
    : QComboBox(nullptr),
      IBindablePropertyImpl(ComboBoxProperty),
      focusPolicy_(focusPolicy()),
      day_(AppThemeAdapter::instance()->currentTheme() == UiTypes::UiTheme(1)) {
  CheckTextEmpty(name);
  setBoundName(name);
  setObjectName(name);
  // A combo box takes the keyboard focus from a wheel turn by default, and with it the
  // turn changes the choice: over a scrolling panel a user who only scrolls would change
  // the beam shape unawares. It takes the focus from clicks and tabs only.
  setFocusPolicy(Qt::StrongFocus);
  focusPolicy_ = focusPolicy();
  setCursor(Qt::PointingHandCursor);
  connect(this, &QComboBox::textHighlighted, this,
          [this](const QString& text) { firePropertyEventListener(PropertyValuePreview, text); });
  connect(this, &QComboBox::currentTextChanged, this,
          [this](const QString&) { firePropertyEventListener(PropertyValueChanged, QVariant()); });
}

void ComboBoxPropertyImpl::selectFirstSilently() {
  setIsPropertyBeingSet(true);
  setCurrentIndex(0);
  setIsPropertyBeingSet(false);
}

void ComboBoxPropertyImpl::setSelectableOptions(const QStringList& options) {
  setIsPropertyBeingSet(true);
  clear();
  addItems(options);
  selectFirstSilently();
}

void ComboBoxPropertyImpl::hidePopup() {
  // QComboBox also calls this whenever the box is disabled, list open or not; only a
  // list that was really open commits, so disabling stays silent.
  const bool wasOpen = view()->isVisible();
  QComboBox::hidePopup();
  if (!wasOpen) {
    return;
  }
  // Closing the list always commits, also when the choice did not change; the pages
  // rely on it to leave a preview. Deferred so the list's own selection lands first.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) {
      firePropertyEventListener(PropertyValueChanged, QVariant());
    }
  });
}

void ComboBoxPropertyImpl::wheelEvent(QWheelEvent* event) {
  // The wheel changes the choice only of a box the user is working in; otherwise the
  // turn goes on to whatever holds the box, so the panel scrolls.
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QComboBox::wheelEvent(event);
}

void ComboBoxPropertyImpl::focusInEvent(QFocusEvent* event) {
  firePropertyEventListener(PropertyFocusGained, QVariant());
  QComboBox::focusInEvent(event);
}

void ComboBoxPropertyImpl::focusOutEvent(QFocusEvent* event) {
  firePropertyEventListener(PropertyFocusLost, QVariant());
  QComboBox::focusOutEvent(event);
}

void ComboBoxPropertyImpl::setBoundPropertyFocus(bool focus) { SetWidgetFocus(this, focus); }

bool ComboBoxPropertyImpl::boundPropertyFocus() const { return hasFocus(); }

QVariant ComboBoxPropertyImpl::boundValue() const { return currentText(); }

void ComboBoxPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  day_ = theme == UiTypes::UiTheme(1);
  // The disabled colour goes into the plain rule, so enabling and disabling restyle.
  const QString color = isEnabled() ? (day_ ? "#000000" : "#FFFFFF") : (day_ ? "#cccccc" : "#575757");
  const QString box =
      AppStyleFormatter::create("QComboBox", {{"background-color", day_ ? "#e0e0e0" : "#3b3b3b"}, {"color", color}});
  const QString focused =
      AppStyleFormatter::create("QComboBox:focus", {{"border", day_ ? "1px solid #000000" : "1px solid #FFFFFF"}});
  setStyleSheet(box + focused);
}

void ComboBoxPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  setEnabled(enabled);
  if (enabled) {
    setFocusPolicy(focusPolicy_);
  } else {
    setFocusPolicy(Qt::NoFocus);
    if (clearWhenDisabled) {
      selectFirstSilently();
    }
  }
  onAppThemeChanged(day_ ? UiTypes::UiTheme(1) : UiTypes::UiTheme(0));
}

QWidget* ComboBoxPropertyImpl::getWidget() const { return const_cast<ComboBoxPropertyImpl*>(this); }

void ComboBoxPropertyImpl::squish_set_display_value(const QVariant& value) { squish_set_bound_value(value); }

QVariant ComboBoxPropertyImpl::squish_display_value() const { return boundValue(); }

bool ComboBoxPropertyImpl::onSetBoundValue(const QVariant& value) {
  const int index = findText(value.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) {
    LogInvariantFailure("Bound value specified is not a combo box option", __FILE__, "onSetBoundValue", __LINE__);
    return false;
  }
  setCurrentIndex(index);
  return true;
}

}  // namespace vornsys

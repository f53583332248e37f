/*
 * Pairs a 4-pixel colour strip with a palette icon button inside a fixed 35×24 widget. The button
 * runs a Qt-drawn QColorDialog, and the dialog's result becomes the value. The colour lives in
 * color_, which starts as #ff8632, and setPickedColor is the one method that changes it and
 * repaints the strip. The dialog, onSetBoundValue and a theme change all reach it. The button's
 * focus signals are forwarded as property focus events, and an event filter swallows the strip's
 * tooltips.
 */
#include "src/views/GridControl/ColorPickerPropertyImpl.h"

#include <QColorDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>

#include "src/Utility/ApiChecker.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/IconPropertyImpl.h"
#include "src/views/GridControl/IconRenderer.h"
#include "src/views/GridControl/InvariantLog.h"
#include "src/views/GridControl/WidgetFocus.h"

namespace vornsys {
namespace {

// The palette picture in every mode for both themes.
IconRenderer PaletteIcons() {
  // Registers the same ColorPicker picture for both themes and all four modes, only in the Off
  // state, since the button is configured as not checkable.
  IconRenderer icons;
  for (const UiTypes::UiTheme theme : {UiTypes::UiTheme(1), UiTypes::UiTheme(0)}) {
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled, QIcon::Selected}) {
      icons.addFile(IconRenderer::ColorPicker, theme, mode, QIcon::Off);
    }
  }
  return icons;
}

}  // namespace

ColorPickerPropertyImpl::ColorPickerPropertyImpl(const QString& name)
    : QWidget(nullptr), IBindablePropertyImpl(ColorPickerProperty), color_("#ff8632") {
  dialog_ = new QColorDialog();
  strip_ = new QLabel();
  button_ = new IconPropertyImpl("ColorPickerButton");
  CheckTextEmpty(name);
  CheckAlloc(strip_);
  CheckAlloc(dialog_);
  setBoundName(name);
  setObjectName(name);
  // The button's own policy is kept for re-enabling and later applied to this whole widget, while
  // the button itself is kept out of tab and click focus.
  focusPolicy_ = button_->focusPolicy();
  button_->setFocusPolicy(Qt::NoFocus);

  auto* layout = new QHBoxLayout();
  setLayout(layout);
  CheckAlloc(this->layout());
  layout->setContentsMargins(0, 0, 0, 0);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setMinimumSize(35, 24);
  setFixedSize(35, 24);
  setMaximumSize(35, 24);

  strip_->setMinimumSize(4, 24);
  strip_->setFixedSize(4, 24);
  strip_->setMaximumSize(4, 24);
  strip_->installEventFilter(this);
  strip_->setObjectName("ChosenColorLabel");

  button_->configure(PaletteIcons(), false);
  button_->click();  // draws the normal picture; nothing is connected yet

  layout->addWidget(strip_);
  layout->addWidget(button_);
  connect(button_, &QPushButton::clicked, this, &ColorPickerPropertyImpl::runDialog);
  connect(button_, &MyPropertyButton::focusGained, this,
          [this] { firePropertyEventListener(PropertyFocusGained, QVariant()); });
  connect(button_, &MyPropertyButton::focusLost, this,
          [this] { firePropertyEventListener(PropertyFocusLost, QVariant()); });
}

ColorPickerPropertyImpl::~ColorPickerPropertyImpl() {
  // The strip and button are children of this widget through the layout. Deleting them first
  // removes them from its child list, so Qt does not delete them again. The dialog has no parent
  // and is freed only here.
  delete strip_;
  delete button_;
  delete dialog_;
}

void ColorPickerPropertyImpl::setSelected(bool selected) { button_->setSelected(selected); }

void ColorPickerPropertyImpl::setPickedColor(QColor color) {
  if (!color.isValid()) {
    return;
  }
  color_ = color;
  // QColor::name gives the #rrggbb form, so the strip's style sheet is rebuilt with each new
  // colour.
  strip_->setStyleSheet(AppStyleFormatter::create("QLabel", {{"background-color", color.name()}}));
}

void ColorPickerPropertyImpl::runDialog() {
  // Forced to the Qt-drawn dialog so that its push buttons exist as child widgets and can be given
  // a pointing cursor and an 80×24 minimum size below.
  dialog_->setOption(QColorDialog::DontUseNativeDialog);
  dialog_->setCurrentColor(color_);
  const QColor before = color_;
  for (QPushButton* button : dialog_->findChildren<QPushButton*>()) {
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(80, 24);
  }
  dialog_->exec();
  // A cancelled dialog has no valid selected colour: the value stays as it was.
  const QColor selected = dialog_->selectedColor();
  setPickedColor(selected.isValid() ? selected : before);
  // Fires even when the colour is unchanged; the listener receives color_ through boundValue.
  firePropertyEventListener(PropertyValueChanged, QVariant());
}

bool ColorPickerPropertyImpl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == strip_ && event->type() == QEvent::ToolTip) {
    // Showing an empty text hides any tooltip already on screen.
    QToolTip::showText(QPoint(0, 0), QString());
    return true;  // the strip never shows a tooltip
  }
  return QWidget::eventFilter(watched, event);
}

void ColorPickerPropertyImpl::setBoundPropertyFocus(bool focus) { SetWidgetFocus(button_, focus); }

bool ColorPickerPropertyImpl::boundPropertyFocus() const { return button_->hasFocus(); }

QVariant ColorPickerPropertyImpl::boundValue() const { return color_; }

void ColorPickerPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  // Repaints the strip in the unchanged colour, then lets the button redraw its picture for the
  // new theme.
  setPickedColor(color_);
  button_->onAppThemeChanged(theme);
}

void ColorPickerPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  setEnabled(enabled);
  if (enabled) {
    setFocusPolicy(focusPolicy_);
    return;
  }
  setFocusPolicy(Qt::NoFocus);
  if (clearWhenDisabled) {
    // Clearing turns the value white without an event.
    setBoundValue(QColor(Qt::white), false);
  }
}

QWidget* ColorPickerPropertyImpl::getWidget() const { return const_cast<ColorPickerPropertyImpl*>(this); }

void ColorPickerPropertyImpl::squish_set_display_value(const QVariant& value) { squish_set_bound_value(value); }

QVariant ColorPickerPropertyImpl::squish_display_value() const { return boundValue(); }

bool ColorPickerPropertyImpl::onSetBoundValue(const QVariant& value) {
  // Only a QVariant holding a QColor is accepted. A colour name string is logged and refused, and
  // setBoundValue then fires nothing.
  if (value.type() != QVariant::Color) {
    LogInvariantFailure("Bound property could not convert bound value", __FILE__, "onSetBoundValue", __LINE__);
    return false;
  }
  setPickedColor(value.value<QColor>());
  return true;
}

}  // namespace vornsys

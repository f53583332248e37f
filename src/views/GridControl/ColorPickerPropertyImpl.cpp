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
    : QWidget(nullptr), IBindablePropertyImpl(ColorPickerProperty), m_color("#ff8632") {
  m_dialog = new QColorDialog();
  m_strip = new QLabel();
  m_button = new IconPropertyImpl("ColorPickerButton");
  CheckTextEmpty(name);
  CheckAlloc(m_strip);
  CheckAlloc(m_dialog);
  setBoundName(name);
  setObjectName(name);
  m_focusPolicy = m_button->focusPolicy();
  m_button->setFocusPolicy(Qt::NoFocus);

  auto* layout = new QHBoxLayout();
  setLayout(layout);
  CheckAlloc(this->layout());
  layout->setContentsMargins(0, 0, 0, 0);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setMinimumSize(35, 24);
  setFixedSize(35, 24);
  setMaximumSize(35, 24);

  m_strip->setMinimumSize(4, 24);
  m_strip->setFixedSize(4, 24);
  m_strip->setMaximumSize(4, 24);
  m_strip->installEventFilter(this);
  m_strip->setObjectName("ChosenColorLabel");

  m_button->configure(PaletteIcons(), false);
  m_button->click();  // draws the normal picture; nothing is connected yet

  layout->addWidget(m_strip);
  layout->addWidget(m_button);
  connect(m_button, &QPushButton::clicked, this, &ColorPickerPropertyImpl::runDialog);
  connect(m_button, &MyPropertyButton::focusGained, this,
          [this] { firePropertyEventListener(PropertyFocusGained, QVariant()); });
  connect(m_button, &MyPropertyButton::focusLost, this,
          [this] { firePropertyEventListener(PropertyFocusLost, QVariant()); });
}

ColorPickerPropertyImpl::~ColorPickerPropertyImpl() {
  delete m_strip;
  delete m_button;
  delete m_dialog;
}

void ColorPickerPropertyImpl::setSelected(bool selected) { m_button->setSelected(selected); }

void ColorPickerPropertyImpl::setPickedColor(QColor color) {
  if (!color.isValid()) {
    return;
  }
  m_color = color;
  m_strip->setStyleSheet(AppStyleFormatter::create("QLabel", {{"background-color", color.name()}}));
}

void ColorPickerPropertyImpl::runDialog() {
  m_dialog->setOption(QColorDialog::DontUseNativeDialog);
  m_dialog->setCurrentColor(m_color);
  const QColor before = m_color;
  for (QPushButton* button : m_dialog->findChildren<QPushButton*>()) {
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(80, 24);
  }
  m_dialog->exec();
  // A cancelled dialog has no valid selected colour: the value stays as it was.
  const QColor selected = m_dialog->selectedColor();
  setPickedColor(selected.isValid() ? selected : before);
  firePropertyEventListener(PropertyValueChanged, QVariant());
}

bool ColorPickerPropertyImpl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_strip && event->type() == QEvent::ToolTip) {
    QToolTip::showText(QPoint(0, 0), QString());
    return true;  // the strip never shows a tooltip
  }
  return QWidget::eventFilter(watched, event);
}

void ColorPickerPropertyImpl::setBoundPropertyFocus(bool focus) {
  SetWidgetFocus(m_button, focus);
}

bool ColorPickerPropertyImpl::boundPropertyFocus() const { return m_button->hasFocus(); }

QVariant ColorPickerPropertyImpl::boundValue() const { return m_color; }

void ColorPickerPropertyImpl::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  setPickedColor(m_color);
  m_button->onAppThemeChanged(theme);
}

void ColorPickerPropertyImpl::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  setEnabled(enabled);
  if (enabled) {
    setFocusPolicy(m_focusPolicy);
    return;
  }
  setFocusPolicy(Qt::NoFocus);
  if (clearWhenDisabled) {
    setBoundValue(QColor(Qt::white), false);
  }
}

QWidget* ColorPickerPropertyImpl::getWidget() const {
  return const_cast<ColorPickerPropertyImpl*>(this);
}

void ColorPickerPropertyImpl::squish_set_display_value(const QVariant& value) {
  squish_set_bound_value(value);
}

QVariant ColorPickerPropertyImpl::squish_display_value() const { return boundValue(); }

bool ColorPickerPropertyImpl::onSetBoundValue(const QVariant& value) {
  if (value.type() != QVariant::Color) {
    LogInvariantFailure("Bound property could not convert bound value", __FILE__,
                        "onSetBoundValue", __LINE__);
    return false;
  }
  setPickedColor(value.value<QColor>());
  return true;
}

}  // namespace vornsys

/*
 * Keeps a name-keyed map of bound properties inside a grid frame and routes traffic both ways.
 * Each bound property reports to this grid, which passes events on to one outward listener, while
 * model values come back by name. Theme, focus and enabled changes go to every bound property in
 * map order. Labels, lines and breaks made here are recorded in the frame's createdWidgets.
 */
#include "src/views/GridControl/BoundPropertiesGrid.h"

#include <QGridLayout>
#include <QLabel>

#include "src/Utility/ApiChecker.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/BoundPropertiesGridImpl.h"
#include "src/views/GridControl/InvariantLog.h"

namespace vornsys {
namespace {

// Returns null when the widget has no layout or its layout is not a grid.
QGridLayout* GridOf(QWidget* widget) { return qobject_cast<QGridLayout*>(widget->layout()); }

}  // namespace

BoundPropertiesGrid::BoundPropertiesGrid(const QString& name) : frame_(new BoundPropertiesGridImpl(name)) {
  // The frame must have built its layout, because addWidget and addItem use it through GridOf
  // without checking.
  CheckAlloc(frame_->layout());
}

BoundPropertiesGrid::~BoundPropertiesGrid() { delete frame_; }

void BoundPropertiesGrid::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name,
                                                 const QVariant& value) {
  // With no outward listener set, events are dropped.
  if (frame_->listener != nullptr) {
    frame_->listener->onBoundPropertyChanged(event, name, value);
  }
}

void BoundPropertiesGrid::setPropertiesEnabled(bool enabled, bool clearWhenDisabled) {
  for (auto& entry : frame_->boundProperties) {
    // Taking the focus first lets a field commit its edit before it is cleared.
    entry.second->setBoundPropertyFocus(false);
    entry.second->setBoundPropertyEnabled(enabled, clearWhenDisabled);
  }
}

void BoundPropertiesGrid::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  frame_->currentTheme = theme;
  for (auto& entry : frame_->boundProperties) {
    entry.second->onAppThemeChanged(theme);
  }
}

void BoundPropertiesGrid::updateBoundPropertyValue(const QString& name, const QVariant& value) {
  BindableProperty* property = findProperty(name);
  if (property == nullptr) {
    LogInvariantFailure(name + " not bound for property update", __FILE__, "updateBoundPropertyValue", __LINE__);
    return;
  }
  // Passing false shows a model value without raising it again as a change.
  property->setBoundValue(value, false);
}

void BoundPropertiesGrid::bindProperty(BindableProperty* property) {
  if (property == nullptr) {
    return;
  }
  // operator[] inserts an empty slot for a new name, so one lookup both detects a duplicate and
  // gives the place to store. On a duplicate the first property stays in the map, and the second
  // is not stored but still gets this grid as its listener.
  BindableProperty*& slot = frame_->boundProperties[property->boundName()];
  if (slot != nullptr) {
    LogInvariantFailure("BindableProperty already exists with this control", __FILE__, "bindProperty", __LINE__);
  } else {
    slot = property;
  }
  property->setPropertyEventListener(this);
}

void BoundPropertiesGrid::addWidget(QWidget* widget, int row, int column, int rowSpan, int columnSpan,
                                    Qt::Alignment alignment) {
  // Null widgets and items are ignored.
  if (widget != nullptr) {
    GridOf(frame_)->addWidget(widget, row, column, rowSpan, columnSpan, alignment);
  }
}

void BoundPropertiesGrid::addItem(QLayoutItem* item, int row, int column, int rowSpan, int columnSpan,
                                  Qt::Alignment alignment) {
  if (item != nullptr) {
    GridOf(frame_)->addItem(item, row, column, rowSpan, columnSpan, alignment);
  }
}

BindableProperty* BoundPropertiesGrid::findProperty(const QString& name) const {
  const auto found = frame_->boundProperties.find(name);
  return found == frame_->boundProperties.end() ? nullptr : found->second;
}

void BoundPropertiesGrid::setPropertyEventListener(IBindablePropertyEventListener* listener) {
  frame_->listener = listener;
}

void BoundPropertiesGrid::clearFocus() {
  for (auto& entry : frame_->boundProperties) {
    entry.second->setBoundPropertyFocus(false);
  }
}

QWidget* BoundPropertiesGrid::getWidget() const { return frame_; }

UiTypes::UiTheme BoundPropertiesGrid::currentTheme() const { return frame_->currentTheme; }

QLabel* BoundPropertiesGrid::createLabel(const QString& text, int fixedWidth) {
  auto* label = new QLabel(text);
  // -1 means no fixed width; 80 sets the minimum, fixed and maximum widths all to 80.
  if (fixedWidth != -1) {
    label->setMinimumWidth(fixedWidth);
    label->setFixedWidth(fixedWidth);
    label->setMaximumWidth(fixedWidth);
  }
  frame_->createdWidgets.push_back(label);
  return label;
}

QLabel* BoundPropertiesGrid::createSpacingLabel(int blanks) {
  QLabel* label = createLabel(QString(blanks, ' '), -1);
  // One pixel, not zero: a minimum of zero counts as none, and the text's width applies.
  label->setMinimumWidth(1);
  return label;
}

QFrame* BoundPropertiesGrid::createLine(QFrame::Shape shape) {
  auto* line = new QFrame();
  line->setFrameShape(shape);
  line->setFrameShadow(QFrame::Plain);
  line->setContentsMargins(0, 0, 0, 0);
  frame_->createdWidgets.push_back(line);
  return line;
}

void BoundPropertiesGrid::addBreak(QWidget* widget, int* row, int column) {
  if (widget == nullptr || row == nullptr) {
    return;
  }
  // The layout belongs to the given widget, not necessarily this grid's frame, and it must be a
  // grid.
  QGridLayout* layout = GridOf(widget);
  CheckAlloc(layout);
  auto* label = new QLabel();
  frame_->createdWidgets.push_back(label);
  // The row is advanced before placing, so a counter at 3 puts the label on row 4 and ends at 4.
  ++*row;
  layout->addWidget(label, *row, column, 1, 1, Qt::Alignment());
}

}  // namespace vornsys

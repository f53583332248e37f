/*
 * Builds, updates and tears down the widgets of one entity row. The constructor runs build under a
 * try block, and on any throw it calls destroy before rethrowing. Without that, the containers,
 * which are plain heap widgets behind QPointer, would leak, because a constructor that throws
 * never reaches the destructor. build makes the colour picker and four icon toggles, wraps each
 * one in a centring container and seeds their values. After that the update* setters and the
 * getters read and write the controls' bound values. Theme and selection changes are fanned out to
 * every control.
 */
#include "src/views/Tabs/BaseComponents/EntitySelectionData.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QTableWidgetItem>

#include "src/Utility/ApiChecker.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/IconRenderer.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Tabs/BaseComponents/EntityNameTableWidgetItem.h"

namespace vornsys {

EntitySelectionData::EntitySelectionData(Id id, QString const& name, bool transparent, bool visible, bool locked,
                                         QColor const& color, bool muted, IBindablePropertyEventListener* listener)
    : id_(id), listener_(listener) {
  try {
    build(name, transparent, visible, locked, color, muted);
  } catch (...) {
    destroy();
    throw;
  }
}

EntitySelectionData::~EntitySelectionData() { destroy(); }

void EntitySelectionData::build(QString const& name, bool transparent, bool visible, bool locked, QColor const& color,
                                bool muted) {
  CheckAlloc(listener_);
  // Each control's bound name is "<id>;<field>", so its events tell the listener both the row and
  // the field.
  colorPicker_.reset(BindableProperty::createColorPickerButton(boundName(PropertyFieldId::Entity_Color)));
  CheckAlloc(colorPicker_);
  colorPicker_->setPropertyEventListener(listener_);
  // None of the row controls takes keyboard focus; createContainer and setSelectionColor give the
  // containers the same policy.
  colorPicker_->getWidget()->setFocusPolicy(Qt::NoFocus);
  transparencyToggle_ = createToggle(IconRenderer::TransparentEntity, PropertyFieldId::Entity_Transparency);
  muteToggle_ = createToggle(IconRenderer::MuteSpeaker, PropertyFieldId::Entity_Mute);
  visibilityToggle_ = createToggle(IconRenderer::VisibleEntity, PropertyFieldId::Entity_Visibility);
  lockToggle_ = createToggle(IconRenderer::LockEntity, PropertyFieldId::Entity_Lock);

  // Containers are made after every control exists, since each one lays out its control's widget.
  // Only the colour picker gets a left margin of 15 pixels.
  colorContainer_ = createContainer(colorPicker_.get(), 15);
  transparencyContainer_ = createContainer(transparencyToggle_.get(), 0);
  visibilityContainer_ = createContainer(visibilityToggle_.get(), 0);
  lockContainer_ = createContainer(lockToggle_.get(), 0);
  muteContainer_ = createContainer(muteToggle_.get(), 0);

  // The values are seeded without events, the same as the update* setters, so building a row
  // raises no property change.
  colorPicker_->setBoundValue(color, false);
  transparencyToggle_->setBoundValue(transparent, false);
  muteToggle_->setBoundValue(muted, false);
  visibilityToggle_->setBoundValue(visible, false);
  lockToggle_->setBoundValue(locked, false);

  nameItem_ = std::make_unique<EntityNameTableWidgetItem>();
  nameItem_->setData(Qt::DisplayRole, name);
  // This must come last: updateLocked touches nameItem_ and all four other controls. isDay_ is
  // still false here, so the colour picker is themed Night.
  updateLocked(locked);
}

// destroy also works after a partial build, because resetting an empty pointer and deleting a null
// QPointer both do nothing.
void EntitySelectionData::destroy() {
  colorPicker_.reset();
  transparencyToggle_.reset();
  muteToggle_.reset();
  visibilityToggle_.reset();
  lockToggle_.reset();
  for (QWidget* container : containers()) delete container;
  paddingItems_.clear();
  nameItem_.reset();
}

// For id 42 the name is "42;" followed by the field's item string, so two rows never share a
// control name.
QString EntitySelectionData::boundName(int field) const {
  return QString::number(id_) + ";" + PropertyFieldId::ItemString(static_cast<PropertyFieldId::FieldId>(field));
}

// This loads all 16 icon files into the renderer before the button is made: 2 themes × 2 states ×
// 4 modes.
std::unique_ptr<BindableProperty> EntitySelectionData::createToggle(int iconType, int field) {
  IconRenderer icons;
  const auto type = static_cast<IconRenderer::IconType>(iconType);
  for (UiTypes::UiTheme theme : {UiTypes::Day, UiTypes::Night}) {
    for (QIcon::State state : {QIcon::On, QIcon::Off}) {
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected, QIcon::Disabled}) {
        icons.addFile(type, theme, mode, state);
      }
    }
  }
  std::unique_ptr<BindableProperty> toggle(
      BindableProperty::createIconButton(boundName(field), icons, true, QKeySequence()));
  CheckAlloc(toggle);
  toggle->setPropertyEventListener(listener_);
  toggle->getWidget()->setFocusPolicy(Qt::NoFocus);
  return toggle;
}

// The layout is parented to the container, and the object name is the bound name plus
// "ContainerWidget", for example "42;" + field + "ContainerWidget".
QWidget* EntitySelectionData::createContainer(BindableProperty* property, int leftMargin) {
  auto* container = new QWidget();
  auto* layout = new QHBoxLayout(container);
  layout->addWidget(property->getWidget());
  layout->setAlignment(Qt::AlignHCenter);
  layout->setContentsMargins(leftMargin, 0, 0, 0);
  container->setFocusPolicy(Qt::NoFocus);
  container->setObjectName(property->boundName() + "ContainerWidget");
  return container;
}

// The order is colour, transparency, visibility, lock, mute. controls() uses the same order, so
// the two lists pair up index by index.
std::vector<QWidget*> EntitySelectionData::containers() const {
  return {colorContainer_, transparencyContainer_, visibilityContainer_, lockContainer_, muteContainer_};
}

std::vector<BindableProperty*> EntitySelectionData::controls() const {
  return {colorPicker_.get(), transparencyToggle_.get(), visibilityToggle_.get(), lockToggle_.get(),
          muteToggle_.get()};
}

// The row keeps ownership of the item through paddingItems_; the table gets a raw pointer that
// lives as long as the row.
QTableWidgetItem* EntitySelectionData::generatePadding() {
  auto item = std::make_unique<QTableWidgetItem>();
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  paddingItems_.push_back(std::move(item));
  return paddingItems_.back().get();
}

QString EntitySelectionData::name() const { return nameItem_->text(); }

void EntitySelectionData::updateName(QString const& name) {
  // Through the edit role, so a pushed name obeys the same rules as a typed one.
  nameItem_->setData(Qt::EditRole, name);
}

bool EntitySelectionData::transparency() const { return transparencyToggle_->boundValue().toBool(); }

void EntitySelectionData::updateTransparency(bool transparent) {
  transparencyToggle_->setBoundValue(transparent, false);
}

bool EntitySelectionData::visibility() const { return visibilityToggle_->boundValue().toBool(); }

void EntitySelectionData::updateVisibility(bool visible) { visibilityToggle_->setBoundValue(visible, false); }

bool EntitySelectionData::locked() const { return lockToggle_->boundValue().toBool(); }

// A locked row has its other four controls disabled and its name cell made read-only. Unlocking
// reverses both. The colour picker is given the current theme again after its enabled state
// changes.
void EntitySelectionData::updateLocked(bool locked) {
  lockToggle_->setBoundValue(locked, false);
  // The lock toggle stays usable so the row can be unlocked again.
  for (BindableProperty* control :
       {colorPicker_.get(), transparencyToggle_.get(), visibilityToggle_.get(), muteToggle_.get()}) {
    control->setBoundPropertyEnabled(!locked, false);
  }
  colorPicker_->onAppThemeChanged(isDay_ ? UiTypes::Day : UiTypes::Night);
  const Qt::ItemFlags flags = nameItem_->flags();
  nameItem_->setFlags(locked ? flags & ~Qt::ItemIsEditable : flags | Qt::ItemIsEditable);
}

bool EntitySelectionData::muted() const { return muteToggle_->boundValue().toBool(); }

void EntitySelectionData::updateMuted(bool muted) { muteToggle_->setBoundValue(muted, false); }

QColor EntitySelectionData::color() const { return colorPicker_->boundValue().value<QColor>(); }

void EntitySelectionData::updateColor(QColor const& color) { colorPicker_->setBoundValue(color, false); }

// A container the table has already deleted reads as null through its QPointer and is skipped.
void EntitySelectionData::setSelectionColor(QString const& styleSheet, bool selected) {
  for (QWidget* container : containers()) {
    if (!container) continue;
    container->setStyleSheet(styleSheet);
    container->setFocusPolicy(Qt::NoFocus);
  }
  for (BindableProperty* control : controls()) BindableProperty::setSelected(control, selected);
}

// isDay_ is kept so that a later updateLocked can re-theme the colour picker to match.
void EntitySelectionData::onAppThemeChanged(UiTypes::UiTheme const& theme) {
  isDay_ = theme == UiTypes::Day;
  for (BindableProperty* control : controls()) control->onAppThemeChanged(theme);
}

}  // namespace vornsys

#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "src/views/GridControl/IAppThemeListener.h"

class QTableWidgetItem;

namespace vornsys {

class BindableProperty;
class EntityNameTableWidgetItem;
class IBindablePropertyEventListener;

// One row of an entity list: the entity's name cell, its five row controls (colour,
// transparency, mute, visibility, lock), the containers that centre them in their cells
// and the padding cells. The row owns all of them; destroying it takes them out of the table.
class EntitySelectionData : public IAppThemeListener {
 public:
  using Id = unsigned long long;

  // Throws std::logic_error when `listener` is null or a control cannot be built.
  EntitySelectionData(Id id, QString const& name, bool transparent, bool visible, bool locked, QColor const& color,
                      bool muted, IBindablePropertyEventListener* listener);
  ~EntitySelectionData() override;
  EntitySelectionData(EntitySelectionData const&) = delete;
  EntitySelectionData& operator=(EntitySelectionData const&) = delete;

  void onAppThemeChanged(UiTypes::UiTheme const& theme) override;

  Id id() const { return id_; }

  QString name() const;
  void updateName(QString const& name);
  bool transparency() const;
  void updateTransparency(bool transparent);
  bool visibility() const;
  void updateVisibility(bool visible);
  bool locked() const;
  void updateLocked(bool locked);
  bool muted() const;
  void updateMuted(bool muted);
  QColor color() const;
  void updateColor(QColor const& color);

  EntityNameTableWidgetItem* getNameWidget() const { return nameItem_.get(); }
  QWidget* getColorPickerWidget() const { return colorContainer_; }
  QWidget* getTransparencyWidget() const { return transparencyContainer_; }
  QWidget* getVisibilityWidget() const { return visibilityContainer_; }
  QWidget* getLockedWidget() const { return lockContainer_; }
  QWidget* getMuteWidget() const { return muteContainer_; }

  // A new, non-editable filler cell owned by this row.
  QTableWidgetItem* generatePadding();

  // Gives every container the style sheet and every control the selected look.
  void setSelectionColor(QString const& styleSheet, bool selected);

  // The controls, for those who lay out or test a row.
  BindableProperty* colorPicker() const { return colorPicker_.get(); }
  BindableProperty* transparencyToggle() const { return transparencyToggle_.get(); }
  BindableProperty* muteToggle() const { return muteToggle_.get(); }
  BindableProperty* visibilityToggle() const { return visibilityToggle_.get(); }
  BindableProperty* lockToggle() const { return lockToggle_.get(); }

 private:
  void build(QString const& name, bool transparent, bool visible, bool locked, QColor const& color, bool muted);
  // Deletes the controls before their containers, which would otherwise delete them too.
  void destroy();
  std::unique_ptr<BindableProperty> createToggle(int iconType, int field);
  QString boundName(int field) const;
  QWidget* createContainer(BindableProperty* property, int leftMargin);
  std::vector<QWidget*> containers() const;
  std::vector<BindableProperty*> controls() const;

  Id id_;
  std::unique_ptr<EntityNameTableWidgetItem> nameItem_;
  IBindablePropertyEventListener* listener_ = nullptr;
  std::unique_ptr<BindableProperty> colorPicker_;
  std::unique_ptr<BindableProperty> transparencyToggle_;
  std::unique_ptr<BindableProperty> muteToggle_;
  std::unique_ptr<BindableProperty> visibilityToggle_;
  std::unique_ptr<BindableProperty> lockToggle_;
  // Guarded: the list may already have deleted the containers it showed.
  QPointer<QWidget> colorContainer_;
  QPointer<QWidget> transparencyContainer_;
  QPointer<QWidget> visibilityContainer_;
  QPointer<QWidget> lockContainer_;
  QPointer<QWidget> muteContainer_;
  std::vector<std::unique_ptr<QTableWidgetItem>> paddingItems_;
  bool isDay_ = false;
};

}  // namespace vornsys

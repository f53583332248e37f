#pragma once

#include <QColor>
#include <QString>
#include <QTableWidget>
#include <QVariant>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "src/views/GridControl/IAppThemeListener.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"
#include "src/views/Tabs/BaseComponents/IPropertyChangeListener.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"

namespace vornsys {

class BindableProperty;
class BoundPropertiesGrid;
class EntitySelectionData;
class IEntityChangeListener;
class IEntitySelectionListener;

// The list of surfaces (VENUE page) or loudspeaker arrays (SPEAKERS / ANALYSIS page)
// beside a page's views: one row per entity with its editable name and small toggles.
// It also stands between the page's properties panel and the page's model adapter: it
// listens to the panel and passes every edit on with the id of the entity being shown.
class EntitySelectionControl : public QTableWidget,
                               public IPropertyChangeListener,
                               public IAppThemeListener,
                               public IBindablePropertyEventListener {
  Q_OBJECT

 public:
  using Id = unsigned long long;
  static constexpr Id kNoEntity = ~Id(0);

  // `name` must not be empty; the object name becomes name + "EntitySelectionControl".
  EntitySelectionControl(TabUtil::TabId tabId, QString const& name, QWidget* parent = nullptr);
  ~EntitySelectionControl() override;

  virtual void onBoundPropertyChanged(BoundPropertyEvent event, QString const& key, QVariant const& value) override;
  virtual void onPropertyChanged(QString const& key, PropertyValueType const& type, QVariant const& value) override;
  virtual void onFocusChanged(QString const& key, bool hasFocus) override;
  virtual void onAppThemeChanged(UiTypes::UiTheme const& theme) override;

  void setEntityChangeListener(IEntityChangeListener* listener) { changeListener_ = listener; }
  void setEntitySelectionListener(IEntitySelectionListener* listener) { selectionListener_ = listener; }
  void setBoundProperties(BoundPropertiesGrid* panel);
  BindableProperty* findProperty(QString const& name) const;
  // Whether the widget is one of the panel's, which show the entity selected.
  bool panelHolds(QWidget const* widget) const;

  void addEntity(Id const& id, QString const& name, bool transparent, bool visible, bool locked, QColor const& color,
                 bool muted);
  void removeEntity(Id const& id);
  int findRowIndex(Id const& id) const;
  std::shared_ptr<EntitySelectionData> findRowData(int row) const;
  std::shared_ptr<EntitySelectionData> findRowData(Id const& id) const;

  // Mirrors the views' selection; the selection listener is not told.
  void setSelectedEntities(std::list<Id> const& ids);
  void clearSelected();

  // Pushes a model value into a row, and into the panel when the entity is the one shown.
  bool updatePropertyValue(Id const& id, QString const& key, QVariant const& value);
  // Pushes a value into the panel.
  bool updatePropertyValue(QString const& key, QVariant const& value);

 signals:
  void entitiesSelected(int numSelected);

 public slots:
  // Lays the cell widgets out again by nudging the list's geometry.
  void executeUglyPatch();
  void handleItemSelectionChanged();
  void handleEntityNameChanged(QTableWidgetItem* item);
  void setSelectedEntity(std::list<Id> idList);
  QString formatSelectionColor(QString const& color);

 private:
  void createRow(Id const& id, QString const& name, bool transparent, bool visible, bool locked, QColor const& color,
                 bool muted);
  void setToolTips(EntitySelectionData& row) const;
  void fillCells(int tableRow, EntitySelectionData& row);
  void enablePanelFor(Id id, bool locked);
  // The entity a panel event is meant for: the one shown, else the one shown before.
  Id panelTarget() const;
  // The entity a panel field's commit is meant for: the one shown when its typing started,
  // taken with the commit; the panel's target for a field that takes no typing.
  Id takeCommitTarget(QString const& key);
  void markAllUnselected();
  UiTypes::UiTheme theme() const { return isDay_ ? UiTypes::Day : UiTypes::Night; }

  const TabUtil::TabId tabId_;
  IEntityChangeListener* changeListener_ = nullptr;
  IEntitySelectionListener* selectionListener_ = nullptr;
  std::vector<std::shared_ptr<EntitySelectionData>> rows_;
  BoundPropertiesGrid* panel_ = nullptr;
  Id currentId_ = kNoEntity;
  Id previousId_ = kNoEntity;
  // Per panel field typed in: the entity shown at its first keystroke.
  std::map<QString, Id> typingTargets_;
  QString unselectedColor_ = "#242424";
  QString selectedColor_ = "#b5b5b5";
  // While set, the table's selection changes come from the model and are not reported.
  bool echoGuard_ = false;
  // Night until the first theme broadcast.
  bool isDay_ = false;
};

}  // namespace vornsys

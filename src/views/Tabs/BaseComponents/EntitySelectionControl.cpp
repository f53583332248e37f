/*
 * Shows the entities of one page, venue surfaces or loudspeakers, as rows of a six-column table.
 * Each row is backed by an EntitySelectionData whose position in rows_ equals its table row.
 * Selecting rows tells the selection listener the chosen ids and enables the property panel only
 * for a single unlocked entity. Values from row controls, the name cell or the panel arrive
 * through onBoundPropertyChanged and go to the change listener with their entity id. echoGuard_
 * mutes selection handling while the code itself changes rows or selection, and typingTargets_
 * keeps each panel field's typing aimed at the entity it started on.
 */
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"

#include <QHeaderView>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <set>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Tabs/BaseComponents/EntityNameDelegate.h"
#include "src/views/Tabs/BaseComponents/EntityNameTableWidgetItem.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionData.h"
#include "src/views/Tabs/BaseComponents/IEntityChangeListener.h"
#include "src/views/Tabs/BaseComponents/IEntitySelectionListener.h"

namespace vornsys {

namespace {

constexpr int kColumnCount = 6;
constexpr int kRowHeight = 35;
// The only column edited in place; it gets the EntityNameDelegate.
constexpr int kNameColumn = 1;

// Header texts per page; the headers are hidden but keep the columns named.
const QStringList kVenueHeaders = {"Color", "Name", "Transparency", "Visibility", "Lock", "F"};
const QStringList kSpeakerHeaders = {"F1", "Name", "Mute", "Visibility", "Lock", "F"};
// Pixel widths per column: venue rows total 505 and speaker rows 503 pixels.
const int kVenueWidths[kColumnCount] = {50, 295, 50, 50, 50, 10};
const int kSpeakerWidths[kColumnCount] = {13, 330, 50, 50, 50, 10};

void logError(QString const& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

// Text form of a field id, used both as a panel key and as the part after ';' in row-control keys
// such as "<id>;<field>".
QString fieldKey(PropertyFieldId::FieldId field) { return PropertyFieldId::ItemString(field); }

}  // namespace

EntitySelectionControl::EntitySelectionControl(TabUtil::TabId tabId, QString const& name, QWidget* parent)
    : QTableWidget(parent), tabId_(tabId) {
  CheckTextEmpty(name);
  setObjectName(name + "EntitySelectionControl");
  // Any page other than Venue gets the speaker headers and widths.
  const bool venue = tabId_ == TabUtil::Venue;
  setColumnCount(kColumnCount);
  setHorizontalHeaderLabels(venue ? kVenueHeaders : kSpeakerHeaders);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The padding columns are narrower than the style's default minimum.
  horizontalHeader()->setMinimumSectionSize(0);
  for (int column = 0; column < kColumnCount; ++column) {
    setColumnWidth(column, venue ? kVenueWidths[column] : kSpeakerWidths[column]);
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setShowGrid(false);
  setFocusPolicy(Qt::NoFocus);
  // The delegate is parented to the table, which deletes it.
  setItemDelegateForColumn(kNameColumn, new EntityNameDelegate(this));
  connect(this, &QTableWidget::itemSelectionChanged, this, &EntitySelectionControl::handleItemSelectionChanged);
  // Edits of table items, the name cell among them, become property changes through
  // handleEntityNameChanged.
  connect(this, &QTableWidget::itemChanged, this, &EntitySelectionControl::handleEntityNameChanged);
}

EntitySelectionControl::~EntitySelectionControl() {
  // Rows delete their cells and controls; do it while the table still stands.
  echoGuard_ = true;
  rows_.clear();
}

// Also makes this control the panel's property event listener; a null panel only clears the
// control's own pointer.
void EntitySelectionControl::setBoundProperties(BoundPropertiesGrid* panel) {
  panel_ = panel;
  if (panel_) panel_->setPropertyEventListener(this);
}

BindableProperty* EntitySelectionControl::findProperty(QString const& name) const {
  return panel_ ? panel_->findProperty(name) : nullptr;
}

bool EntitySelectionControl::panelHolds(QWidget const* widget) const {
  return panel_ != nullptr && widget != nullptr && panel_->getWidget()->isAncestorOf(widget);
}

void EntitySelectionControl::addEntity(Id const& id, QString const& name, bool transparent, bool visible, bool locked,
                                       QColor const& color, bool muted) {
  try {
    // Errors while building a row are logged and not rethrown; the geometry patch below runs
    // either way.
    createRow(id, name, transparent, visible, locked, color, muted);
  } catch (std::exception const& e) {
    DuskwrenLogger::instance()->logStdEx(e, __FILE__, "addEntity", __LINE__);
  } catch (...) {
    DuskwrenLogger::instance()->logUnkEx(__FILE__, "addEntity", __LINE__);
  }
  executeUglyPatch();
}

void EntitySelectionControl::createRow(Id const& id, QString const& name, bool transparent, bool visible, bool locked,
                                       QColor const& color, bool muted) {
  auto row = std::make_shared<EntitySelectionData>(id, name, transparent, visible, locked, color, muted, this);
  // Rows are always appended, so rows_ and the table rows stay in the same order.
  const int tableRow = rowCount();
  insertRow(tableRow);
  setToolTips(*row);
  fillCells(tableRow, *row);
  emit entitiesSelected(1);
  // Only now is the row known: the item changes the table reported while its cells were
  // filled found no row and were ignored.
  rows_.push_back(row);
  // A new row takes the current theme at once.
  row->onAppThemeChanged(theme());
}

void EntitySelectionControl::setToolTips(EntitySelectionData& row) const {
  const bool venue = tabId_ == TabUtil::Venue;
  // Tool tip wording depends on the page: surfaces on Venue, loudspeakers otherwise.
  row.transparencyToggle()->getWidget()->setToolTip(venue ? tr("Toggle surface transparency")
                                                          : tr("Toggle loudspeaker transparency"));
  row.visibilityToggle()->getWidget()->setToolTip(venue ? tr("Show/hide surface") : tr("Show/hide loudspeaker"));
  row.lockToggle()->getWidget()->setToolTip(venue ? tr("Lock/unlock surface") : tr("Lock/unlock loudspeaker"));
  row.muteToggle()->getWidget()->setToolTip(tr("Mute/unmute loudspeaker"));
  row.colorPicker()->getWidget()->setToolTip(tr("Set surface color"));
}

void EntitySelectionControl::fillCells(int tableRow, EntitySelectionData& row) {
  // Venue rows hold color, name and transparency; speaker rows hold padding, name and mute; both
  // then hold visibility, lock and a narrow padding item.
  if (tabId_ == TabUtil::Venue) {
    setCellWidget(tableRow, 0, row.getColorPickerWidget());
    setItem(tableRow, 1, row.getNameWidget());
    setCellWidget(tableRow, 2, row.getTransparencyWidget());
  } else {
    setItem(tableRow, 0, row.generatePadding());
    setItem(tableRow, 1, row.getNameWidget());
    setCellWidget(tableRow, 2, row.getMuteWidget());
  }
  setCellWidget(tableRow, 3, row.getVisibilityWidget());
  setCellWidget(tableRow, 4, row.getLockedWidget());
  setItem(tableRow, 5, row.generatePadding());
}

void EntitySelectionControl::removeEntity(Id const& id) {
  // The previous guard value is restored afterwards, so a call made while another step already
  // guards stays guarded. An unknown id changes nothing.
  const bool guard = echoGuard_;
  echoGuard_ = true;
  const int tableRow = findRowIndex(id);
  if (tableRow >= 0) {
    // The row object takes its cells out of the table before the row goes.
    rows_.erase(rows_.begin() + tableRow);
    removeRow(tableRow);
    executeUglyPatch();
  }
  echoGuard_ = guard;
}

int EntitySelectionControl::findRowIndex(Id const& id) const {
  // Linear search by id; returns the first match, or -1 when absent.
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i]->id() == id) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<EntitySelectionData> EntitySelectionControl::findRowData(int row) const {
  // Out-of-range rows, including -1 from findRowIndex, give nullptr.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return rows_[row];
}

std::shared_ptr<EntitySelectionData> EntitySelectionControl::findRowData(Id const& id) const {
  return findRowData(findRowIndex(id));
}

// Narrows the table by one pixel and restores the old geometry, so the table goes through a resize
// after rows are added or removed.
void EntitySelectionControl::executeUglyPatch() {
  const QRect current = geometry();
  setGeometry(current.adjusted(0, 0, -1, 0));
  setGeometry(current);
}

QString EntitySelectionControl::formatSelectionColor(QString const& color) {
  return QString("QWidget{ background-color: %1; }").arg(color);
}

void EntitySelectionControl::markAllUnselected() {
  const QString style = formatSelectionColor(unselectedColor_);
  for (auto const& row : rows_) row->setSelectionColor(style, false);
}

void EntitySelectionControl::handleItemSelectionChanged() {
  // Ignored while guarded or when no selection listener is set.
  if (echoGuard_ || !selectionListener_) return;
  // Typing still open in a field commits to the entity it was made for, before the panel
  // shows another.
  CommandProcessor::Instance()->Settle();
  markAllUnselected();
  const QString style = formatSelectionColor(selectedColor_);
  std::list<Id> ids;
  // selectedIndexes gives one index per selected cell, so with whole-row selection each row
  // appears six times; seen keeps one. Example: rows 0 and 2 selected give 12 indexes and two ids.
  std::set<int> seen;
  for (QModelIndex const& index : selectedIndexes()) {
    if (!seen.insert(index.row()).second) continue;
    if (auto row = findRowData(index.row())) {
      row->setSelectionColor(style, true);
      ids.push_back(row->id());
    }
  }
  setSelectedEntity(ids);
  selectionListener_->onItemsSelected(ids);
}

void EntitySelectionControl::setSelectedEntity(std::list<Id> idList) {
  // The entity last shown stays the panel's fallback target while none is shown: a field
  // that commits as the panel clears still reaches it.
  if (currentId_ != kNoEntity) previousId_ = currentId_;
  // Only a single selection gives a current entity; two ids or none leave kNoEntity. Example: {7}
  // enables the panel unless entity 7 is locked; {7, 9} disables it, with the second argument
  // true.
  currentId_ = idList.size() == 1 ? idList.front() : kNoEntity;
  if (panel_) {
    if (idList.size() == 1) {
      if (auto row = findRowData(currentId_)) {
        panel_->setPropertiesEnabled(!row->locked(), false);
      } else {
        logError("Active index not found in model");
      }
    } else {
      panel_->setPropertiesEnabled(false, true);
    }
  }
  // Listeners get the count, which is 0 when nothing is selected.
  emit entitiesSelected(static_cast<int>(idList.size()));
}

void EntitySelectionControl::setSelectedEntities(std::list<Id> const& ids) {
  // Guarded so the table's own selection signals neither re-enter handleItemSelectionChanged nor
  // reach the listener.
  echoGuard_ = true;
  clearSelected();
  const QAbstractItemView::SelectionMode mode = selectionMode();
  // MultiSelection makes each select below add a row instead of replacing the last one; the old
  // mode is restored afterwards.
  setSelectionMode(QAbstractItemView::MultiSelection);
  const QString style = formatSelectionColor(selectedColor_);
  for (Id id : ids) {
    const int tableRow = findRowIndex(id);
    // Unknown ids are logged and skipped here, but the full list still goes to setSelectedEntity
    // below.
    if (tableRow < 0) {
      logError("Index not found in entity model");
      continue;
    }
    // Select, never toggle: an id listed twice stays selected.
    selectionModel()->select(model()->index(tableRow, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    rows_[tableRow]->setSelectionColor(style, true);
  }
  setSelectedEntity(ids);
  setSelectionMode(mode);
  // The table may still report these changes later; keep ignoring them until then.
  QTimer::singleShot(0, this, [this] { echoGuard_ = false; });
}

void EntitySelectionControl::clearSelected() {
  clearSelection();
  markAllUnselected();
  clearFocus();
  // Same fallback rule as setSelectedEntity: previousId_ only ever takes a real id.
  if (currentId_ != kNoEntity) previousId_ = currentId_;
  currentId_ = kNoEntity;
}

void EntitySelectionControl::onBoundPropertyChanged(BoundPropertyEvent event, QString const& key,
                                                    QVariant const& value) {
  switch (event) {
    case PropertyFocusGained:
    case PropertyFocusLost:
      // Typing ends with the focus, committed just before or dropped: a value the field
      // reports later (the test tool's) is for the item the panel shows then.
      if (event == PropertyFocusLost) typingTargets_.erase(key);
      onFocusChanged(key, event == PropertyFocusGained);
      break;
    case PropertyTypingStarted:
      // Records the entity the panel showed when typing began in this field, so its value still
      // reaches that entity if the selection moves before the commit.
      typingTargets_[key] = panelTarget();
      break;
    case PropertyValueChanged: {
      PropertyValueType type = PropertyValueText;  // integers included
      // Only double, color and bool get their own type; every other variant type is reported as
      // text.
      switch (static_cast<int>(value.type())) {
        case QVariant::Double:
          type = PropertyValueDouble;
          break;
        case QVariant::Color:
          type = PropertyValueColor;
          break;
        case QVariant::Bool:
          type = PropertyValueBool;
          break;
        default:
          break;
      }
      onPropertyChanged(key, type, value);
      break;
    }
    default:
      break;  // previews are not passed on
  }
}

void EntitySelectionControl::onPropertyChanged(QString const& key, PropertyValueType const& type,
                                               QVariant const& value) {
  // Nothing is routed without a change listener.
  if (!changeListener_) return;
  const QStringList parts = key.split(';');
  // A key with exactly one ';' comes from a row control, and toULongLong yields 0 if the id part
  // is not a number. Example: "42;<lock field>" with true locks row 42 and, if 42 is current,
  // disables the panel.
  if (parts.size() == 2) {
    // A row control: "<id>;<field>".
    const Id id = parts[0].toULongLong();
    const QString& field = parts[1];
    if (field == fieldKey(PropertyFieldId::Entity_Lock)) {
      const bool locked = value.toBool();
      if (auto row = findRowData(id)) row->updateLocked(locked);
      if (panel_ && id == currentId_) panel_->setPropertiesEnabled(!locked, false);
    }
    changeListener_->onSelectedPropertyChanged(id, field, type, value);
    return;
  }
  // Panel fields go to the entity recorded when typing started, else to panelTarget; with neither,
  // the value is dropped.
  const Id target = takeCommitTarget(key);
  if (target == kNoEntity) return;
  changeListener_->onSelectedPropertyChanged(target, key, type, value);
  // A committed name also updates the name cell of the entity's row.
  if (key == fieldKey(PropertyFieldId::Entity_Name)) {
    if (auto row = findRowData(target)) {
      row->updateName(value.toString());
    } else {
      logError("Unable to find id for name change");
    }
  }
}

void EntitySelectionControl::onFocusChanged(QString const& key, bool hasFocus) {
  if (!changeListener_) return;
  const Id target = panelTarget();
  // With no current or previous entity, the focus change is not reported.
  if (target == kNoEntity) return;
  changeListener_->onSelectedPropertyFocusChanged(target, key, hasFocus);
}

EntitySelectionControl::Id EntitySelectionControl::panelTarget() const {
  // The current entity, or the one last shown when none is current.
  return currentId_ != kNoEntity ? currentId_ : previousId_;
}

// The record is consumed: a later value from the same field without new typing goes to
// panelTarget.
EntitySelectionControl::Id EntitySelectionControl::takeCommitTarget(QString const& key) {
  const auto typed = typingTargets_.find(key);
  if (typed == typingTargets_.end()) return panelTarget();
  const Id target = typed->second;
  typingTargets_.erase(typed);
  return target;
}

void EntitySelectionControl::handleEntityNameChanged(QTableWidgetItem* item) {
  if (!item) return;
  auto row = findRowData(item->row());
  if (!row) return;
  // Builds the same "<id>;<field>" key a row control would send, so an edited name cell follows
  // the row-control path in onPropertyChanged.
  const QString key = QString::number(row->id()) + ";" + fieldKey(PropertyFieldId::Entity_Name);
  onBoundPropertyChanged(PropertyValueChanged, key, item->text());
}

bool EntitySelectionControl::updatePropertyValue(Id const& id, QString const& key, QVariant const& value) {
  // Without a panel nothing is updated and the call reports success; an unknown id is logged and
  // reported as failure.
  if (!panel_) return true;
  auto row = findRowData(id);
  if (!row) {
    logError("Entity not found for update");
    return false;
  }
  switch (PropertyFieldId::ItemId(key)) {
    case PropertyFieldId::Entity_Name:
      row->updateName(value.toString());
      break;
    case PropertyFieldId::Entity_Color:
      row->updateColor(value.value<QColor>());
      break;
    case PropertyFieldId::Entity_Transparency:
      row->updateTransparency(value.toBool());
      break;
    case PropertyFieldId::Entity_Visibility:
      row->updateVisibility(value.toBool());
      break;
    case PropertyFieldId::Entity_Mute:
      row->updateMuted(value.toBool());
      break;
    case PropertyFieldId::Entity_Lock: {
      const bool locked = value.toBool();
      // An unchanged lock state is skipped; a change updates the row and, for the current entity,
      // the panel's enabled state.
      if (locked == row->locked()) break;
      row->updateLocked(locked);
      if (id == currentId_) panel_->setPropertiesEnabled(!locked, false);
      break;
    }
    default:
      // Other fields reach the panel only for the entity it shows; for any other entity nothing
      // happens and true is returned.
      if (id == currentId_) return updatePropertyValue(key, value);
      break;
  }
  return true;
}

bool EntitySelectionControl::updatePropertyValue(QString const& key, QVariant const& value) {
  if (!panel_) return true;
  // Fails, with a log entry, when the panel has no property under this key.
  if (!panel_->findProperty(key)) {
    logError(QString("Adapter requesting an update to a property (%1) that does not exist").arg(key));
    return false;
  }
  panel_->updateBoundPropertyValue(key, value);
  return true;
}

void EntitySelectionControl::onAppThemeChanged(UiTypes::UiTheme const& theme) {
  isDay_ = theme == UiTypes::Day;
  // Row background colours for the Day theme, or the night palette for any other theme.
  unselectedColor_ = isDay_ ? "#F8F8F8" : "#141414";
  selectedColor_ = isDay_ ? "#575757" : "#cccccc";
  for (auto const& row : rows_) row->onAppThemeChanged(theme);
  // Clearing the selection repaints every row with the new unselected colour and drops the current
  // entity.
  clearSelected();
}

}  // namespace vornsys

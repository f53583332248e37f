/*
 * Tests the entity list used on the venue and speaker pages: its columns and cell widgets per
 * page, adding and removing rows, and how selection, edits and model pushes flow. User clicks
 * reach both the selection listener and the entitiesSelected signal, while selection set by the
 * model raises only the signal. Name edits are cut to 50 characters and blank ones are refused,
 * the lock toggle reports the name then the lock, panel edits go to the entity last shown, and
 * updatePropertyValue pushes model values into rows and the panel. EntityList builds a shown
 * window holding three entities, recording listeners and a panel; the tests drive it by clicks and
 * then read the records.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <list>
#include <memory>
#include <stdexcept>
#include <vector>

#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"
#include "src/views/Tabs/BaseComponents/EntityNameTableWidgetItem.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionData.h"
#include "src/views/Tabs/BaseComponents/IEntityChangeListener.h"
#include "src/views/Tabs/BaseComponents/IEntitySelectionListener.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/src/views/Tabs/BaseComponents/TestPanel.h"
#include "tests/support/SettleTime.h"

namespace vornsys {
namespace {

using Id = EntitySelectionControl::Id;

// One recorded listener call; type holds the PropertyValueType for value changes, and 1 or 2 for
// focus gained or lost.
struct Change {
  Id id;
  QString field;
  int type;
  QVariant value;
};

class ChangeRecorder : public IEntityChangeListener {
 public:
  void onSelectedPropertyChanged(unsigned long long id, QString const& field, PropertyValueType const& type,
                                 QVariant const& value) override {
    changes.push_back({id, field, type, value});
  }
  void onSelectedPropertyFocusChanged(unsigned long long id, QString const& field, bool hasFocus) override {
    // Focus records use type 1 for gained and 2 for lost, with an empty value.
    focus.push_back({id, field, hasFocus ? 1 : 2, {}});
  }
  std::vector<Change> changes;
  std::vector<Change> focus;
};

class SelectionRecorder : public IEntitySelectionListener {
 public:
  // Each report keeps the whole id list passed in one call.
  void onItemsSelected(std::list<unsigned long long> const& ids) override { reports.push_back(ids); }
  std::vector<std::list<Id>> reports;
};

// An entity list in a shown window with recording listeners and a panel attached, holding
// three entities 17, 18 and 19.
class EntityList {
 public:
  // Listeners and the optional panel are attached first and records cleared last, so setup noise
  // is never counted. As later tests read back, 18 starts transparent and muted and 19 hidden and
  // locked.
  explicit EntityList(TabUtil::TabId tab, bool withPanel = true) : list(tab, "Test") {
    list.setEntityChangeListener(&changes);
    list.setEntitySelectionListener(&selections);
    if (withPanel) list.setBoundProperties(&panel);
    window.setLayout(new QVBoxLayout());
    window.layout()->addWidget(&list);
    window.resize(560, 300);
    list.addEntity(17, "Stage", false, true, false, QColor("#336699"), false);
    list.addEntity(18, "Balcony", true, true, false, QColor("#996633"), true);
    list.addEntity(19, "Floor", false, false, true, QColor("#669933"), false);
    window.show();
    // Making the window active lets the simulated mouse and keys reach the table.
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, testing::kSettleMs));
    clearRecords();
  }
  // Detaching the list from the window leaves its deletion to this object, where it is a member.
  ~EntityList() { list.setParent(nullptr); }

  void clearRecords() {
    changes.changes.clear();
    changes.focus.clear();
    selections.reports.clear();
    selected.clear();
  }

  void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Clicks the centre of the row's name cell in column 1.
    const QPoint centre = list.visualItemRect(list.item(row, 1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, centre);
  }

  std::vector<int> selectedCounts() const {
    std::vector<int> counts;
    // The signal's first argument is the selected count.
    for (const QList<QVariant>& args : selected) counts.push_back(args.at(0).toInt());
    return counts;
  }

  std::shared_ptr<EntitySelectionData> row(Id id) const { return list.findRowData(id); }

  QWidget window;
  testing::TestPanel panel;
  ChangeRecorder changes;
  SelectionRecorder selections;
  EntitySelectionControl list;
  // The spy records every entitiesSelected emission, including the ones the listener never hears.
  QSignalSpy selected{&list, &EntitySelectionControl::entitiesSelected};
};

TEST(EntitySelectionControl, VenueColumnsShowColourNameTransparencyVisibilityLock) {
  EntityList venue(TabUtil::Venue);
  EntitySelectionControl& list = venue.list;
  EXPECT_EQ(list.objectName(), "TestEntitySelectionControl");
  ASSERT_EQ(list.rowCount(), 3);
  ASSERT_EQ(list.columnCount(), 6);
  // Venue widths: colour, name, transparency, visibility, lock and a narrow final column.
  const int widths[] = {50, 295, 50, 50, 50, 10};
  for (int column = 0; column < 6; ++column) EXPECT_EQ(list.columnWidth(column), widths[column]) << column;
  EXPECT_EQ(list.horizontalHeaderItem(0)->text(), "Color");
  EXPECT_EQ(list.horizontalHeaderItem(2)->text(), "Transparency");
  EXPECT_FALSE(list.horizontalHeader()->isVisible());
  EXPECT_FALSE(list.verticalHeader()->isVisible());
  EXPECT_EQ(list.rowHeight(0), 35);
  EXPECT_EQ(list.focusPolicy(), Qt::NoFocus);

  for (int r = 0; r < 3; ++r) {
    auto row = list.findRowData(r);
    ASSERT_TRUE(row);
    EXPECT_EQ(list.cellWidget(r, 0), row->getColorPickerWidget());
    EXPECT_EQ(list.item(r, 1), row->getNameWidget());
    EXPECT_EQ(list.cellWidget(r, 2), row->getTransparencyWidget());
    EXPECT_EQ(list.cellWidget(r, 3), row->getVisibilityWidget());
    EXPECT_EQ(list.cellWidget(r, 4), row->getLockedWidget());
    ASSERT_NE(list.item(r, 5), nullptr);
    EXPECT_FALSE(list.item(r, 5)->flags() & Qt::ItemIsEditable);
    // The mute control belongs to the other page: never shown here.
    EXPECT_EQ(row->getMuteWidget()->parent(), nullptr);
    EXPECT_FALSE(row->getMuteWidget()->isVisible());
  }
  EXPECT_EQ(list.item(1, 1)->text(), "Balcony");
  auto stage = venue.row(17);
  // Object and bound names are prefixed with the entity id and a semicolon, so each row's controls
  // are distinct.
  EXPECT_EQ(stage->getLockedWidget()->objectName(), "17;Entity_LockContainerWidget");
  EXPECT_EQ(stage->lockToggle()->boundName(), "17;Entity_Lock");
  EXPECT_EQ(stage->getColorPickerWidget()->layout()->contentsMargins().left(), 15);
  EXPECT_EQ(stage->getLockedWidget()->layout()->contentsMargins().left(), 0);
  EXPECT_EQ(stage->transparencyToggle()->getWidget()->toolTip(), "Toggle surface transparency");
  EXPECT_EQ(stage->color(), QColor("#336699"));
  EXPECT_TRUE(venue.row(18)->transparency());
  EXPECT_FALSE(venue.row(19)->visibility());
}

TEST(EntitySelectionControl, SpeakerColumnsStartWithPaddingAndShowMute) {
  EntityList speakers(TabUtil::Speaker);
  EntitySelectionControl& list = speakers.list;
  // On the speaker page column 0 is a 13-pixel padding column, not a colour picker.
  const int widths[] = {13, 330, 50, 50, 50, 10};
  for (int column = 0; column < 6; ++column) EXPECT_EQ(list.columnWidth(column), widths[column]) << column;
  EXPECT_EQ(list.horizontalHeaderItem(0)->text(), "F1");
  EXPECT_EQ(list.horizontalHeaderItem(2)->text(), "Mute");
  for (int r = 0; r < 3; ++r) {
    auto row = list.findRowData(r);
    EXPECT_EQ(list.cellWidget(r, 0), nullptr);
    ASSERT_NE(list.item(r, 0), nullptr);
    EXPECT_TRUE(list.item(r, 0)->text().isEmpty());
    // Column 0 holds an empty item that cannot be edited, and no cell widget.
    EXPECT_FALSE(list.item(r, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(list.cellWidget(r, 2), row->getMuteWidget());
    // Colour and transparency widgets stay unparented on the speaker page.
    EXPECT_EQ(row->getColorPickerWidget()->parent(), nullptr);
    EXPECT_EQ(row->getTransparencyWidget()->parent(), nullptr);
  }
  EXPECT_TRUE(speakers.row(18)->muted());
  EXPECT_EQ(speakers.row(17)->lockToggle()->getWidget()->toolTip(), "Lock/unlock loudspeaker");
}

TEST(EntitySelectionControl, AddingAnnouncesOneEntityWithoutSelectingIt) {
  EntitySelectionControl list(TabUtil::Venue, "Venue");
  SelectionRecorder selections;
  list.setEntitySelectionListener(&selections);
  QSignalSpy selected(&list, &EntitySelectionControl::entitiesSelected);
  list.addEntity(1, "A", false, true, false, Qt::red, false);
  list.addEntity(2, "B", false, true, false, Qt::red, false);
  // Each add emits entitiesSelected with the count 1, yet selects nothing and tells the listener
  // nothing.
  ASSERT_EQ(selected.size(), 2);
  EXPECT_EQ(selected[0][0].toInt(), 1);
  EXPECT_EQ(selected[1][0].toInt(), 1);
  EXPECT_TRUE(list.selectedItems().isEmpty());
  EXPECT_TRUE(selections.reports.empty());
  EXPECT_EQ(list.findRowIndex(2), 1);
  // Unknown ids give -1 from findRowIndex and null from findRowData.
  EXPECT_EQ(list.findRowIndex(3), -1);
  EXPECT_EQ(list.findRowData(5), nullptr);
}

TEST(EntitySelectionControl, EmptyNameIsRefused) {
  try {
    EntitySelectionControl list(TabUtil::Venue, "");
    // FAIL marks the test failed if construction with an empty name succeeds.
    FAIL() << "no exception";
  } catch (std::logic_error const& e) {
    EXPECT_STREQ(e.what(), "Expected string variable was empty");
  }
}

TEST(EntitySelectionControl, ClickAndShiftClickReportTheSelectionAndDriveThePanel) {
  EntityList venue(TabUtil::Venue);
  venue.click(0);
  ASSERT_EQ(venue.selections.reports.size(), 1u);
  // A single click on an unlocked row reports that one id, emits the count 1 and enables the
  // panel.
  EXPECT_EQ(venue.selections.reports[0], std::list<Id>({17}));
  EXPECT_EQ(venue.selectedCounts(), std::vector<int>({1}));
  EXPECT_TRUE(venue.panel.enabled());
  // Selected rows' lock cells use #b5b5b5 and unselected ones #242424.
  EXPECT_TRUE(venue.row(17)->getLockedWidget()->styleSheet().contains("#b5b5b5"));
  EXPECT_TRUE(venue.row(18)->getLockedWidget()->styleSheet().contains("#242424"));

  venue.clearRecords();
  // Shift-click extends the selection from 17 to 18; with two selected, the panel is disabled.
  venue.click(1, Qt::ShiftModifier);
  ASSERT_EQ(venue.selections.reports.size(), 1u);
  EXPECT_EQ(venue.selections.reports[0], std::list<Id>({17, 18}));
  EXPECT_EQ(venue.selectedCounts(), std::vector<int>({2}));
  EXPECT_FALSE(venue.panel.enabled());
  EXPECT_TRUE(venue.row(18)->getLockedWidget()->styleSheet().contains("#b5b5b5"));

  // A locked row can be shown but not edited.
  venue.clearRecords();
  // Row 2 holds 19, which starts locked: its selection is reported, but the panel stays disabled.
  venue.click(2);
  EXPECT_EQ(venue.selections.reports.back(), std::list<Id>({19}));
  EXPECT_FALSE(venue.panel.enabled());
  EXPECT_TRUE(venue.row(17)->getLockedWidget()->styleSheet().contains("#242424"));
}

TEST(EntitySelectionControl, SelectionFromTheModelStaysSilent) {
  EntityList venue(TabUtil::Venue);
  testing::LogCollector log;
  // Selection set by the model selects rows 0 and 2 and emits the count 2 without calling the
  // listener.
  venue.list.setSelectedEntities({17, 19});
  QApplication::processEvents();  // signals the table raises later are not reported either
  EXPECT_TRUE(venue.selections.reports.empty());
  EXPECT_EQ(venue.selectedCounts(), std::vector<int>({2}));
  EXPECT_EQ(venue.list.selectionModel()->selectedRows().size(), 2);
  EXPECT_TRUE(venue.list.selectionModel()->isRowSelected(0, {}));
  EXPECT_TRUE(venue.list.selectionModel()->isRowSelected(2, {}));
  EXPECT_EQ(venue.list.selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(venue.row(19)->getLockedWidget()->styleSheet().contains("#b5b5b5"));

  venue.clearRecords();
  // An unknown id still emits the count 1, selects nothing and logs the missing index.
  venue.list.setSelectedEntities({42});
  QApplication::processEvents();
  EXPECT_EQ(venue.selectedCounts(), std::vector<int>({1}));
  EXPECT_TRUE(venue.selections.reports.empty());
  EXPECT_TRUE(venue.list.selectedItems().isEmpty());
  bool logged = false;
  for (const std::string& line : log.Flush())
    logged |= line.find("Index not found in entity model") != std::string::npos;
  EXPECT_TRUE(logged);

  // Once the model's change has passed, the user's clicks are reported again.
  venue.click(1);
  EXPECT_EQ(venue.selections.reports.size(), 1u);
}

TEST(EntitySelectionControl, TypedNamesAreCutAndBlankNamesKeepTheOldOne) {
  EntityList venue(TabUtil::Venue);
  QTableWidgetItem* item = venue.list.item(0, 1);
  // Opens the editor, clears it, types and commits with Return; the ASSERT inside returns from the
  // lambda only.
  auto type = [&](const QString& text) {
    venue.list.editItem(item);
    auto* editor = venue.list.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->del();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  };
  // 50 'a' followed by 10 'b' is cut to the first 50 characters, so all the b's are dropped.
  const QString sixty = QString(50, 'a') + QString(10, 'b');
  type(sixty);
  EXPECT_EQ(item->text(), QString(50, 'a'));
  ASSERT_EQ(venue.changes.changes.size(), 1u);
  EXPECT_EQ(venue.changes.changes[0].id, 17u);
  EXPECT_EQ(venue.changes.changes[0].field, "Entity_Name");
  EXPECT_EQ(venue.changes.changes[0].type, PropertyValueText);
  EXPECT_EQ(venue.changes.changes[0].value, QString(50, 'a'));

  venue.clearRecords();
  // Blank and empty edits keep the earlier name and report nothing.
  type("   ");
  type("");
  EXPECT_EQ(item->text(), QString(50, 'a'));
  EXPECT_TRUE(venue.changes.changes.empty());
}

TEST(EntityNameTableWidgetItem, EditsAreCheckedButDisplayedNamesAreNot) {
  const QString longName(70, 'x');
  const struct {
    QString edit;
    QString result;
  } cases[] = {
      {"Hall", "Hall"},
      {"", "Start"},
      {"     ", "Start"},
      {QString(55, ' ') + "x", "Start"},  // blank once cut to 50
      {" a ", " a "},
      {"\t", "\t"},  // only the space character counts as blank
      {longName, QString(50, 'x')},
  };
  // Only EditRole data is cut and checked; DisplayRole data is stored as given, as the final
  // 70-character name shows.
  for (const auto& c : cases) {
    EntityNameTableWidgetItem item;
    item.setData(Qt::DisplayRole, "Start");
    item.setData(Qt::EditRole, c.edit);
    EXPECT_EQ(item.text(), c.result) << c.edit.toStdString();
  }
  EntityNameTableWidgetItem item;
  item.setData(Qt::DisplayRole, longName);
  EXPECT_EQ(item.text(), longName);
}

TEST(EntitySelectionControl, LockToggleReportsTheNameThenTheLockAndLocksTheRow) {
  EntityList venue(TabUtil::Venue);
  venue.click(0);
  venue.clearRecords();
  auto stage = venue.row(17);
  // One click on the lock reports the name first, then the lock as true.
  QTest::mouseClick(stage->lockToggle()->getWidget(), Qt::LeftButton);

  ASSERT_EQ(venue.changes.changes.size(), 2u);
  EXPECT_EQ(venue.changes.changes[0].id, 17u);
  EXPECT_EQ(venue.changes.changes[0].field, "Entity_Name");
  EXPECT_EQ(venue.changes.changes[0].value, "Stage");
  EXPECT_EQ(venue.changes.changes[1].field, "Entity_Lock");
  EXPECT_EQ(venue.changes.changes[1].type, PropertyValueBool);
  EXPECT_EQ(venue.changes.changes[1].value, true);

  EXPECT_TRUE(stage->locked());
  EXPECT_FALSE(venue.list.item(0, 1)->flags() & Qt::ItemIsEditable);
  // Every control but the lock is disabled, so the row can still be unlocked.
  for (BindableProperty* control :
       {stage->colorPicker(), stage->transparencyToggle(), stage->visibilityToggle(), stage->muteToggle()}) {
    EXPECT_FALSE(control->getWidget()->isEnabled()) << control->boundName().toStdString();
  }
  EXPECT_TRUE(stage->lockToggle()->getWidget()->isEnabled());
  EXPECT_FALSE(venue.panel.enabled());
  // Locking disables the colour picker but keeps its colour.
  EXPECT_EQ(stage->color(), QColor("#336699"));  // disabled, not cleared

  // Unlocking gives everything back.
  venue.clearRecords();
  QTest::mouseClick(stage->lockToggle()->getWidget(), Qt::LeftButton);
  EXPECT_EQ(venue.changes.changes.back().value, false);
  EXPECT_TRUE(stage->colorPicker()->getWidget()->isEnabled());
  EXPECT_TRUE(venue.list.item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(venue.panel.enabled());
}

TEST(EntitySelectionControl, PanelEditsGoToTheShownEntityOrTheOneShownBefore) {
  EntityList venue(TabUtil::Venue);
  BindableProperty* name = venue.panel.findProperty("Entity_Name");
  // With no entity shown yet, a panel edit has no target and is dropped.
  name->setBoundValue("Nobody", true);  // nothing shown yet: dropped
  EXPECT_TRUE(venue.changes.changes.empty());

  venue.click(1);
  // Clearing the selection leaves 18 as the entity last shown, and panel edits still go to it.
  venue.list.clearSelected();  // nothing selected; 18 was shown before
  venue.clearRecords();
  name->setBoundValue("Gallery", true);
  ASSERT_GE(venue.changes.changes.size(), 1u);
  EXPECT_EQ(venue.changes.changes[0].id, 18u);
  EXPECT_EQ(venue.changes.changes[0].field, "Entity_Name");
  EXPECT_EQ(venue.changes.changes[0].type, PropertyValueText);
  EXPECT_EQ(venue.list.item(1, 1)->text(), "Gallery");

  // Integers from a panel travel as text-tagged values.
  venue.clearRecords();
  // An integer value change arrives as one text-tagged change for 18; the preview is ignored and
  // the focus event becomes one focus record of type 1.
  venue.list.onBoundPropertyChanged(PropertyValueChanged, "Beam_Modules", 3);
  venue.list.onBoundPropertyChanged(PropertyValuePreview, "Spl_Mode", "Octave");
  venue.list.onBoundPropertyChanged(PropertyFocusGained, "Quad_P0X", QVariant());
  ASSERT_EQ(venue.changes.changes.size(), 1u);
  EXPECT_EQ(venue.changes.changes[0].id, 18u);
  EXPECT_EQ(venue.changes.changes[0].type, PropertyValueText);
  ASSERT_EQ(venue.changes.focus.size(), 1u);
  EXPECT_EQ(venue.changes.focus[0].id, 18u);
  EXPECT_EQ(venue.changes.focus[0].type, 1);
}

TEST(EntitySelectionControl, ModelPushesReachRowsAndTheShownEntitysPanel) {
  EntityList venue(TabUtil::Venue);
  testing::LogCollector log;
  venue.click(0);
  venue.clearRecords();

  // Row fields update for any entity, shown or not.
  EXPECT_TRUE(venue.list.updatePropertyValue(18, "Entity_Color", QColor("#123456")));
  EXPECT_EQ(venue.row(18)->color(), QColor("#123456"));
  EXPECT_TRUE(venue.list.updatePropertyValue(18, "Entity_Visibility", false));
  EXPECT_FALSE(venue.row(18)->visibility());
  // The row's lock state already: nothing happens, not even a name report.
  EXPECT_TRUE(venue.list.updatePropertyValue(17, "Entity_Lock", false));
  EXPECT_TRUE(venue.changes.changes.empty());
  // Locking the shown entity 17 disables the panel.
  EXPECT_TRUE(venue.list.updatePropertyValue(17, "Entity_Lock", true));
  EXPECT_TRUE(venue.row(17)->locked());
  EXPECT_FALSE(venue.panel.enabled());

  // Panel fields only for the entity shown.
  EXPECT_TRUE(venue.list.updatePropertyValue(17, "Entity_Name", "Main stage"));
  EXPECT_EQ(venue.list.item(0, 1)->text(), "Main stage");
  // Panel-only fields change the panel only when pushed for the entity shown, 17; the push for 18
  // returns true but leaves the panel alone.
  EXPECT_TRUE(venue.list.updatePropertyValue(17, "Quad_ListenerHeightEnabled", true));
  EXPECT_EQ(venue.panel.findProperty("Quad_ListenerHeightEnabled")->boundValue(), true);
  EXPECT_TRUE(venue.list.updatePropertyValue(18, "Quad_ListenerHeightEnabled", false));
  EXPECT_EQ(venue.panel.findProperty("Quad_ListenerHeightEnabled")->boundValue(), true);
  // An unknown property or an unknown entity returns false, and each is logged.
  EXPECT_FALSE(venue.list.updatePropertyValue(17, "Quad_P0X", 1.0));
  EXPECT_FALSE(venue.list.updatePropertyValue(99, "Entity_Color", QColor(Qt::red)));

  std::vector<std::string> lines = log.Flush();
  auto logged = [&](const std::string& text) {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(logged("Adapter requesting an update to a property (Quad_P0X) that does not exist"));
  EXPECT_TRUE(logged("Entity not found for update"));
}

TEST(EntitySelectionControl, WithoutPanelModelPushesChangeNothing) {
  EntityList venue(TabUtil::Venue, false);
  // Without a panel, the lock push returns true yet leaves the row unlocked, and an unknown entity
  // also returns true.
  EXPECT_TRUE(venue.list.updatePropertyValue(17, "Entity_Lock", true));
  EXPECT_FALSE(venue.row(17)->locked());
  EXPECT_TRUE(venue.list.updatePropertyValue(99, "Entity_Name", "x"));
  EXPECT_EQ(venue.list.findProperty("Entity_Name"), nullptr);
}

TEST(EntitySelectionControl, ThemeChangeRestylesAndDeselectsEverything) {
  EntityList venue(TabUtil::Venue);
  venue.click(0);
  // Ctrl-click adds row 1 to the selection of row 0.
  venue.click(1, Qt::ControlModifier);
  venue.clearRecords();
  // A theme change clears the selection, reports one empty list, emits the count 0 and disables
  // the panel.
  venue.list.onAppThemeChanged(UiTypes::Day);
  EXPECT_TRUE(venue.list.selectedItems().isEmpty());
  ASSERT_EQ(venue.selections.reports.size(), 1u);
  EXPECT_TRUE(venue.selections.reports[0].empty());
  EXPECT_EQ(venue.selectedCounts(), std::vector<int>({0}));
  EXPECT_TRUE(venue.row(17)->getLockedWidget()->styleSheet().contains("#F8F8F8"));
  EXPECT_FALSE(venue.panel.enabled());

  venue.click(2);
  EXPECT_TRUE(venue.row(19)->getLockedWidget()->styleSheet().contains("#575757"));
}

TEST(EntitySelectionControl, RemovingARowKeepsTheOthersAndReportsNothing) {
  EntityList venue(TabUtil::Venue);
  venue.click(1);
  venue.clearRecords();
  venue.list.removeEntity(18);
  // Removing an id already removed leaves the rows as they are.
  venue.list.removeEntity(18);  // no longer there
  EXPECT_EQ(venue.list.rowCount(), 2);
  EXPECT_EQ(venue.list.findRowIndex(19), 1);
  EXPECT_EQ(venue.list.item(1, 1)->text(), "Floor");
  // Rows below move up with their widgets: 19 is now row 1, and nothing is reported.
  EXPECT_EQ(venue.list.cellWidget(1, 4), venue.row(19)->getLockedWidget());
  EXPECT_TRUE(venue.selections.reports.empty());
  // Row 1 now selects 19.
  venue.click(1);
  EXPECT_EQ(venue.selections.reports.back(), std::list<Id>({19}));
}

}  // namespace
}  // namespace vornsys

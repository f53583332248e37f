// The project preferences panels with their adapters over the one current project, as
// the start page and the settings page hold them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "acoustics/math/AcousticEnvironment.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/views/Adapters/ProjectSettingsAdapter.h"
#include "src/views/Dashboard/ProjectPreferencesControl.h"
#include "src/views/GridControl/BindableProperty.h"
#include "tests/src/views/GridControl/WidgetTestHost.h"

namespace vornsys {
namespace {

ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }

class ProjectPreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings()->clear();
    startAdapter_ = std::make_unique<ProjectSettingsAdapter>(&startPanel_, nullptr);
    dialogAdapter_ = std::make_unique<ProjectSettingsAdapter>(&dialogPanel_, nullptr);
  }
  void TearDown() override {
    startAdapter_.reset();
    dialogAdapter_.reset();
    Settings()->clear();
  }

  static QVariant Shown(ProjectPreferencesControl& panel, const char* name) {
    return panel.findProperty(name)->boundValue();
  }
  // What a widget does when the user commits a value.
  static void Commit(ProjectPreferencesControl& panel, const char* name, const QVariant& value) {
    panel.findProperty(name)->setBoundValue(value, true);
  }

  ProjectPreferencesControl startPanel_;
  ProjectPreferencesControl dialogPanel_;
  std::unique_ptr<ProjectSettingsAdapter> startAdapter_;
  std::unique_ptr<ProjectSettingsAdapter> dialogAdapter_;
};

TEST_F(ProjectPreferencesTest, AValueCommittedInOnePanelShowsInTheOther) {
  const struct {
    const char* name;
    QVariant value;
    std::function<QVariant()> stored;
  } cases[] = {
      {"ProjectVenue", QString("Main Hall"), [] { return QVariant(Settings()->venue()); }},
      {"ProjectDesigner", QString("A. Designer"), [] { return QVariant(Settings()->designer()); }},
      {"ProjectVersion", QString("2b"), [] { return QVariant(Settings()->version()); }},
      {"ProjectNotes", QString("line one\nline two"), [] { return QVariant(Settings()->notes()); }},
      {"AirAbsorb", true, [] { return QVariant(Settings()->airAbsorptionEnabled()); }},
      {"Temperature", 30.5, [] { return QVariant(Settings()->temperature()); }},
      {"Humidity", 65.0, [] { return QVariant(Settings()->humidity()); }},
      {"EarHeight", 1.7, [] { return QVariant(Settings()->earHeight()); }},
  };
  for (const auto& c : cases) {
    Commit(startPanel_, c.name, c.value);
    EXPECT_EQ(c.stored(), c.value) << c.name;
    EXPECT_EQ(Shown(dialogPanel_, c.name), c.value) << c.name;
  }
}

TEST_F(ProjectPreferencesTest, RestoreDefaultsCommitsTheFourDefaultsAndLeavesTheTexts) {
  Settings()->setVenue("Arena");
  Settings()->setTemperature(30.0);
  Settings()->setHumidity(80.0);
  Settings()->setEarHeight(1.7);
  Settings()->setAirAbsorptionEnabled(true);
  QSignalSpy changes(Settings(), &ProjectSettings::settingsChanged);

  startPanel_.getWidget()->findChild<QPushButton*>("ResetButton")->click();
  EXPECT_EQ(changes.count(), 4);
  EXPECT_FALSE(Settings()->airAbsorptionEnabled());
  EXPECT_EQ(Settings()->temperature(), 22.0);
  EXPECT_EQ(Settings()->humidity(), 50.0);
  EXPECT_EQ(Settings()->earHeight(), 1.0);
  EXPECT_EQ(Settings()->venue(), "Arena");
  EXPECT_EQ(Shown(dialogPanel_, "Temperature").toDouble(), 22.0);

  // Again, with the defaults already in place: nothing changes.
  startPanel_.getWidget()->findChild<QPushButton*>("ResetButton")->click();
  EXPECT_EQ(changes.count(), 4);
}

TEST_F(ProjectPreferencesTest, FocusAndPreviewEventsWriteNothing) {
  QSignalSpy changes(Settings(), &ProjectSettings::settingsChanged);
  for (BoundPropertyEvent event : {PropertyFocusGained, PropertyFocusLost, PropertyValuePreview}) {
    startAdapter_->onBoundPropertyChanged(event, "ProjectVenue", QString("ignored"));
  }
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(Settings()->venue(), "");
}

TEST_F(ProjectPreferencesTest, TheAcousticEnvironmentReadsBackWhatThePanelSet) {
  Commit(startPanel_, "AirAbsorb", true);
  Commit(startPanel_, "Temperature", 31.5);
  Commit(startPanel_, "Humidity", 72.0);
  auto& environment = acoustics::AcousticEnvironment::instance();
  EXPECT_TRUE(environment.getAirLoss());
  EXPECT_EQ(environment.getTemperature(), 31.5);
  EXPECT_EQ(environment.getHumidity(), 72.0);
}

// The settings page is not modal: a wheel zoom in a view changes the project's settings
// while the user types in a panel, and that refresh must not wipe the typing.
class ProjectPreferencesTypingTest : public ProjectPreferencesTest {
 protected:
  void SetUp() override {
    ProjectPreferencesTest::SetUp();
    host_.add(startPanel_.getWidget());
    ASSERT_TRUE(host_.show());
  }
  // A field that still has the focus reports its focus loss when the window goes; the
  // adapters must still be there to hear it, as they are in the program.
  void TearDown() override {
    host_.park();
    ProjectPreferencesTest::TearDown();
  }
  testing::WidgetTestHost host_;
};

TEST_F(ProjectPreferencesTypingTest, UncommittedTypingSurvivesAZoomAndIsCommittedAfterwards) {
  auto* notes = qobject_cast<QPlainTextEdit*>(startPanel_.findProperty("ProjectNotes")->getWidget());
  ASSERT_NE(notes, nullptr);
  notes->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(notes->hasFocus());
  QTest::keyClicks(notes, "front rows");

  Settings()->setViewZoom(ProjectSettings::View0, 42.0);  // what a wheel zoom does
  EXPECT_EQ(notes->toPlainText(), "front rows");
  EXPECT_EQ(Settings()->notes(), "");

  host_.park();  // leaving the field commits it
  EXPECT_EQ(Settings()->notes(), "front rows");
  EXPECT_EQ(Shown(dialogPanel_, "ProjectNotes"), QString("front rows"));
}

TEST_F(ProjectPreferencesTypingTest, TypedNumberSurvivesAZoom) {
  QWidget* field = startPanel_.findProperty("Humidity")->getWidget();
  auto* edit = field->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();  // the field switches to its editing form
  edit->selectAll();
  QTest::keyClicks(edit, "65");

  Settings()->setViewZoom(ProjectSettings::View1, 17.0);
  EXPECT_EQ(edit->text(), "65");
  host_.park();
  EXPECT_EQ(Settings()->humidity(), 65.0);
}

TEST_F(ProjectPreferencesTypingTest, FieldsWithoutTypingFollowTheProject) {
  // The start page leaves the cursor in the Venue field; a project opened from a tile
  // must still show its own venue there.
  for (const char* name : {"ProjectVenue", "ProjectNotes", "Humidity"}) {
    startPanel_.findProperty(name)->setBoundPropertyFocus(true);  // focused, nothing typed
    ASSERT_TRUE(startPanel_.findProperty(name)->boundPropertyFocus()) << name;
    QCoreApplication::processEvents();
    const QString text = QString("from the project %1").arg(name);
    Settings()->setVenue(text);
    Settings()->setNotes(text);
    Settings()->setHumidity(Settings()->humidity() + 5.0);
    EXPECT_EQ(Shown(startPanel_, "ProjectVenue"), text) << name;
    EXPECT_EQ(Shown(startPanel_, "ProjectNotes"), text) << name;
    EXPECT_EQ(Shown(startPanel_, "Humidity").toDouble(), Settings()->humidity()) << name;
  }
}

// Return commits a text field and leaves the cursor in it: what it shows is then the
// project's value, not an edit in progress, and a project opened next must replace it.
TEST_F(ProjectPreferencesTypingTest, ACommittedFieldThatKeepsTheFocusFollowsTheProject) {
  QLineEdit* edit = startPanel_.findProperty("ProjectVenue")->getWidget()->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(edit, "Old Hall");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(Settings()->venue(), "Old Hall");
  ASSERT_TRUE(edit->hasFocus());

  Settings()->setVenue("New Hall");  // a project opened meanwhile
  EXPECT_EQ(edit->text(), "New Hall");
  host_.park();
  EXPECT_EQ(Settings()->venue(), "New Hall");
}

TEST_F(ProjectPreferencesTypingTest, SwitchingAirAbsorptionEndsATextEdit) {
  auto* venue = startPanel_.findProperty("ProjectVenue");
  venue->setBoundPropertyFocus(true);
  ASSERT_TRUE(venue->boundPropertyFocus());
  Commit(startPanel_, "AirAbsorb", true);
  EXPECT_FALSE(venue->boundPropertyFocus());
}

}  // namespace
}  // namespace vornsys

// The settings dialog: fixed size, not modal, keys that must not close it, the cursor in
// the Venue field when shown, and the theme reaching its frames and both panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/Adapters/AppSettingsAdapter.h"
#include "src/views/Adapters/ProjectSettingsAdapter.h"
#include "src/views/Dashboard/ApplicationSettingsControl.h"
#include "src/views/Dashboard/ProjectPreferencesControl.h"
#include "src/views/Dashboard/SettingsPage.h"
#include "src/views/GridControl/BindableProperty.h"
#include "tests/support/SettleTime.h"

namespace vornsys {
namespace {

class SettingsPageTest : public ::testing::Test {
 protected:
  void showPage() {
    page_.show();
    QApplication::setActiveWindow(&page_);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page_, testing::kSettleMs));
  }
  BindableProperty* venue() { return page_.getProjectControl()->findProperty("ProjectVenue"); }

  SettingsPage page_{nullptr};
};

TEST_F(SettingsPageTest, FixedSizeNotModalTitledSettings) {
  EXPECT_EQ(page_.objectName(), "vornsys__SettingsPage");
  EXPECT_EQ(page_.windowTitle(), "Settings");
  EXPECT_FALSE(page_.isModal());
  EXPECT_EQ(page_.windowModality(), Qt::NonModal);
  EXPECT_EQ(page_.minimumSize(), QSize(950, 650));
  EXPECT_EQ(page_.maximumSize(), QSize(950, 650));
  EXPECT_EQ(page_.sizeHint(), QSize(950, 650));
  EXPECT_EQ(page_.findChild<QPushButton*>("buttonOk")->size(), QSize(75, 30));
}

TEST_F(SettingsPageTest, ShowingPutsTheCursorInTheVenueField) {
  showPage();
  EXPECT_TRUE(venue()->boundPropertyFocus());
}

TEST_F(SettingsPageTest, ReturnEnterAndSpaceStayInTheDialogAndEscapeClosesIt) {
  showPage();
  QWidget* field = QApplication::focusWidget();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(venue()->boundPropertyFocus());
  // The dialog's buttons are the Close button and the panel's Restore Defaults; neither
  // may be pressed by a key meant for the text field.
  int presses = 0;
  for (QPushButton* button : page_.findChildren<QPushButton*>()) {
    QObject::connect(button, &QPushButton::clicked, [&presses] { ++presses; });
  }
  ASSERT_GE(page_.findChildren<QPushButton*>().size(), 2);
  QTest::keyClicks(field, "Hall");
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QTest::keyClick(field, key);
    EXPECT_TRUE(page_.isVisible()) << key;
    EXPECT_EQ(QApplication::focusWidget(), field) << key;
  }
  EXPECT_EQ(presses, 0);
  // Space is text in the field, like any letter.
  auto* edit = qobject_cast<QLineEdit*>(field);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "Hall ");
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_FALSE(page_.isVisible());
}

// A number typed and not yet committed when the units are switched is the number the user
// meant: it is committed to its last digit, not read back from its rounded text in the
// other units (2.5 m became 8.20 ft and was saved as 2.49936 m).
TEST_F(SettingsPageTest, UnitSwitchWhileTypingKeepsTheTypedNumberExactly) {
  ProjectSettings* settings = ProjectDefinition::instance()->projectSettings();
  UnitSettings* units = AppSettings::Instance()->GetUnitSettings();
  // As the main window wires the page.
  AppSettingsAdapter appAdapter(page_.getAppControl(), nullptr);
  ProjectSettingsAdapter projectAdapter(page_.getProjectControl(), nullptr);
  struct Case {
    const char* field;
    const char* typed;
    const char* unitSwitch;
    double model;
    const char* saved;  // the element and its text in the project file
  } const cases[] = {
      {"EarHeight", "2.5", "MeasurementUnits", 2.5, "<DefaultEarHeight>2.5</DefaultEarHeight>"},
      {"Temperature", "21.3", "TemperatureUnits", 21.3, "<Temperature>21.3</Temperature>"},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (Case const& c : cases) {
    SCOPED_TRACE(c.field);
    settings->clear();
    units->setMeasurementUnits(UnitSettings::Metric);
    units->setTemperatureUnits(UnitSettings::Celsius);
    showPage();
    auto* edit = page_.getProjectControl()->findProperty(c.field)->getWidget()->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus() && edit->hasSelectedText(); }, testing::kSettleMs));
    QTest::keyClicks(edit, c.typed);

    QTest::mouseClick(page_.getAppControl()->findProperty(c.unitSwitch)->getWidget(), Qt::LeftButton);
    ASSERT_TRUE(units->getMeasurementUnits() == UnitSettings::Imperial ||
                units->getTemperatureUnits() == UnitSettings::Fahrenheit);
    QTest::mouseClick(page_.findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page_.isVisible(); }, testing::kSettleMs));

    const double stored = std::string(c.field) == "EarHeight" ? settings->earHeight() : settings->temperature();
    EXPECT_NEAR(stored, c.model, 1e-12);
    const QString path = folder.filePath(QString(c.field) + ".kv");
    ASSERT_TRUE(ProjectDefinition::instance()->Save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(c.saved));
  }
  units->setMeasurementUnits(UnitSettings::Metric);
  units->setTemperatureUnits(UnitSettings::Celsius);
  settings->clear();
}

TEST_F(SettingsPageTest, ThemeReachesTheFramesAndBothPanels) {
  page_.onAppThemeChanged(UiTypes::Night);
  EXPECT_TRUE(page_.findChild<QFrame*>("appSettingsFrame")->styleSheet().contains("background-color: #000000"));
  EXPECT_TRUE(
      page_.findChild<QFrame*>("projectPreferencesFrame")->styleSheet().contains("background-color: #000000"));
  EXPECT_EQ(page_.getAppControl()->currentTheme(), UiTypes::Night);
  EXPECT_EQ(page_.getProjectControl()->currentTheme(), UiTypes::Night);
  page_.onAppThemeChanged(UiTypes::Day);
  EXPECT_TRUE(page_.findChild<QFrame*>("appSettingsFrame")->styleSheet().contains("background-color: #FFFFFF"));
  EXPECT_EQ(page_.getProjectControl()->currentTheme(), UiTypes::Day);
}

}  // namespace
}  // namespace vornsys

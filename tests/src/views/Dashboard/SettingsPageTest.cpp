// The settings dialog: fixed size, not modal, keys that must not close it, the cursor in
// the Venue field when shown, and the theme reaching its frames and both panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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

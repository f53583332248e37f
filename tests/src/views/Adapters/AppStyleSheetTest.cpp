/*
 * Checks the application style sheet built for each theme against a full copy of its 43 rules in
 * order, one array per theme. joined rebuilds the expected sheet from an array by putting a single
 * space after each rule except those the built sheet runs straight into the next, so a change to
 * any rule, to their order or to the spacing fails the first test. Other tests check the sheet's
 * ends and brace count, that any theme value other than Day gets the night sheet, and that one
 * build does not affect the next.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "src/views/Adapters/AppStyleSheet.h"

namespace vornsys {
namespace {

// The application sheet's rules as they must read, one per entry, in sheet order.
const char* const kDaySheetRules[] = {
    "QWidget { font-size: 12px; }",
    "QMenu::item:selected { background-color: #575757; color: #F8F8F8; }",
    "QPushButton:menu-indicator { image: none; }",
    "QTableWidget:item:selected, QTableWidget:item:focus { background-color: #575757; color: #F8F8F8; }",
    "QWidget { background-color: #F8F8F8; color: #575757; }",
    "QLabel:disabled { color: #aaaaaa; }",
    "QToolTip { background-color: #F8F8F8; color: #242424; font-size: 12px; }",
    "QLineEdit, QPlainTextEdit { border: 0.5px solid #aaaaaa; color: #000000; }",
    "QLineEdit { border: none; border-bottom: 0.5px solid #aaaaaa; color: #000000; selection-background-color: "
    "#575757; selection-color: #F8F8F8; }",
    "QSpinBox { selection-background-color: #575757; selection-color: #F8F8F8; }",
    "QLineEdit:disabled, QPlainTextEdit:disabled { border: none; border-bottom: 0.5px solid #aaaaaa; color: #aaaaaa; "
    "selection-background-color: #aaaaaa; selection-color: #F8F8F8; }",
    "QSplitter { background-color: #FFFFFF; border: none; color: #FFFFFF; height: 4px; width: 4px; }",
    "QSplitter::handle:vertical { background-color: #FFFFFF; border: none; image: "
    "url(:/Resources/Icons/splitter_vert_light.png); margin: 1px; max-width: 25px; width: 25px; }",
    "QSplitter::handle:horizontal { background-color: #FFFFFF; border: none; height: 25px; image: "
    "url(:/Resources/Icons/splitter_horiz_light.png); margin: 1px; max-height: 25px; }",
    "QToolBar { border: 0px; }",
    "QPushButton { background-color: #e0e0e0; border-radius: 12px; color: #000000; }",
    "QPushButton:disabled { background-color: #e0e0e0; border-radius: 12px; color: #cccccc; }",
    "QPushButton:focus { border: none; outline: 1px solid #000000; outline-radius: 10.5px; outline-style: outset; }",
    "QPushButton:pressed { border-style: offset; border-width: 4px; }",
    "QPushButton:hover { background-color: #575757; color: #F8F8F8; }",
    "QMessageBox QPushButton { border-radius: 12px; height: 20px; padding: 1px; width: 80px; }",
    "QDialog QPushButton { border-radius: 12px; height: 20px; padding: 1px; width: 80px; }",
    "QComboBox { background-color: #e0e0e0; border-radius: 8px; color: #000000; }",
    "QComboBox:focus { border: 1px solid #000000; }",
    "QComboBox QAbstractItemView { background-color: #e0e0e0; selection-background-color: #575757; selection-color: "
    "#F8F8F8; }",
    "QComboBox::drop-down { border-left-width: 0px; }",
    "QComboBox::down-arrow { image: url(:/Resources/Icons/ComboBox_DropDown_Arrow.png); }",
    "QScrollBar:vertical { background: #F8F8F8; width: 12px; }",
    "QScrollBar::add-line:vertical { background: #aaaaaa; height: 0px; }",
    "QScrollBar::sub-line:vertical { background: #aaaaaa; height: 0px; }",
    "QScrollBar::add-page:vertical { background: #F8F8F8; }",
    "QScrollBar::sub-page:vertical { background: #F8F8F8; }",
    "QScrollBar::handle:vertical { background: #aaaaaa; border-radius: 4px; margin: 0px 2px 2px 2px; min-height: "
    "10px; width: 8px; }",
    "QScrollBar:horizontal { background: #F8F8F8; border-radius: 4px; height: 12px; }",
    "QScrollBar::add-line:horizontal { background: #aaaaaa; width: 0px; }",
    "QScrollBar::sub-line:horizontal { background: #aaaaaa; width: 0px; }",
    "QScrollBar::add-page:horizontal { background: #F8F8F8; }",
    "QScrollBar::sub-page:horizontal { background: #F8F8F8; }",
    "QScrollBar::handle:horizontal { background: #aaaaaa; border-radius: 4px; height: 6px; margin: 2px 0px 2px 2px; "
    "min-width: 10px; }",
    "QSlider::handle:horizontal { background: #242424; border: 1px solid #242424; border-radius: 3px; color: "
    "#242424; height: 6px; margin: -3px 0; width: 6px; }",
    "QSlider::groove:horizontal { background: #242424; color: #242424; height: 2px; }",
    "QMessageBox QPushButton { padding: 1px; }",
    "QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: #dddddd; }",
};
// The same selectors in the same order as the day rules; only colours and the splitter images
// differ, so entry i of each array is the same rule.
const char* const kNightSheetRules[] = {
    "QWidget { font-size: 12px; }",
    "QMenu::item:selected { background-color: #aaaaaa; color: #000000; }",
    "QPushButton:menu-indicator { image: none; }",
    "QTableWidget:item:selected, QTableWidget:item:focus { background-color: #cccccc; color: #000000; }",
    "QWidget { background-color: #141414; color: #aaaaaa; }",
    "QLabel:disabled { color: #575757; }",
    "QToolTip { background-color: #F8F8F8; color: #242424; font-size: 12px; }",
    "QLineEdit, QPlainTextEdit { border: 0.5px solid #777777; color: #FFFFFF; }",
    "QLineEdit { border: none; border-bottom: 0.5px solid #777777; color: #FFFFFF; selection-background-color: "
    "#aaaaaa; selection-color: #000000; }",
    "QSpinBox { selection-background-color: #aaaaaa; selection-color: #000000; }",
    "QLineEdit:disabled, QPlainTextEdit:disabled { border: none; border-bottom: 0.5px solid #575757; color: #575757; "
    "selection-background-color: #575757; selection-color: #141414; }",
    "QSplitter { background-color: #000000; border: none; color: #000000; height: 4px; width: 4px; }",
    "QSplitter::handle:vertical { background-color: #000000; border: none; image: "
    "url(:/Resources/Icons/splitter_vert_dark.png); margin: 1px; max-width: 25px; width: 25px; }",
    "QSplitter::handle:horizontal { background-color: #000000; border: none; height: 25px; image: "
    "url(:/Resources/Icons/splitter_horiz_dark.png); margin: 1px; max-height: 25px; }",
    "QToolBar { border: 0px; }",
    "QPushButton { background-color: #3b3b3b; border-radius: 12px; color: #F8F8F8; }",
    "QPushButton:disabled { background-color: #3b3b3b; border-radius: 12px; color: #575757; }",
    "QPushButton:focus { border: none; outline: 1px solid #FFFFFF; outline-radius: 10.5px; outline-style: outset; }",
    "QPushButton:pressed { border-style: offset; border-width: 4px; }",
    "QPushButton:hover { background-color: #cccccc; color: #242424; }",
    "QMessageBox QPushButton { border-radius: 12px; height: 20px; padding: 1px; width: 80px; }",
    "QDialog QPushButton { border-radius: 12px; height: 20px; padding: 1px; width: 80px; }",
    "QComboBox { background-color: #3b3b3b; border-radius: 8px; color: #FFFFFF; }",
    "QComboBox:focus { border: 1px solid #FFFFFF; }",
    "QComboBox QAbstractItemView { background-color: #3b3b3b; selection-background-color: #aaaaaa; selection-color: "
    "#000000; }",
    "QComboBox::drop-down { border-left-width: 0px; }",
    "QComboBox::down-arrow { image: url(:/Resources/Icons/ComboBox_DropDown_Arrow.png); }",
    "QScrollBar:vertical { background: #141414; width: 12px; }",
    "QScrollBar::add-line:vertical { background: #575757; height: 0px; }",
    "QScrollBar::sub-line:vertical { background: #575757; height: 0px; }",
    "QScrollBar::add-page:vertical { background: #141414; }",
    "QScrollBar::sub-page:vertical { background: #141414; }",
    "QScrollBar::handle:vertical { background: #575757; border-radius: 4px; margin: 0px 2px 2px 2px; min-height: "
    "10px; width: 8px; }",
    "QScrollBar:horizontal { background: #141414; border-radius: 4px; height: 12px; }",
    "QScrollBar::add-line:horizontal { background: #575757; width: 0px; }",
    "QScrollBar::sub-line:horizontal { background: #575757; width: 0px; }",
    "QScrollBar::add-page:horizontal { background: #141414; }",
    "QScrollBar::sub-page:horizontal { background: #141414; }",
    "QScrollBar::handle:horizontal { background: #575757; border-radius: 4px; height: 6px; margin: 2px 0px 2px 2px; "
    "min-width: 10px; }",
    "QSlider::handle:horizontal { background: #F8F8F8; border: 1px solid #F8F8F8; border-radius: 3px; color: "
    "#F8F8F8; height: 6px; margin: -3px 0; width: 6px; }",
    "QSlider::groove:horizontal { background: #F8F8F8; color: #F8F8F8; height: 2px; }",
    "QMessageBox QPushButton { padding: 1px; }",
    "QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: #000000; }",
};

// Rules 2, 3, 4, 18, 19, 20 and 43 (1-based) run straight into what follows them.
bool blankAfter(int index) {
  // index is 0-based, so index + 1 gives the 1-based rule number used in the list: at index 1
  // (rule 2) it matches 2 and no space follows. Rule 43, the last, is on the list, so the sheet
  // has no trailing space.
  for (int tight : {2, 3, 4, 18, 19, 20, 43}) {
    if (index + 1 == tight) return false;
  }
  return true;
}

// The parameter type fixes the array at exactly 43 rules, so an array with a rule added or dropped
// does not compile against it.
QString joined(const char* const (&rules)[43]) {
  QString sheet;
  for (int i = 0; i < 43; ++i) {
    sheet += QString::fromLatin1(rules[i]);
    // Rules are joined by single spaces only, never newlines.
    if (blankAfter(i)) sheet += QLatin1Char(' ');
  }
  return sheet;
}

TEST(AppStyleSheetTest, DayAndNightSheetsReadRuleForRule) {
  // Both themes are compared as whole strings, so one changed character anywhere fails.
  EXPECT_EQ(BuildAppStyleSheet(UiTypes::Day), joined(kDaySheetRules));
  EXPECT_EQ(BuildAppStyleSheet(UiTypes::Night), joined(kNightSheetRules));
}

TEST(AppStyleSheetTest, DaySheetStartsAndEndsAsSpecified) {
  const QString day = BuildAppStyleSheet(UiTypes::Day);
  EXPECT_TRUE(
      day.startsWith("QWidget { font-size: 12px; } QMenu::item:selected { background-color: #575757; "
                     "color: #F8F8F8; }QPushButton:menu-indicator { image: none; }QTableWidget"));
  EXPECT_TRUE(day.endsWith("QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"] { color: #dddddd; }"));
  // One brace pair per rule, 43 of each, so no value in the sheet contains a brace.
  EXPECT_EQ(day.count(QLatin1Char('{')), 43);
  EXPECT_EQ(day.count(QLatin1Char('}')), 43);
}

TEST(AppStyleSheetTest, EveryThemeOtherThanDayGetsTheNightSheet) {
  const QString night = BuildAppStyleSheet(UiTypes::Night);
  EXPECT_NE(BuildAppStyleSheet(UiTypes::Day), night);
  // -1, 2 and 7 name no theme; all fall back to the night sheet, so the builder tests for Day
  // only.
  for (int value : {-1, 2, 7}) {
    EXPECT_EQ(BuildAppStyleSheet(static_cast<UiTypes::UiTheme>(value)), night) << value;
  }
}

TEST(AppStyleSheetTest, SheetIsBuiltAfreshEachTime) {
  const QString first = BuildAppStyleSheet(UiTypes::Day);
  // A Night build between two Day builds must not change the second, so the result depends only on
  // the theme passed.
  BuildAppStyleSheet(UiTypes::Night);
  EXPECT_EQ(BuildAppStyleSheet(UiTypes::Day), first);
}

}  // namespace
}  // namespace vornsys

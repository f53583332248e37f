/*
 * Builds the application style sheet from one static table of rules; each rule is a selector whose
 * properties carry a day value and a night value. BuildAppStyleSheet walks the rules in table
 * order, picks one value per property for the theme, and hands the selector and property map to
 * AppStyleFormatter, appending each result. Table order is the cascade order of the sheet: when
 * two rules match the same widget with equal specificity, the later one wins. The second QWidget
 * rule therefore adds colours on top of the first rule's font size.
 */
#include "src/views/Adapters/AppStyleSheet.h"

#include <map>
#include <vector>

#include "src/views/GridControl/AppStyleFormatter.h"

namespace vornsys {

namespace {

// One property with its value under each theme. Both values are given even where they are equal,
// so every property appears in both sheets.
struct Declaration {
  const char* property;
  const char* day;
  const char* night;
};

// A selector with its declarations. The rule's position in the table sets its place in the
// cascade, while the separator flag only changes spacing, not what the rule sets.
struct Rule {
  const char* selector;
  std::vector<Declaration> declarations;
  bool blankAfter;  // a few rules run straight into the next one
};

// The table is a function-local static, so it is built once, on the first call, with
// initialisation guarded by the language, and shared by every later call for either theme.
const std::vector<Rule>& rules() {
  // Selectors may repeat: QWidget and QMessageBox QPushButton each appear twice, and the later
  // entry adds to or restates the earlier one through the cascade, so moving entries can change
  // the result.
  static const std::vector<Rule> table{
      {"QWidget", {{"font-size", "12px", "12px"}}, true},
      {"QMenu::item:selected", {{"background-color", "#575757", "#aaaaaa"}, {"color", "#F8F8F8", "#000000"}}, false},
      {"QPushButton:menu-indicator", {{"image", "none", "none"}}, false},
      {"QTableWidget:item:selected, QTableWidget:item:focus",
       {{"background-color", "#575757", "#cccccc"}, {"color", "#F8F8F8", "#000000"}},
       false},
      {"QWidget", {{"background-color", "#F8F8F8", "#141414"}, {"color", "#575757", "#aaaaaa"}}, true},
      {"QLabel:disabled", {{"color", "#aaaaaa", "#575757"}}, true},
      {"QToolTip",
       {{"background-color", "#F8F8F8", "#F8F8F8"}, {"color", "#242424", "#242424"}, {"font-size", "12px", "12px"}},
       true},
      {"QLineEdit, QPlainTextEdit",
       {{"border", "0.5px solid #aaaaaa", "0.5px solid #777777"}, {"color", "#000000", "#FFFFFF"}},
       true},
      {"QLineEdit",
       {{"border", "none", "none"},
        {"border-bottom", "0.5px solid #aaaaaa", "0.5px solid #777777"},
        {"color", "#000000", "#FFFFFF"},
        {"selection-background-color", "#575757", "#aaaaaa"},
        {"selection-color", "#F8F8F8", "#000000"}},
       true},
      {"QSpinBox",
       {{"selection-background-color", "#575757", "#aaaaaa"}, {"selection-color", "#F8F8F8", "#000000"}},
       true},
      // Selected text of a disabled edit: the window background on the disabled selection,
      // readable in both themes.
      {"QLineEdit:disabled, QPlainTextEdit:disabled",
       {{"border", "none", "none"},
        {"border-bottom", "0.5px solid #aaaaaa", "0.5px solid #575757"},
        {"color", "#aaaaaa", "#575757"},
        {"selection-background-color", "#aaaaaa", "#575757"},
        {"selection-color", "#F8F8F8", "#141414"}},
       true},
      {"QSplitter",
       {{"background-color", "#FFFFFF", "#000000"},
        {"border", "none", "none"},
        {"color", "#FFFFFF", "#000000"},
        {"height", "4px", "4px"},
        {"width", "4px", "4px"}},
       true},
      {"QSplitter::handle:vertical",
       {{"background-color", "#FFFFFF", "#000000"},
        {"border", "none", "none"},
        {"image", "url(:/Resources/Icons/splitter_vert_light.png)", "url(:/Resources/Icons/splitter_vert_dark.png)"},
        {"margin", "1px", "1px"},
        {"max-width", "25px", "25px"},
        {"width", "25px", "25px"}},
       true},
      {"QSplitter::handle:horizontal",
       {{"background-color", "#FFFFFF", "#000000"},
        {"border", "none", "none"},
        {"height", "25px", "25px"},
        {"image", "url(:/Resources/Icons/splitter_horiz_light.png)",
         "url(:/Resources/Icons/splitter_horiz_dark.png)"},
        {"margin", "1px", "1px"},
        {"max-height", "25px", "25px"}},
       true},
      {"QToolBar", {{"border", "0px", "0px"}}, true},
      {"QPushButton",
       {{"background-color", "#e0e0e0", "#3b3b3b"},
        {"border-radius", "12px", "12px"},
        {"color", "#000000", "#F8F8F8"}},
       true},
      {"QPushButton:disabled",
       {{"background-color", "#e0e0e0", "#3b3b3b"},
        {"border-radius", "12px", "12px"},
        {"color", "#cccccc", "#575757"}},
       true},
      {"QPushButton:focus",
       {{"border", "none", "none"},
        {"outline", "1px solid #000000", "1px solid #FFFFFF"},
        {"outline-radius", "10.5px", "10.5px"},
        {"outline-style", "outset", "outset"}},
       false},
      {"QPushButton:pressed", {{"border-style", "offset", "offset"}, {"border-width", "4px", "4px"}}, false},
      {"QPushButton:hover", {{"background-color", "#575757", "#cccccc"}, {"color", "#F8F8F8", "#242424"}}, false},
      {"QMessageBox QPushButton",
       {{"border-radius", "12px", "12px"},
        {"height", "20px", "20px"},
        {"padding", "1px", "1px"},
        {"width", "80px", "80px"}},
       true},
      {"QDialog QPushButton",
       {{"border-radius", "12px", "12px"},
        {"height", "20px", "20px"},
        {"padding", "1px", "1px"},
        {"width", "80px", "80px"}},
       true},
      {"QComboBox",
       {{"background-color", "#e0e0e0", "#3b3b3b"}, {"border-radius", "8px", "8px"}, {"color", "#000000", "#FFFFFF"}},
       true},
      {"QComboBox:focus", {{"border", "1px solid #000000", "1px solid #FFFFFF"}}, true},
      {"QComboBox QAbstractItemView",
       {{"background-color", "#e0e0e0", "#3b3b3b"},
        {"selection-background-color", "#575757", "#aaaaaa"},
        {"selection-color", "#F8F8F8", "#000000"}},
       true},
      {"QComboBox::drop-down", {{"border-left-width", "0px", "0px"}}, true},
      {"QComboBox::down-arrow",
       {{"image", "url(:/Resources/Icons/ComboBox_DropDown_Arrow.png)",
         "url(:/Resources/Icons/ComboBox_DropDown_Arrow.png)"}},
       true},
      {"QScrollBar:vertical", {{"background", "#F8F8F8", "#141414"}, {"width", "12px", "12px"}}, true},
      {"QScrollBar::add-line:vertical", {{"background", "#aaaaaa", "#575757"}, {"height", "0px", "0px"}}, true},
      {"QScrollBar::sub-line:vertical", {{"background", "#aaaaaa", "#575757"}, {"height", "0px", "0px"}}, true},
      {"QScrollBar::add-page:vertical", {{"background", "#F8F8F8", "#141414"}}, true},
      {"QScrollBar::sub-page:vertical", {{"background", "#F8F8F8", "#141414"}}, true},
      {"QScrollBar::handle:vertical",
       {{"background", "#aaaaaa", "#575757"},
        {"border-radius", "4px", "4px"},
        {"margin", "0px 2px 2px 2px", "0px 2px 2px 2px"},
        {"min-height", "10px", "10px"},
        {"width", "8px", "8px"}},
       true},
      {"QScrollBar:horizontal",
       {{"background", "#F8F8F8", "#141414"}, {"border-radius", "4px", "4px"}, {"height", "12px", "12px"}},
       true},
      {"QScrollBar::add-line:horizontal", {{"background", "#aaaaaa", "#575757"}, {"width", "0px", "0px"}}, true},
      {"QScrollBar::sub-line:horizontal", {{"background", "#aaaaaa", "#575757"}, {"width", "0px", "0px"}}, true},
      {"QScrollBar::add-page:horizontal", {{"background", "#F8F8F8", "#141414"}}, true},
      {"QScrollBar::sub-page:horizontal", {{"background", "#F8F8F8", "#141414"}}, true},
      {"QScrollBar::handle:horizontal",
       {{"background", "#aaaaaa", "#575757"},
        {"border-radius", "4px", "4px"},
        {"height", "6px", "6px"},
        {"margin", "2px 0px 2px 2px", "2px 0px 2px 2px"},
        {"min-width", "10px", "10px"}},
       true},
      {"QSlider::handle:horizontal",
       {{"background", "#242424", "#F8F8F8"},
        {"border", "1px solid #242424", "1px solid #F8F8F8"},
        {"border-radius", "3px", "3px"},
        {"color", "#242424", "#F8F8F8"},
        {"height", "6px", "6px"},
        {"margin", "-3px 0", "-3px 0"},
        {"width", "6px", "6px"}},
       true},
      {"QSlider::groove:horizontal",
       {{"background", "#242424", "#F8F8F8"}, {"color", "#242424", "#F8F8F8"}, {"height", "2px", "2px"}},
       true},
      {"QMessageBox QPushButton", {{"padding", "1px", "1px"}}, true},
      {"QFrame[frameShape=\"4\"], QFrame[frameShape=\"5\"]", {{"color", "#dddddd", "#000000"}}, false},
  };
  return table;
}

}  // namespace

// Example: for Night the QLabel:disabled rule yields color #575757, and for Day it yields #aaaaaa;
// any theme value other than Day takes the night column.
QString BuildAppStyleSheet(UiTypes::UiTheme theme) {
  const bool day = theme == UiTypes::Day;
  QString sheet;
  for (const Rule& rule : rules()) {
    // A fresh map for each rule, keyed by property name, so declarations come out sorted by name
    // whatever their table order, and a name listed twice within one rule keeps only its last
    // value.
    std::map<QString, QString> properties;
    for (const Declaration& declaration : rule.declarations) {
      // fromLatin1 fits the table, whose selectors and values are plain ASCII text.
      properties[QString::fromLatin1(declaration.property)] =
          QString::fromLatin1(day ? declaration.day : declaration.night);
    }
    // Each rule's text is appended in table order; reordering entries changes which rule wins when
    // two of them match the same widget.
    sheet += AppStyleFormatter::create(QString::fromLatin1(rule.selector), properties);
    // A rule without the flag is followed directly by the next rule's text, with no space between
    // them.
    if (rule.blankAfter) sheet += QLatin1Char(' ');
  }
  // The sheet is returned whole and applied by the caller, so a change to the table takes effect
  // only when the sheet is rebuilt and set again.
  return sheet;
}

}  // namespace vornsys

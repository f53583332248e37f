/*
 * Checks that AppStyleFormatter::create renders a selector and a map of properties as one
 * style-sheet rule: each declaration as name, colon, value and semicolon, sorted by name, inside
 * braces after the selector, or bare when the selector is empty.
 */
#include <gtest/gtest.h>

#include "src/views/GridControl/AppStyleFormatter.h"

namespace vornsys {
namespace {

TEST(AppStyleFormatterTest, RulesReadAsSelectorAndSortedDeclarations) {
  struct Case {
    QString selector;
    std::map<QString, QString> properties;
    QString rule;
  };
  // Edge cases: a selector with no properties still yields its braces with one space between them,
  // and nothing at all gives an empty string.
  const Case cases[] = {
      {"QToolBar", {{"border", "0px"}}, "QToolBar { border: 0px; }"},
      {"", {{"color", "#000000"}, {"border", "none"}}, "border: none; color: #000000;"},
      {"QToolBar", {}, "QToolBar { }"},
      {"", {}, ""},
      {"QMessageBox QPushButton",
       {{"color", "#242424"},
        {"border-radius", "3px"},
        {"border-bottom", "1px"},
        {"border", "none"},
        {"background-color", "#F8F8F8"}},
       "QMessageBox QPushButton { background-color: #F8F8F8; border: none; border-bottom: 1px; "
       "border-radius: 3px; color: #242424; }"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppStyleFormatter::create(c.selector, c.properties), c.rule) << c.rule.toStdString();
  }
}

TEST(AppStyleFormatterTest, DeclarationOrderIsByCodeUnitWithCapitalsFirst) {
  // QString's order compares UTF-16 code units: capitals before small letters.
  EXPECT_EQ(AppStyleFormatter::create("", {{"b", "1"}, {"B", "2"}, {"a", "3"}}), "B: 2; a: 3; b: 1;");
}

}  // namespace
}  // namespace vornsys

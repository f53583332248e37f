/*
 * Backs the four UiTypes text conversions with function-local static tables, which are built once
 * on first call and passed to the generic EnumTextTable lookups.
 */
#include "src/data/Settings/UiTypes.h"

#include "src/data/Settings/EnumTextTable.h"

namespace vornsys {
namespace UiTypes {

namespace {

const EnumTextTable<ToolbarPosition>& toolbarPositionTexts() {
  // Each value has exactly one text, so lookup order does not matter; reading ignores case, so
  // "right" parses to Right.
  static const EnumTextTable<ToolbarPosition> table{{Right, QStringLiteral("Right")}, {Top, QStringLiteral("Top")}};
  return table;
}

const EnumTextTable<UiTheme>& themeTexts() {
  static const EnumTextTable<UiTheme> table{{Night, QStringLiteral("Night")}, {Day, QStringLiteral("Day")}};
  return table;
}

}  // namespace

// A value outside the table, such as one cast from 5, gives an empty text.
QString toolbarPositionToString(ToolbarPosition position) { return EnumToText(toolbarPositionTexts(), position); }

bool toolbarPositionFromString(const QString& text, ToolbarPosition* position) {
  return EnumFromText(toolbarPositionTexts(), text, position);
}

QString themeToString(UiTheme theme) { return EnumToText(themeTexts(), theme); }

bool themeFromString(const QString& text, UiTheme* theme) { return EnumFromText(themeTexts(), text, theme); }

}  // namespace UiTypes
}  // namespace vornsys

#pragma once

#include <QObject>
#include <QString>

namespace vornsys {
namespace UiTypes {
Q_NAMESPACE

// Colour theme. Users test for exactly Day and treat every other value as Night, so the
// underlying type is fixed: a stray value read from elsewhere stays representable.
enum UiTheme : int { Night = 0, Day = 1 };
Q_ENUM_NS(UiTheme)

// Where the views' tool bars sit.
enum ToolbarPosition : int { Top = 0, Right = 1 };
Q_ENUM_NS(ToolbarPosition)

// Texts under which the settings file stores the two enumerations ("Top"/"Right",
// "Night"/"Day"). ToString gives an empty text for a value without one; FromString
// compares without regard to case and leaves the output alone when nothing matches.
QString toolbarPositionToString(ToolbarPosition position);
bool toolbarPositionFromString(const QString& text, ToolbarPosition* position);
QString themeToString(UiTheme theme);
bool themeFromString(const QString& text, UiTheme* theme);

}  // namespace UiTypes
}  // namespace vornsys

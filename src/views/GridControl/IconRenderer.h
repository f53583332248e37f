#pragma once

#include <QIcon>
#include <map>

#include "src/data/Settings/UiTypes.h"
#include "src/views/GridControl/IAppThemeListener.h"

class QAbstractButton;

namespace vornsys {

// The themed picture set behind an icon-only button: one QIcon per theme, filled from the
// resources one picture at a time, and the theme the owning button was last told. A plain
// copyable value: a button keeps its own copy of the set its creator filled.
class IconRenderer : public IAppThemeListener {
 public:
  // Picture families; each is named after its resource stem.
  enum IconType : int {
    AddSurface = 0,
    DuplicateSurface = 1,
    AddSpeaker = 2,
    DuplicateSpeaker = 3,
    Undo = 4,
    Redo = 5,
    RemoveEntity = 6,
    LinkViews = 7,
    ZoomToFit = 8,
    ColorPicker = 9,
    TransparentEntity = 10,
    VisibleEntity = 11,
    MuteSpeaker = 12,
    LockEntity = 13,
    Hamburger = 14,
  };

  IconRenderer();

  // Adds ":/Resources/Icons/<Stem>_<Light|Dark>_<Mode>_<On|Off>.png" to the icon of the
  // theme. A missing or unreadable picture is a programming error: it is logged and
  // thrown as std::logic_error, and the renderer is left unchanged.
  void addFile(IconType type, UiTypes::UiTheme const& theme, QIcon::Mode mode, QIcon::State state);

  // Shows the current theme's picture for mode and state on the button and makes the
  // button exactly as large as that theme's Normal/Off picture. Does nothing for a null
  // button or when the current theme has no pictures.
  void drawIcon(QAbstractButton* button, QIcon::Mode mode, QIcon::State state);

  // True when pictures of both themes were added.
  bool hasDefinitions() const;

  // Keeps the theme for the next drawIcon; the owning button redraws itself.
  void onAppThemeChanged(UiTypes::UiTheme const& theme) override;

 private:
  std::map<UiTypes::UiTheme, QIcon> icons_;
  UiTypes::UiTheme currentTheme_ = UiTypes::Day;
};

}  // namespace vornsys

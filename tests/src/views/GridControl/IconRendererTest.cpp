/*
 * Exercises IconRenderer, which addFile fills with resource pictures named after type, theme, mode
 * and state, and which drawIcon applies to a button. A missing picture throws std::logic_error
 * naming its path, and a failed add leaves nothing behind. hasDefinitions needs pictures in both
 * themes. drawIcon fixes the button to the size of the Normal Off picture of the current theme,
 * and leaves the button alone when that theme has nothing to draw. Each mode's picture is shown
 * unaltered, and a copied renderer is independent of the one it came from.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <stdexcept>
#include <string>

#include "src/views/GridControl/IconRenderer.h"
#include "tests/src/views/GridControl/PaintedPixels.h"

namespace vornsys {
namespace {

// Returns the exception text, or "no exception", so that EXPECT_EQ prints whichever came back when
// the two differ.
std::string addFileError(IconRenderer& renderer, IconRenderer::IconType type, UiTypes::UiTheme theme,
                         QIcon::Mode mode, QIcon::State state) {
  try {
    renderer.addFile(type, theme, mode, state);
  } catch (const std::logic_error& error) {
    return error.what();
  }
  return "no exception";
}

using testing::Painted;

TEST(IconRendererTest, MissingPictureThrowsWithItsPath) {
  IconRenderer renderer;
  // The Night theme becomes "Dark" in the path, and Day becomes "Light".
  EXPECT_EQ(addFileError(renderer, IconRenderer::AddSurface, UiTypes::Night, QIcon::Normal, QIcon::On),
            ":/Resources/Icons/AddSurface_Dark_Normal_On.png Icon filename specified was not found");
  // A value outside the name tables leaves its piece out of the path.
  EXPECT_EQ(addFileError(renderer, static_cast<IconRenderer::IconType>(99), UiTypes::Day, QIcon::Normal, QIcon::Off),
            ":/Resources/Icons/Light_Normal_Off.png Icon filename specified was not found");
  // A theme value of 5 is outside the table, so the path goes straight from "Undo" to the mode.
  EXPECT_EQ(addFileError(renderer, IconRenderer::Undo, static_cast<UiTypes::UiTheme>(5), QIcon::Normal, QIcon::Off),
            ":/Resources/Icons/Undo_Normal_Off.png Icon filename specified was not found");
  // None of the three failed adds left a definition.
  EXPECT_FALSE(renderer.hasDefinitions());
}

TEST(IconRendererTest, DefinitionsNeedBothThemes) {
  IconRenderer renderer;
  EXPECT_FALSE(renderer.hasDefinitions());
  renderer.addFile(IconRenderer::LockEntity, UiTypes::Day, QIcon::Selected, QIcon::On);
  renderer.addFile(IconRenderer::LockEntity, UiTypes::Day, QIcon::Normal, QIcon::Off);
  // Two pictures in Day alone are not enough.
  EXPECT_FALSE(renderer.hasDefinitions());
  renderer.addFile(IconRenderer::LockEntity, UiTypes::Night, QIcon::Normal, QIcon::Off);
  EXPECT_TRUE(renderer.hasDefinitions());
}

TEST(IconRendererTest, ButtonTakesTheNormalOffSizeOfTheCurrentTheme) {
  IconRenderer renderer;
  for (UiTypes::UiTheme theme : {UiTypes::Day, UiTypes::Night}) {
    renderer.addFile(IconRenderer::LockEntity, theme, QIcon::Normal, QIcon::Off);
    renderer.addFile(IconRenderer::LockEntity, theme, QIcon::Normal, QIcon::On);
  }
  QPushButton button;
  renderer.drawIcon(&button, QIcon::Normal, QIcon::On);
  // The Normal On picture is lower, yet the button takes the Day Off size of 18x22.
  EXPECT_EQ(button.size(), QSize(18, 22));  // the Day Off picture, not the lower On one
  EXPECT_EQ(button.iconSize(), QSize(18, 22));
  renderer.onAppThemeChanged(UiTypes::Night);
  renderer.drawIcon(&button, QIcon::Normal, QIcon::Off);
  EXPECT_EQ(button.size(), QSize(18, 23));
  // Equal minimum and maximum sizes mean the button is fixed at its picture size and cannot be
  // stretched by a layout.
  EXPECT_EQ(button.minimumSize(), button.maximumSize());
}

TEST(IconRendererTest, VisibleOnButtonIsAsLargeAsTheOffPicture) {
  IconRenderer renderer;
  renderer.addFile(IconRenderer::VisibleEntity, UiTypes::Day, QIcon::Normal, QIcon::Off);
  renderer.addFile(IconRenderer::VisibleEntity, UiTypes::Day, QIcon::Normal, QIcon::On);
  QPushButton button;
  renderer.drawIcon(&button, QIcon::Normal, QIcon::On);
  EXPECT_EQ(button.size(), QSize(21, 18));
}

TEST(IconRendererTest, NothingToDrawLeavesTheButtonAlone) {
  IconRenderer renderer;
  // A null button is tolerated, with nothing drawn.
  renderer.drawIcon(nullptr, QIcon::Normal, QIcon::Off);
  renderer.addFile(IconRenderer::Undo, UiTypes::Day, QIcon::Normal, QIcon::Off);
  // The only picture is in Day while the theme is Night, so drawIcon neither resizes the button
  // from its 50x40 nor sets an icon.
  renderer.onAppThemeChanged(UiTypes::Night);
  QPushButton button;
  button.resize(50, 40);
  renderer.drawIcon(&button, QIcon::Normal, QIcon::Off);
  EXPECT_EQ(button.size(), QSize(50, 40));
  EXPECT_TRUE(button.icon().isNull());
}

// Each mode has its own drawn picture: the button must show it as drawn, also while it is
// disabled, and not a greyed or tinted variant of it.
TEST(IconRendererTest, ButtonShowsTheModesOwnPictureUnaltered) {
  IconRenderer renderer;
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
    renderer.addFile(IconRenderer::MuteSpeaker, UiTypes::Day, mode, QIcon::Off);
  }
  const struct {
    QIcon::Mode mode;
    const char* file;
  } cases[] = {{QIcon::Disabled, ":/Resources/Icons/MuteSpeaker_Light_Disabled_Off.png"},
               {QIcon::Selected, ":/Resources/Icons/MuteSpeaker_Light_Selected_Off.png"}};
  for (const auto& c : cases) {
    QPushButton button;
    // A disabled button paints its Disabled pixmap. Asking for that mode below would reveal any
    // greying Qt added on top of the drawn picture.
    button.setEnabled(c.mode != QIcon::Disabled);
    renderer.drawIcon(&button, c.mode, QIcon::Off);
    const QImage shown =
        button.icon().pixmap(QSize(21, 21), button.isEnabled() ? QIcon::Normal : QIcon::Disabled).toImage();
    // Compared as painted (premultiplied): the straight form would depend on the CPU.
    EXPECT_EQ(Painted(shown), Painted(QImage(c.file))) << c.file;
  }
}

TEST(IconRendererTest, CopiesAreIndependentValues) {
  IconRenderer original;
  original.addFile(IconRenderer::Hamburger, UiTypes::Day, QIcon::Normal, QIcon::Off);
  IconRenderer copy = original;
  // Only the copy gains the Night picture, which shows that the two renderers share no
  // definitions.
  copy.addFile(IconRenderer::Hamburger, UiTypes::Night, QIcon::Normal, QIcon::Off);
  EXPECT_TRUE(copy.hasDefinitions());
  EXPECT_FALSE(original.hasDefinitions());
  QPushButton button;
  copy.drawIcon(&button, QIcon::Normal, QIcon::Off);
  // The theme is still Day, so the button takes the size of the Hamburger Day Normal Off picture.
  EXPECT_EQ(button.size(), QSize(24, 16));
}

}  // namespace
}  // namespace vornsys

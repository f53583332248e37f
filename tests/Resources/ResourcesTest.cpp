/*
 * Checks that the pictures, icon, licence and fonts compiled into the Qt resource system load from
 * their ':/' paths. Two helpers build the list of expected picture paths with pixel sizes.
 * themedIcons expands a table of icon families across themes, modes and On/Off states, and
 * otherPictures lists cursors, splitter grips and themed buttons. The first test loads every entry
 * and checks its size and alpha channel. The other tests check the splitter grips' pixels, the
 * application pictures and licence, and the font family names.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <vector>

#include "Resources/InitResources.h"

namespace vornsys {
namespace {

// One expected resource: its path and the pixel size the loaded image must have.
struct Picture {
  QString path;
  QSize size;
};

// Every themed icon by family: its modes, and the size of each On/Off form per theme.
std::vector<Picture> themedIcons() {
  // One On/Off state of an icon, with separate sizes for the Light and Dark themes, since a few
  // families differ between them (LinkViews is 23 wide in Light and 22 in Dark).
  struct Form {
    const char* state;
    QSize light, dark;
  };
  // selected adds a fourth mode, Selected, to the three modes every family gets.
  struct Family {
    const char* stem;
    bool selected;
    std::vector<Form> forms;
  };
  // Shorthand for a state whose size is the same in both themes.
  auto both = [](const char* state, int w, int h) { return Form{state, QSize(w, h), QSize(w, h)}; };
  const Family families[] = {
      {"AddSurface", false, {both("Off", 20, 20)}},
      {"DuplicateSurface", false, {both("Off", 24, 24)}},
      {"AddSpeaker", false, {both("Off", 17, 22)}},
      {"DuplicateSpeaker", false, {both("Off", 19, 24)}},
      {"Undo", false, {both("Off", 19, 18)}},
      {"Redo", false, {both("Off", 20, 18)}},
      {"RemoveEntity", false, {both("Off", 18, 20)}},
      {"LinkViews", false, {Form{"Off", QSize(23, 18), QSize(22, 18)}, Form{"On", QSize(23, 10), QSize(22, 10)}}},
      {"ZoomToFit", false, {both("Off", 20, 18)}},
      {"ColorPicker", true, {both("Off", 24, 24)}},
      {"TransparentEntity", true, {both("Off", 20, 20), both("On", 20, 20)}},
      {"VisibleEntity", true, {both("Off", 21, 18), both("On", 21, 15)}},
      {"MuteSpeaker", true, {both("Off", 21, 21), both("On", 21, 21)}},
      {"LockEntity", true, {Form{"Off", QSize(18, 22), QSize(18, 23)}, both("On", 18, 21)}},
      {"Hamburger", false, {both("Off", 24, 16)}},
  };
  std::vector<Picture> pictures;
  for (const Family& family : families) {
    // Rebuilt for each family so that Selected is appended only for the families that ask for it.
    QStringList modes{"Normal", "Disabled", "Active"};
    if (family.selected) modes << "Selected";
    for (const char* theme : {"Light", "Dark"}) {
      for (const QString& mode : modes) {
        for (const Form& form : family.forms) {
          // The path is stem_theme_mode_state. For example, LinkViews in the Dark theme, Active
          // mode and On state gives ':/Resources/Icons/LinkViews_Dark_Active_On.png', expected at
          // 22x10.
          pictures.push_back({QString(":/Resources/Icons/%1_%2_%3_%4.png").arg(family.stem, theme, mode, form.state),
                              QString(theme) == "Light" ? form.light : form.dark});
        }
      }
    }
  }
  return pictures;
}

std::vector<Picture> otherPictures() {
  std::vector<Picture> pictures{
      {":/Resources/Cursors/size_ver_mac.png", QSize(32, 32)},
      {":/Resources/Cursors/size_hor_mac.png", QSize(32, 32)},
      {":/Resources/Cursors/size_bdiag_mac.png", QSize(32, 32)},
      {":/Resources/Cursors/size_fdiag_mac.png", QSize(32, 32)},
      {":/Resources/Cursors/rotate_mac.png", QSize(32, 36)},
      {":/Resources/Icons/lock_cursor_mac.png", QSize(16, 20)},
      {":/Resources/Icons/splitter_vert_light.png", QSize(32, 4)},
      {":/Resources/Icons/splitter_vert_dark.png", QSize(32, 4)},
      {":/Resources/Icons/splitter_horiz_light.png", QSize(4, 32)},
      {":/Resources/Icons/splitter_horiz_dark.png", QSize(4, 32)},
      {":/Resources/Icons/ComboBox_DropDown_Arrow.png", QSize(7, 5)},
  };
  // Each of the two buttons gets one picture per theme and look, 2 x 2 x 2 = 8 entries on top of
  // the 11 fixed ones.
  for (const char* theme : {"Light", "Dark"}) {
    for (const char* look : {"Hover", "Active"}) {
      pictures.push_back({QString(":/Resources/Buttons/OpenFile_%1_%2_On.png").arg(theme, look), QSize(32, 26)});
      pictures.push_back({QString(":/Resources/Buttons/RecentFile_%1_%2_On.png").arg(theme, look), QSize(26, 32)});
    }
  }
  return pictures;
}

TEST(ResourcesTest, EveryNamedPictureLoadsAtItsSize) {
  InitResources();
  std::vector<Picture> pictures = themedIcons();
  // Checked before the others are appended. The nine one-form families give 9x3x2 = 54, LinkViews
  // 2x3x2 = 12, ColorPicker 1x4x2 = 8 and the four two-form selectable families 4x2x4x2 = 64,
  // which is 138 in all. Adding or removing a row in the table changes this count.
  EXPECT_EQ(pictures.size(), 138u);
  const std::vector<Picture> others = otherPictures();
  pictures.insert(pictures.end(), others.begin(), others.end());
  for (const Picture& picture : pictures) {
    const QImage image(picture.path);
    // ASSERT ends the test at the first missing picture, so the size and alpha checks never run on
    // a null image.
    ASSERT_FALSE(image.isNull()) << picture.path.toStdString();
    EXPECT_EQ(image.size(), picture.size) << picture.path.toStdString();
    EXPECT_TRUE(image.hasAlphaChannel()) << picture.path.toStdString();
  }
}

TEST(ResourcesTest, SplitterGripsAreTwoGreyLinesBetweenClearOnes) {
  for (const char* path :
       {":/Resources/Icons/splitter_vert_light.png", ":/Resources/Icons/splitter_vert_dark.png",
        ":/Resources/Icons/splitter_horiz_light.png", ":/Resources/Icons/splitter_horiz_dark.png"}) {
    QImage image(path);
    // The horizontal grips are 4 wide by 32 high. Turning them by 90 degrees lets one set of row
    // checks cover both orientations.
    if (image.width() == 4) image = image.transformed(QTransform().rotate(90));
    ASSERT_EQ(image.size(), QSize(32, 4)) << path;
    // Every column must be fully clear in rows 0 and 3 and exactly #777777 in rows 1 and 2.
    for (int x = 0; x < 32; ++x) {
      EXPECT_EQ(qAlpha(image.pixel(x, 0)), 0) << path;
      EXPECT_EQ(image.pixelColor(x, 1), QColor("#777777")) << path;
      EXPECT_EQ(image.pixelColor(x, 2), QColor("#777777")) << path;
      EXPECT_EQ(qAlpha(image.pixel(x, 3)), 0) << path;
    }
  }
}

TEST(ResourcesTest, ApplicationPicturesAndLicenceTermsArePresent) {
  EXPECT_FALSE(QPixmap(":/Resources/Graphics/splash.png").isNull());
  EXPECT_FALSE(QPixmap(":/Resources/Icons/Kestova.png").isNull());
  EXPECT_FALSE(QIcon(":/Resources/Icons/Kestova.ico").availableSizes().isEmpty());
  QFile licence(":/Resources/Licenses/EULA.pdf");
  ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
  // A PDF begins with the '%PDF-' header, so this checks that the bytes really are a PDF, not just
  // that the resource exists.
  EXPECT_TRUE(licence.readAll().startsWith("%PDF-"));
}

TEST(ResourcesTest, FontFilesCarryTheInterfaceFamilies) {
  const int book = QFontDatabase::addApplicationFont(":/Resources/Fonts/Gotham-Book.otf");
  const int bold = QFontDatabase::addApplicationFont(":/Resources/Fonts/Gotham-Bold.otf");
  // addApplicationFont returns -1 when a font cannot be loaded, so a negative id means the file is
  // missing or unreadable.
  ASSERT_GE(book, 0);
  ASSERT_GE(bold, 0);
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(book), QStringList{"Gotham"});
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(bold), QStringList{"Gotham Bold"});
  QFontDatabase database;
  // The bold file must register a bold style under its own family, while the Book style of the
  // base family must not be bold.
  EXPECT_TRUE(database.bold("Gotham Bold", "Bold"));
  EXPECT_FALSE(database.bold("Gotham", "Book"));
}

}  // namespace
}  // namespace vornsys

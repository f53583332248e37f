// The start page's tiles: names and ages of recent projects, and one activation per
// press or key, however the user presses.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include "src/views/Dashboard/OpenFileButton.h"
#include "tests/src/views/GridControl/WidgetTestHost.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys {
namespace {

// A real file in a fresh folder; its content does not matter to the tile.
QString MakeFile(const QString& name) {
  const QString path = QString::fromStdString(testing::MakeTemporaryFolder("tiles")) + "/" + name;
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("<Project/>");
  return path;
}

// Counts the tile's activations.
struct Activations {
  explicit Activations(OpenFileButton& tile) {
    QObject::connect(&tile, &OpenFileButton::onOpenFileButtonClicked,
                     [this](OpenFileButton::ButtonType const& type, QFileInfo const& file) {
                       types.push_back(type);
                       files.push_back(file.absoluteFilePath());
                     });
  }
  std::vector<OpenFileButton::ButtonType> types;
  QStringList files;
};

TEST(OpenFileButtonTest, AgeTexts) {
  const struct {
    int days;
    const char* text;
  } cases[] = {{0, "today"},        {1, "yesterday"},     {6, "6 days ago"},      {7, "1 week ago"},
               {13, "1 week ago"},  {14, "2 weeks ago"},  {29, "4 weeks ago"},    {30, "1 month ago"},
               {59, "1 month ago"}, {60, "2 months ago"}, {400, "13 months ago"}, {-3, "-3 days ago"}};
  for (const auto& c : cases) EXPECT_EQ(OpenFileButton::formatTime(c.days), c.text) << c.days;
}

TEST(OpenFileButtonTest, NamesAreCutAfterTwelveCharactersAndAtTheFirstDot) {
  const struct {
    const char* file;
    const char* shown;
  } cases[] = {{"abcdefghijk.kv", "abcdefghijk"},          // 11 characters: whole
               {"abcdefghijkl.kv", "abcdefghijkl..."},     // 12: cut all the same
               {"abcdefghijklmno.kv", "abcdefghijkl..."},  // 15
               {"hall.v2.kv", "hall"}};                    // two dots: up to the first
  for (const auto& c : cases) {
    OpenFileButton tile;
    tile.setButtonType(OpenFileButton::RecentFile);
    const QString path = MakeFile(c.file);
    tile.setRecentFile(QFileInfo(path));
    EXPECT_EQ(tile.recentFileLabelText(), c.shown) << c.file;
    EXPECT_EQ(tile.timeLabelText(), "today") << c.file;
    EXPECT_EQ(tile.toolTip(), QString("Opens ") + c.file);
    EXPECT_TRUE(tile.isEnabled());
    EXPECT_EQ(tile.focusPolicy(), Qt::TabFocus);
    // Shown in capitals by the label's font, not by changing the name.
    EXPECT_EQ(tile.findChild<QLabel*>("recentFileLabel")->font().capitalization(), QFont::AllUppercase);
  }

  // A name that begins with a dot has no base name: the tile stays empty although the
  // file exists.
  OpenFileButton hidden;
  hidden.setButtonType(OpenFileButton::RecentFile);
  hidden.setRecentFile(QFileInfo(MakeFile(".hidden.kv")));
  EXPECT_EQ(hidden.recentFileLabelText(), "");
  EXPECT_EQ(hidden.timeLabelText(), "");
  EXPECT_FALSE(hidden.isEnabled());
  EXPECT_EQ(hidden.focusPolicy(), Qt::NoFocus);
}

TEST(OpenFileButtonTest, AgeCountsCalendarDaysSinceTheLastSave) {
  OpenFileButton tile;
  tile.setButtonType(OpenFileButton::RecentFile);
  const QString path = MakeFile("older.kv");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-15), QFileDevice::FileModificationTime));
  file.close();
  tile.setRecentFile(QFileInfo(path));
  EXPECT_EQ(tile.timeLabelText(), "2 weeks ago");
}

TEST(OpenFileButtonTest, TheOpenTileIgnoresRecentFiles) {
  OpenFileButton tile;
  EXPECT_EQ(tile.buttonType(), OpenFileButton::Open);
  tile.setRecentFile(QFileInfo(MakeFile("ignored.kv")));
  EXPECT_EQ(tile.recentFileLabelText(), "OPEN");
  EXPECT_EQ(tile.timeLabelText(), "saved");
  EXPECT_TRUE(tile.isEnabled());
}

class OpenFileButtonActivationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = MakeFile("venue.kv");
    tile_ = new OpenFileButton();
    tile_->setButtonType(OpenFileButton::RecentFile);
    tile_->setRecentFile(QFileInfo(path_));
    host_.add(tile_);
    ASSERT_TRUE(host_.show());
  }
  void TearDown() override { delete tile_; }

  // No second activation follows later: the 50 ms click is long past after 200 ms.
  void expectNoLateActivation(const Activations& seen) {
    QTest::qWait(200);
    EXPECT_EQ(seen.files.size(), 1);
  }

  testing::WidgetTestHost host_;
  OpenFileButton* tile_ = nullptr;
  QString path_;
};

// A user's double click reaches the tile as a press and then a double-click event (QTest's
// double click sends the second alone); each used to queue its own click, so the project
// was loaded twice, or two open dialogs appeared.
TEST_F(OpenFileButtonActivationTest, DoubleClickActivatesOnce) {
  const struct {
    const char* name;
    bool pressFirst;
  } cases[] = {{"press, then double click", true}, {"double click alone", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Activations seen(*tile_);
    if (c.pressFirst) QTest::mouseClick(tile_, Qt::LeftButton);
    QTest::mouseDClick(tile_, Qt::LeftButton);
    EXPECT_EQ(tile_->size(), QSize(145, 135));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.files.isEmpty(); }, testing::kSettleMs));
    EXPECT_EQ(seen.files.size(), 1);
    EXPECT_EQ(seen.files[0], QFileInfo(path_).absoluteFilePath());
    EXPECT_EQ(seen.types[0], OpenFileButton::RecentFile);
    expectNoLateActivation(seen);
    QObject::disconnect(tile_, &OpenFileButton::onOpenFileButtonClicked, nullptr, nullptr);
  }
}

TEST_F(OpenFileButtonActivationTest, SpaceShrinksTheTileAndActivatesOnce) {
  tile_->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(tile_->hasFocus());
  Activations seen(*tile_);
  QTest::keyClick(tile_, Qt::Key_Space);
  EXPECT_EQ(tile_->size(), QSize(145, 135));
  EXPECT_TRUE(seen.files.isEmpty());  // the click follows 50 ms later
  ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.files.isEmpty(); }, testing::kSettleMs));
  EXPECT_EQ(seen.files.size(), 1);
  expectNoLateActivation(seen);

  // The next restyle gives back the full size.
  host_.park();
  EXPECT_EQ(tile_->size(), QSize(150, 140));
}

TEST_F(OpenFileButtonActivationTest, AnEmptiedTileTakesNoPressesAndNoFocus) {
  tile_->setRecentFile(QFileInfo());
  Activations seen(*tile_);
  QTest::mouseClick(tile_, Qt::LeftButton);
  tile_->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(tile_->hasFocus());
  QTest::qWait(200);
  EXPECT_TRUE(seen.files.isEmpty());
}

}  // namespace
}  // namespace vornsys

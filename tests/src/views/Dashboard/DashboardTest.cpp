// The start page: recent projects on the tiles, the paths it hands to the main window,
// and the cursor in the Venue field once it is shown.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "src/views/Dashboard/Dashboard.h"
#include "src/views/Dashboard/OpenFileButton.h"
#include "src/views/Dashboard/ProjectPreferencesControl.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys {
namespace {

// Writes count project files, project0.kv upwards, into a fresh temporary folder and returns their
// paths in creation order.
QStringList MakeProjects(int count) {
  const QString folder = QString::fromStdString(testing::MakeTemporaryFolder("recent"));
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    const QString path = folder + QString("/project%1.kv").arg(i);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("<Project/>");
    paths << path;
  }
  return paths;
}

class DashboardTest : public ::testing::Test {
 protected:
  // findChild returns null when no child has that name.
  OpenFileButton* tile(const char* name) { return page_.findChild<OpenFileButton*>(name); }
  // The names shown on recDoc1Button to recDoc4Button; empty for an empty tile.
  QStringList recentNames() {
    QStringList names;
    for (const char* name : {"recDoc1Button", "recDoc2Button", "recDoc3Button", "recDoc4Button"}) {
      names << tile(name)->recentFileLabelText();
    }
    return names;
  }

  Dashboard page_{nullptr};
};

// The tiles show base names without the extension, taken from the front of the list: six files
// fill all four tiles, and two files leave the last two tiles empty.
TEST_F(DashboardTest, RecentListsFillTheFourTilesNewestFirst) {
  const struct {
    int files;
    QStringList shown;
  } cases[] = {{0, {"", "", "", ""}},
               {2, {"project0", "project1", "", ""}},
               {6, {"project0", "project1", "project2", "project3"}}};
  for (const auto& c : cases) {
    page_.setRecentFileList(MakeProjects(c.files));
    EXPECT_EQ(recentNames(), c.shown) << c.files;
    for (int i = 0; i < 4; ++i) {
      OpenFileButton* recent = tile(QString("recDoc%1Button").arg(i + 1).toUtf8().constData());
      // A tile is enabled only when it has a file: with 2 files, tiles 0 and 1 are enabled and
      // tiles 2 and 3 are not.
      EXPECT_EQ(recent->isEnabled(), i < c.files) << c.files << " tile " << i;
    }
    // Whatever the recent list holds, the open tile keeps its OPEN label and stays enabled.
    EXPECT_EQ(tile("openDocButton")->recentFileLabelText(), "OPEN");
    EXPECT_TRUE(tile("openDocButton")->isEnabled());
  }
}

TEST_F(DashboardTest, TilesHandTheMainWindowAnAbsolutePathOrNothing) {
  const QStringList projects = MakeProjects(1);
  page_.setRecentFileList(projects);
  QStringList opened;
  QObject::connect(&page_, &Dashboard::onOpenFileClicked, [&](const QString& path) { opened << path; });
  // Clicking the inner proxyButton stands for the user's press on the tile.
  tile("recDoc1Button")->findChild<MyPropertyButton*>("proxyButton")->click();
  tile("openDocButton")->findChild<MyPropertyButton*>("proxyButton")->click();
  // The recent tile hands over its file's absolute path, and the open tile an empty string.
  EXPECT_EQ(opened, (QStringList{QFileInfo(projects[0]).absoluteFilePath(), QString()}));

  QSignalSpy proceed(&page_, &Dashboard::onContinueButtonClicked);
  // The continue button has its own signal, sent once per click.
  page_.findChild<MyPropertyButton*>("continueButton")->click();
  EXPECT_EQ(proceed.count(), 1);
}

TEST_F(DashboardTest, ShowingThePagePutsTheCursorInTheVenueField) {
  page_.show();
  // The Venue field can only take the cursor once the page is the active window, so the test waits
  // for that before it polls the field's focus flag.
  QApplication::setActiveWindow(&page_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&page_, testing::kSettleMs));
  BindableProperty* venue = page_.getProjectControl()->findProperty("ProjectVenue");
  EXPECT_TRUE(QTest::qWaitFor([&] { return venue->boundPropertyFocus(); }, testing::kSettleMs));
}

}  // namespace
}  // namespace vornsys

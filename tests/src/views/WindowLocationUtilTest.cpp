// Window placement under the test run's X server (one 1600 x 1000 screen, no window
// manager): records are written to the real settings file in the isolated folders and
// read back from it, as the next run of the program would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/WindowSettings.h"
#include "src/views/AboutDialog.h"
#include "src/views/WindowLocationUtil.h"
#include "tests/support/SettleTime.h"

namespace vornsys {
namespace {

const char kMainName[] = "vornsys__MainWindow";
const char kAboutName[] = "vornsys__AboutDialog";
const QSize kMinimum(400, 300);
const QSize kHint(500, 400);

// A main window that remembers its placement the way the application's does.
class PlacedMainWindow : public QMainWindow {
 public:
  PlacedMainWindow() {
    setObjectName(kMainName);
    setMinimumSize(kMinimum);
  }
  QSize sizeHint() const override { return kHint; }
  void setVisible(bool visible) override {
    QMainWindow::setVisible(visible);
    WindowLocationUtil::onSetVisible(this, visible);
  }
};

struct StoredRecord {
  int screen = -99;
  QString config;
  int x = -99;
  int y = -99;
  bool maximized = false;
  bool operator==(const StoredRecord& o) const {
    return screen == o.screen && config == o.config && x == o.x && y == o.y && maximized == o.maximized;
  }
};

void PrintTo(const StoredRecord& r, std::ostream* os) {
  *os << "{" << r.screen << ", " << r.config.toStdString() << ", " << r.x << ", " << r.y << ", "
      << (r.maximized ? "maximised" : "normal") << "}";
}

// The record of a window as the settings file holds it.
std::optional<StoredRecord> RecordInFile(const char* name) {
  QFile file(AppSettings::FilePath());
  QDomDocument document;
  if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) return std::nullopt;
  const QDomElement element = document.documentElement().firstChildElement(name);
  if (element.isNull()) return std::nullopt;
  auto text = [&](const char* key) { return element.firstChildElement(key).text(); };
  return StoredRecord{text("ScreenNumber").toInt(), text("ScreenConfig"), text("ScreenXPosition").toInt(),
                      text("ScreenYPosition").toInt(), text("ScreenIsMaximized") == "true"};
}

void Store(const char* name, const StoredRecord& record) {
  WindowSettings settings;
  settings.setObjectName(name);
  settings.setScreenNumber(record.screen);
  settings.setScreenConfig(record.config);
  settings.setX(record.x);
  settings.setY(record.y);
  settings.setIsMaximized(record.maximized);
  AppSettings::Instance()->SetWindowSettings(settings);
}

QString ScreenConfig() { return WindowLocationUtil::getScreenConfig(QGuiApplication::primaryScreen()->geometry()); }

// Lets the deferred restore (and the resize it may queue) run.
void SettleRestore() {
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

class WindowLocationUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "placement needs the test run's X server";
    ASSERT_EQ(ScreenConfig(), "0;0;1600;1000");
  }
};

TEST(WindowLocationUtilScreenConfigTest, LeftTopWidthHeightOfTheScreen) {
  const struct {
    QRect geometry;
    const char* text;
  } cases[] = {{QRect(0, 0, 2560, 1440), "0;0;2560;1440"},
               {QRect(-1920, 0, 1920, 1080), "-1920;0;1920;1080"},
               {QRect(QPoint(1600, 200), QPoint(3519, 1279)), "1600;200;1920;1080"}};
  for (const auto& c : cases) EXPECT_EQ(WindowLocationUtil::getScreenConfig(c.geometry), c.text);
}

// What happens to a window between showing it and hiding it in the first run.
enum class Before { Nothing, MoveFullyOnScreen, Maximise, MovePartlyOffScreen };
enum class Look { Maximised, NotMaximised, AtStoredPlaceThenMinimum };

struct PlacementCase {
  const char* name;
  const char* window;                  // kMainName or kAboutName
  std::optional<StoredRecord> preset;  // the record before the first run; none removes it
  Look firstShow;
  Before beforeHide;
  std::optional<StoredRecord> afterHide;  // the record in the file after hiding
  std::optional<Look> secondShow;         // a fresh window in the next run
};

std::unique_ptr<QWidget> MakeWindow(const char* kind) {
  if (QString(kind) == kMainName) return std::make_unique<PlacedMainWindow>();
  return std::make_unique<AboutDialog>(nullptr);
}

void ExpectLook(QWidget* window, Look look, const StoredRecord& stored, const char* when) {
  SCOPED_TRACE(when);
  switch (look) {
    case Look::Maximised:
      EXPECT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, testing::kSettleMs));
      break;
    case Look::NotMaximised:
      SettleRestore();
      EXPECT_FALSE(window->isMaximized());
      break;
    case Look::AtStoredPlaceThenMinimum:
      // The expectations below report a wait that ran out.
      (void)QTest::qWaitFor(
          [&] {
            return window->size() == window->minimumSize() &&
                   window->geometry().topLeft() == QPoint(stored.x, stored.y);
          },
          testing::kSettleMs);
      EXPECT_EQ(window->size(), window->minimumSize());
      EXPECT_EQ(window->geometry().topLeft(), QPoint(stored.x, stored.y));
      EXPECT_FALSE(window->isMaximized());
      break;
  }
}

TEST_F(WindowLocationUtilTest, ShowAndHideFollowTheStoredRecord) {
  const StoredRecord kept{0, "0;0;1600;1000", 100, 100, false};
  const PlacementCase cases[] = {
      {"no record: the main window opens maximised", kMainName, std::nullopt, Look::Maximised, Before::Nothing,
       StoredRecord{0, "0;0;1600;1000", 0, 0, true}, Look::Maximised},
      {"moved fully onto the screen: back at the same place, then at the minimum size", kMainName, std::nullopt,
       Look::Maximised, Before::MoveFullyOnScreen, StoredRecord{0, "0;0;1600;1000", 120, 80, false},
       Look::AtStoredPlaceThenMinimum},
      {"maximised when hidden: maximised again", kMainName, kept, Look::AtStoredPlaceThenMinimum, Before::Maximise,
       StoredRecord{0, "0;0;1600;1000", 100, 100, true}, Look::Maximised},
      {"the stored screen had another resolution: maximised", kMainName,
       StoredRecord{0, "0;0;1920;1080", 50, 60, false}, Look::Maximised, Before::Nothing, std::nullopt, std::nullopt},
      {"a dialog hidden partly off the screen keeps the previous record", kAboutName, kept,
       Look::AtStoredPlaceThenMinimum, Before::MovePartlyOffScreen, kept, std::nullopt},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.preset) {
      Store(c.window, *c.preset);
    } else {
      AppSettings::Instance()->RemoveWindowSettings(c.window);
    }
    const StoredRecord before = c.preset.value_or(StoredRecord{});

    auto window = MakeWindow(c.window);
    window->show();
    ExpectLook(window.get(), c.firstShow, before, "first show");

    switch (c.beforeHide) {
      case Before::Nothing:
        break;
      case Before::MoveFullyOnScreen:
        window->setWindowState(Qt::WindowNoState);
        window->move(120, 80);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window->geometry().topLeft() == QPoint(120, 80); }, testing::kSettleMs));
        break;
      case Before::Maximise:
        window->setWindowState(Qt::WindowMaximized);
        break;
      case Before::MovePartlyOffScreen:
        window->move(1400, 900);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window->geometry().topLeft() == QPoint(1400, 900); }, testing::kSettleMs));
        break;
    }
    window->hide();
    if (c.afterHide) {
      const auto stored = RecordInFile(c.window);
      ASSERT_TRUE(stored.has_value());
      StoredRecord expected = *c.afterHide;
      if (expected.maximized) {
        // Without a window manager a maximised window keeps its own geometry; the record
        // carries wherever that is.
        expected.x = window->geometry().x();
        expected.y = window->geometry().y();
      }
      EXPECT_EQ(*stored, expected);
    }
    window.reset();

    if (c.secondShow) {
      auto next = MakeWindow(c.window);
      next->show();
      ExpectLook(next.get(), *c.secondShow, c.afterHide.value_or(before), "next run");
    }
  }
}

TEST_F(WindowLocationUtilTest, OnlyDialogsAndMainWindowsQualify) {
  Store(kMainName, StoredRecord{0, ScreenConfig(), 10, 20, false});
  WindowSettings settings;
  QWidget plain;
  plain.setObjectName(kMainName);
  EXPECT_FALSE(WindowLocationUtil::isValidScreen(&plain, settings));
  EXPECT_FALSE(WindowLocationUtil::isValidScreen(nullptr, settings));
  PlacedMainWindow main;
  EXPECT_TRUE(WindowLocationUtil::isValidScreen(&main, settings));
  EXPECT_EQ(settings.x(), 10);
  EXPECT_EQ(settings.y(), 20);

  // A screen number the application does not have never qualifies.
  for (int screen : {-1, static_cast<int>(QGuiApplication::screens().size())}) {
    Store(kMainName, StoredRecord{screen, ScreenConfig(), 10, 20, false});
    EXPECT_FALSE(WindowLocationUtil::isValidScreen(&main, settings)) << screen;
  }
}

// Closing the main window ends the event loop; the window may be destroyed before the
// loop turns again, and its placement must be in the file by then.
TEST_F(WindowLocationUtilTest, CloseFollowedAtOnceByDestructionStillStoresThePlacement) {
  AppSettings::Instance()->RemoveWindowSettings(kMainName);
  auto window = std::make_unique<PlacedMainWindow>();
  window->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, testing::kSettleMs));
  window->setWindowState(Qt::WindowNoState);
  window->move(200, 150);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry().topLeft() == QPoint(200, 150); }, testing::kSettleMs));

  window->close();
  window.reset();
  const auto stored = RecordInFile(kMainName);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, (StoredRecord{0, "0;0;1600;1000", 200, 150, false}));
}

}  // namespace
}  // namespace vornsys

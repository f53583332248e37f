// Typing left in a field of the SPEAKERS / ANALYSIS page when a pop-up menu takes the focus
// (the main menu, the field's own context menu), with real clicks and keys through the main
// window: the typed value commits once, to its own array, as Tab would commit it, and what a
// save writes is the value typed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <functional>
#include <memory>

#include "acoustics/cluster/LoudspeakerCluster.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Node.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Adapters/ToolbarPositionAdapter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/MainWindow.h"
#include "src/views/TabToolBarWidget.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/Speaker/SpeakerAnalysisTab.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"
#include "tests/src/views/Shell/MainWindowFixture.h"
#include "tests/src/views/Tabs/PageTestSupport.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

using Vec3 = math::Vec3;

ProjectDefinition* Project() { return ProjectDefinition::instance(); }

// How the pop-up menu comes and what is chosen in it.
enum class Menu {
  MainMenuSave,        // the main menu button, then Save Project in it
  ContextMenuThenKey,  // the field's right-click menu, closed with Escape, then Ctrl+S
};

struct Case {
  const char* name;
  const char* field;
  const char* typed;
  double expected;  // the array's value once committed: X in metres, the gain in dB
  Menu menu;
};

class MainWindowTypingTest : public MainWindowFixture {
 protected:
  MainWindowTypingTest() : MainWindowFixture("typing") {}

  void SetUp() override {
    if (!view::testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
    MainWindowFixture::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), kSettleMs));
    ToolbarPositionAdapter::instance()->handlePositionChanged();
    // A floor and an array of one module at X 0.206, gain 0.
    project_ = writeFloorAndArray("A.kv", 0.206);
    ASSERT_FALSE(project_.isEmpty()) << "no module";
  }

  SpeakerAnalysisTab* Page() const { return window_->speakerAnalysisTab(); }

  std::shared_ptr<BeamSpeakerClusterNode> Array() const {
    for (auto const& node : Project()->venue()->rootNode()->children()) {
      if (node->name() == "Array 1") return std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
    }
    return nullptr;
  }

  // The array's value the case's field edits.
  double Value(Case const& c) const {
    auto array = Array();
    if (!array) return -1e9;
    if (QString(c.field) == "Cluster_Gain") return array->clusterGain();
    return array->transform().TransformPoint(Vec3()).x;
  }

  // A fresh copy of the project, opened on the SPEAKERS page with its array selected by a
  // click on its row.
  void Open(QString const& copy) {
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(project_, copy));
    ASSERT_TRUE(window_->loadFile(copy));
    window_->openSpeakerTab();
    QApplication::setActiveWindow(window_.get());
    auto* list = Page()->findChild<EntitySelectionControl*>("SpeakerAnalysisTabEntitySelectionControl");
    ASSERT_TRUE(list && list->isVisible());
    ClickRow(list, 0);
    ASSERT_EQ(Page()->adapter->GetNumberSelected(), 1u);
    ASSERT_EQ(CommandProcessor::Instance()->GetUndoStack()->count(), 0);
  }

  // Runs `choose` once the pop-up menu shows, while the code that opened it waits for it.
  // What the project holds at that moment is kept for the test to read.
  void WhenTheMenuShows(std::function<void(QWidget*)> choose) {
    auto* timer = new QTimer(window_.get());
    QObject::connect(timer, &QTimer::timeout, [this, timer, choose] {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup || !popup->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      stepsWithTheMenuOpen_ = CommandProcessor::Instance()->GetUndoStack()->count();
      choose(popup);
    });
    timer->start(5);
  }

  // The pop-up menu of the case taken with the typing still in the field.
  void TakeTheMenu(Case const& c, QWidget* box) {
    if (c.menu == Menu::MainMenuSave) {
      auto* button = qobject_cast<QPushButton*>(window_->pageBar()->findProperty("buttonMainMenu")->getWidget());
      ASSERT_TRUE(button);
      WhenTheMenuShows([](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        QAction* save = nullptr;
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
          if (action->objectName() == "actionSave") save = action;
        }
        if (!save) {
          QTest::keyClick(popup, Qt::Key_Escape);
          return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(save).center());
      });
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      WhenTheMenuShows([](QWidget* popup) { QTest::keyClick(popup, Qt::Key_Escape); });
      const QPoint at = box->rect().center();
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
      QApplication::sendEvent(box, &event);
      Settle();
      // No window system here need give the activation back as the menu closes; a person
      // is back in the window with the field focused.
      QApplication::setActiveWindow(window_.get());
      ASSERT_EQ(Focused(), box) << "the field did not get the focus back from its menu";
      QTest::keySequence(box, QKeySequence::Save);
    }
    Settle();
  }

  QString project_;
  int stepsWithTheMenuOpen_ = -1;
};

// A number typed into a field committed as a move (X) or as a value (Gain), with no Tab, then
// the main menu's Save or the field's own context menu and Ctrl+S: the value typed is the
// array's, in one step, already while the menu is open; the file holds it, and one Undo
// gives back the value before.
TEST_F(MainWindowTypingTest, TypingLeftWhenAPopUpMenuTakesTheFocusCommitsOnceAsTabWould) {
  const Case cases[] = {
      {"X, main menu Save", "Beam_PosX", "7", 7.0, Menu::MainMenuSave},
      {"X, context menu, Ctrl+S", "Beam_PosX", "7", 7.0, Menu::ContextMenuThenKey},
      {"gain, main menu Save", "Cluster_Gain", "-5", -5.0, Menu::MainMenuSave},
      {"gain, context menu, Ctrl+S", "Cluster_Gain", "-5", -5.0, Menu::ContextMenuThenKey},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path("typed.kv");
    Open(file);
    if (HasFatalFailure()) return;
    const double before = Value(c);
    QWidget* box = TypingBox(Page(), c.field);
    ASSERT_TRUE(box);
    TypeInto(box, c.typed);
    ASSERT_EQ(ShownText(box), c.typed);
    stepsWithTheMenuOpen_ = -1;
    TakeTheMenu(c, box);
    if (HasFatalFailure()) return;

    QUndoStack* stack = CommandProcessor::Instance()->GetUndoStack();
    EXPECT_EQ(stepsWithTheMenuOpen_, 1) << "the menu did not commit the typing as Tab does";
    EXPECT_EQ(stack->count(), 1) << "the typing was committed more than once";
    EXPECT_NEAR(Value(c), c.expected, 1e-9);
    EXPECT_FALSE(Project()->fileModified()) << "the save did not hold the typing";

    // Leaving the field now commits nothing more. (Another window of the run's display may
    // have taken the activation, and with it the focus, since the menu closed.)
    box->clearFocus();
    Settle();
    EXPECT_EQ(stack->count(), 1);
    ClickTool(Page(), "SpeakerPlanViewToolBar", "Toolbar_Undo");
    EXPECT_NEAR(Value(c), before, 1e-9) << "one undo did not give back the value before";

    ASSERT_TRUE(window_->loadFile(file));
    EXPECT_NEAR(Value(c), c.expected, 1e-9) << "the file holds another value";
  }
}

}  // namespace
}  // namespace vornsys::testing

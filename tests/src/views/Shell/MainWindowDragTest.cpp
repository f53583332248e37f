// Drags on the main window's editing pages cut short by the Undo or Redo key or a nudge, with
// real presses, moves and keys through the window: the key ends the drag where the mouse
// is, as its release there would, and the step or nudge follows; the page shows what the saved file holds,
// the drag is one step, and the history steps back as it does after a drag released first.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QUndoStack>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "acoustics/cluster/LoudspeakerCluster.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Node.h"
#include "src/data/NodeClipboard.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Adapters/ToolbarPositionAdapter.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/MainWindow.h"
#include "src/views/Render/AdornerDetail.h"
#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/HitPoint.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/Speaker/SpeakerAnalysisTab.h"
#include "src/views/Tabs/Venue/VenueTab.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"
#include "tests/src/views/Shell/DialogAnswerer.h"
#include "tests/src/views/Shell/MainWindowFixture.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

using Detail = view::AdornerDetail;
using Vec3 = math::Vec3;

ProjectDefinition* Project() { return ProjectDefinition::instance(); }
QUndoStack* Stack() { return CommandProcessor::Instance()->GetUndoStack(); }

// What the drag under test presses.
enum class Grip { ArrayInPlan, ArrayInSide, BeamHandle, SurfaceBody, SurfaceCorner, SurfaceRotation };

// When the mouse moves on after the key: once the step has run (as a person's hand does),
// or at once, before the tool-bar button that the key clicks has come up again.
enum class MovesOn { AfterTheStep, AtOnce };

// The key pressed: Ctrl+Z, Ctrl+Shift+Z, the Right arrow, which nudges the selection, or
// Ctrl+X, which copies the selection and deletes it.
enum class Key { Undo, Redo, Nudge, Cut };

struct Case {
  const char* name;
  Grip grip;
  Key key;
  MovesOn movesOn;
};

bool OnSpeakerPage(Grip grip) {
  return grip == Grip::ArrayInPlan || grip == Grip::ArrayInSide || grip == Grip::BeamHandle;
}

// The items of the venue with the properties they are saved with, by name.
std::map<std::string, PropertyMap> Venue() {
  std::map<std::string, PropertyMap> venue;
  for (auto const& node : Project()->venue()->rootNode()->children()) node->ToPropertyMap(venue[node->name()]);
  return venue;
}

// The project and the page at one index of the history.
struct Moment {
  std::map<std::string, PropertyMap> venue;
  std::map<std::string, std::string> panel;  // field name -> text shown
};

// What a run left: the history's entries and index, and every index of it as the tool bar's
// Undo and Redo buttons reach it.
struct Outcome {
  std::vector<std::string> entries;
  int index = -1;
  std::map<int, Moment> moments;
  std::vector<NodeClipboard::NODE_REC_TYPE> clipboard;
};

class MainWindowDragTest : public MainWindowFixture {
 protected:
  MainWindowDragTest() : MainWindowFixture("drag") {}

  void SetUp() override {
    if (!view::testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
    MainWindowFixture::SetUp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), kSettleMs));
    // As the start-up function does once the window is built: each tool button shows on one
    // tool bar only, so its key is not claimed twice.
    ToolbarPositionAdapter::instance()->handlePositionChanged();
    // A floor of 15 m by 10 m and an array of one module at X 0.2.
    project_ = writeFloorAndArray("A.kv", 0.2);
    ASSERT_FALSE(project_.isEmpty()) << "no module";
  }

  ModelAdapter* Page(Grip grip) const {
    if (OnSpeakerPage(grip)) return window_->speakerAnalysisTab()->adapter;
    return window_->venueTab()->adapter;
  }
  QWidget* PageWidget(Grip grip) const {
    if (OnSpeakerPage(grip)) return window_->speakerAnalysisTab();
    return window_->venueTab();
  }
  static const char* ItemName(Grip grip) { return OnSpeakerPage(grip) ? "Array 1" : "Floor"; }

  ModelAdapter::EntityPtr ItemEntity(Grip grip) const {
    for (auto const& node : Project()->venue()->rootNode()->children()) {
      if (node->name() != ItemName(grip)) continue;
      auto const& entities = Page(grip)->EntitiesForId(node->GetId());
      return entities.empty() ? nullptr : *entities.begin();
    }
    return nullptr;
  }

  // The tool-bar button of that name the page shows.
  QAbstractButton* ShownButton(Grip grip, QString const& name) const {
    for (auto* button : PageWidget(grip)->findChildren<QAbstractButton*>(name)) {
      if (button->isVisible()) return button;
    }
    return nullptr;
  }

  void Click(Grip grip, QString const& name) {
    QAbstractButton* button = ShownButton(grip, name);
    ASSERT_TRUE(button) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    Settle(grip);
  }

  // The views have drawn what the page shows: entities and handles can be picked.
  void Settle(Grip grip) {
    ModelAdapter* page = Page(grip);
    auto drawn = [page] {
      for (auto* view : {page->planView(), page->sideView()}) {
        for (auto const& entity : view->entities()) {
          const bool adorner = std::dynamic_pointer_cast<view::AdornerEntity>(entity) != nullptr;
          if (adorner && entity->visible() && entity->dirty()) return false;
        }
      }
      for (auto const& entity : page->GetEntities([](ModelAdapter::EntityPtr const&) { return true; })) {
        if (entity->visible() && (entity->geometries().empty() || entity->dirty())) return false;
      }
      return true;
    };
    page->UpdateViews();
    EXPECT_TRUE(QTest::qWaitFor(drawn, kSettleMs)) << "the views never drew the page";
  }

  view::VenueView3D* ViewOf(Grip grip) const {
    const bool side = grip == Grip::ArrayInSide || grip == Grip::BeamHandle;
    return side ? Page(grip)->sideView() : Page(grip)->planView();
  }

  // The pixel of the grip in its view, checked to pick what the case drags.
  QPoint GripPixel(Grip grip) {
    Settle(grip);
    view::VenueView3D* view = ViewOf(grip);
    auto pixel = [view](Vec3 const& world) {
      auto p = view->viewport().WorldToScreen(world);
      return QPoint(p.first, p.second);
    };
    ModelAdapter::EntityPtr item = ItemEntity(grip);
    EXPECT_TRUE(item);
    if (!item) return {};
    const math::BBox box = item->boundingBox();
    QPoint at = pixel((box.min + box.max) / 2.0);
    Detail detail = Detail::Body;
    if (grip == Grip::SurfaceCorner || grip == Grip::SurfaceRotation || grip == Grip::BeamHandle) {
      detail = grip == Grip::SurfaceCorner
                   ? Detail::Corner1
                   : (grip == Grip::SurfaceRotation ? Detail::Rotation : Detail::Beam1TopRear);
      for (auto const& entity : view->entities()) {
        if (auto beam = std::dynamic_pointer_cast<view::BeamSpeakerAdornerEntity>(entity)) {
          if (beam->adorned() == item) at = pixel(beam->topRearPt(0));
        } else if (auto quad = std::dynamic_pointer_cast<view::QuadAdornerEntity>(entity)) {
          if (quad->adorned() != item) continue;
          for (auto const& handle : quad->handles()) {
            if (handle.detail == detail) at = pixel(handle.centre);
          }
        }
      }
    }
    auto hit = Page(grip)->HitTestMouseCoords(view, at.x(), at.y());
    const bool onIt = hit && (detail == Detail::Body ? hit->entity == item : hit->detail == detail);
    EXPECT_TRUE(onIt) << "the press misses what the case drags";
    return at;
  }

  // The fields of the page's property panel with what they show.
  std::map<std::string, std::string> Panel(Grip grip) const {
    const char* area = OnSpeakerPage(grip) ? "scrollAreaSpeakerProperties" : "quadDefinitionScrollArea";
    std::map<std::string, std::string> panel;
    auto* scroll = PageWidget(grip)->findChild<QScrollArea*>(area);
    EXPECT_TRUE(scroll) << area;
    if (!scroll) return panel;
    for (auto* edit : scroll->findChildren<QLineEdit*>()) {
      if (!edit->objectName().isEmpty()) panel[edit->objectName().toStdString()] = edit->text().toStdString();
    }
    return panel;
  }

  static void Mouse(view::VenueView3D* view, QTest::MouseAction action, QPoint at) {
    view::testing::WindowMouse(view, action, at, action == QTest::MouseMove ? Qt::NoButton : Qt::LeftButton);
  }

  // A press on the grip and moves by `by` in `steps` equal steps.
  void PressAndMove(Grip grip, QPoint by, int steps, QPoint& at) {
    view::VenueView3D* view = ViewOf(grip);
    const QPoint from = GripPixel(grip);
    Mouse(view, QTest::MousePress, from);
    for (int i = 1; i <= steps; ++i) Mouse(view, QTest::MouseMove, from + by * i / steps);
    at = from + by;
  }

  // The tool bar's button an undo or redo key clicks; null for the others.
  QAbstractButton* KeysButton(Grip grip, Key key) const {
    if (key != Key::Undo && key != Key::Redo) return nullptr;
    return ShownButton(grip, key == Key::Redo ? "Toolbar_Redo" : "Toolbar_Undo");
  }

  // The key as the keyboard gives it to the widget with the focus, which a press on a view
  // gave to the view. A nudge or a cut acts at once; with an undo or redo key the tool
  // bar's button goes down, and the step runs as it comes up again.
  void PressKey(Grip grip, Key key, bool waitForTheStep) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, ViewOf(grip)) << "the press did not give the view the keys";
    if (key == Key::Nudge || key == Key::Cut) {
      const int before = Stack()->count();
      key == Key::Nudge ? QTest::keyClick(focused, Qt::Key_Right)
                        : QTest::keyClick(focused, Qt::Key_X, Qt::ControlModifier);
      ASSERT_GT(Stack()->count(), before) << "the key recorded nothing";
      return;
    }
    QAbstractButton* button = KeysButton(grip, key);
    ASSERT_TRUE(button);
    QTest::keyClick(focused, Qt::Key_Z,
                    key == Key::Redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    ASSERT_TRUE(button->isDown()) << "the key did not reach the tool bar";
    if (waitForTheStep) ASSERT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }, kSettleMs));
  }

  Moment Now(Grip grip) { return {Venue(), Panel(grip)}; }

  // The case's page shown, in the active window (a load shows the VENUE page).
  void Open(Grip grip) {
    OnSpeakerPage(grip) ? window_->openSpeakerTab() : window_->openVenueTab();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitFor([this, grip] { return ViewOf(grip)->isVisible(); }, kSettleMs));
    Settle(grip);
  }

  // Loads a fresh copy of the project on the case's page with its item selected by a click,
  // and builds the history before the drag: a first drag of the same grip, taken back
  // for a redo key.
  void Prepare(Case const& c, QString const& copy) {
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(project_, copy));
    ASSERT_TRUE(window_->loadFile(copy));
    Open(c.grip);
    const Grip body = OnSpeakerPage(c.grip) ? Grip::ArrayInPlan : Grip::SurfaceBody;
    const QPoint at = GripPixel(body);
    Mouse(Page(body)->planView(), QTest::MousePress, at);
    Mouse(Page(body)->planView(), QTest::MouseRelease, at);
    Settle(c.grip);
    ASSERT_EQ(Page(c.grip)->GetNumberSelected(), 1u);
    ASSERT_EQ(Stack()->count(), 0);
    NodeClipboard::instance()->setClipboard({}, false);

    QPoint end;
    PressAndMove(c.grip, QPoint(40, 40), 4, end);
    Mouse(ViewOf(c.grip), QTest::MouseRelease, end);
    Settle(c.grip);
    ASSERT_EQ(Stack()->count(), 1) << "the first drag";
    if (c.key == Key::Redo) Click(c.grip, "Toolbar_Undo");
  }

  // Every index of the history from the one reached, stepped to with the tool bar's
  // buttons: back to the start, forward to the end, and back to where it was.
  void Walk(Grip grip, Outcome& outcome) {
    const int steps = Stack()->count();  // a button that steps nothing must not hold the walk
    outcome.moments[Stack()->index()] = Now(grip);
    for (int i = 0; i < steps && Stack()->canUndo(); ++i) {
      Click(grip, "Toolbar_Undo");
      outcome.moments[Stack()->index()] = Now(grip);
    }
    for (int i = 0; i < steps && Stack()->canRedo(); ++i) {
      Click(grip, "Toolbar_Redo");
      const int index = Stack()->index();
      if (outcome.moments.count(index) == 0) {
        outcome.moments[index] = Now(grip);
      } else {
        EXPECT_TRUE(outcome.moments[index].venue == Venue()) << "index " << index << " came back otherwise";
      }
    }
    for (int i = 0; i < steps && Stack()->index() > outcome.index; ++i) Click(grip, "Toolbar_Undo");
    EXPECT_EQ(Stack()->index(), outcome.index);
  }

  Outcome Entries() const {
    Outcome outcome;
    for (int i = 0; i < Stack()->count(); ++i) outcome.entries.push_back(Stack()->text(i).toStdString());
    outcome.index = Stack()->index();
    outcome.clipboard = NodeClipboard::instance()->getClipboard();
    return outcome;
  }

  // The second drag released where the key will be pressed, then the key.
  Outcome ReleasedThenKey(Case const& c) {
    Prepare(c, path("released.kv"));
    if (HasFatalFailure()) return {};
    QPoint at;
    PressAndMove(c.grip, QPoint(20, -20), 2, at);
    Mouse(ViewOf(c.grip), QTest::MouseRelease, at);
    PressKey(c.grip, c.key, true);
    if (HasFatalFailure()) return {};
    Settle(c.grip);
    Outcome outcome = Entries();
    Walk(c.grip, outcome);
    return outcome;
  }

  // The key pressed during the second drag, which then goes on as far again before its
  // release; Ctrl+S saves the project as the page then shows it, and the file is read back
  // into the page after the history is walked.
  Outcome KeyDuringTheDrag(Case const& c) {
    const QString file = path("cut.kv");
    Prepare(c, file);
    if (HasFatalFailure()) return {};
    QPoint at;
    PressAndMove(c.grip, QPoint(20, -20), 2, at);
    PressKey(c.grip, c.key, c.movesOn == MovesOn::AfterTheStep);
    if (HasFatalFailure()) return {};
    for (int i = 1; i <= 2; ++i) Mouse(ViewOf(c.grip), QTest::MouseMove, at + QPoint(10, -10) * i);
    Mouse(ViewOf(c.grip), QTest::MouseRelease, at + QPoint(20, -20));
    if (QAbstractButton* button = KeysButton(c.grip, c.key)) {
      EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }, kSettleMs));
    }
    Settle(c.grip);
    Outcome outcome = Entries();

    QTest::keySequence(window_.get(), QKeySequence::Save);
    EXPECT_FALSE(Project()->fileModified()) << "Ctrl+S saved nothing";
    const Moment saved = Now(c.grip);
    const bool kept = ItemEntity(c.grip) != nullptr;  // a cut took it away
    Walk(c.grip, outcome);

    // The file holds what the page showed: read back, the item fills the panel alike.
    EXPECT_TRUE(window_->loadFile(file));
    Open(c.grip);
    ModelAdapter::EntityPtr item = ItemEntity(c.grip);
    EXPECT_EQ(item != nullptr, kept);
    if (item) Page(c.grip)->ChangeEntitySelection(true, {item}, true, false);
    if (kept) EXPECT_EQ(Panel(c.grip), saved.panel) << "the page showed what the file does not hold";
    return outcome;
  }

  QString project_;
};

void ExpectSameOutcome(Outcome const& cut, Outcome const& released) {
  EXPECT_EQ(cut.entries, released.entries) << "the drag is not one step of its own";
  EXPECT_EQ(cut.index, released.index);
  EXPECT_TRUE(cut.clipboard == released.clipboard) << "the clipboard holds the item as it was otherwise";
  EXPECT_EQ(cut.moments.size(), released.moments.size()) << "the history is not as long";
  for (auto const& [index, moment] : released.moments) {
    SCOPED_TRACE("at index " + std::to_string(index));
    auto found = cut.moments.find(index);
    if (found == cut.moments.end()) continue;
    EXPECT_TRUE(found->second.venue == moment.venue) << "the project differs";
    EXPECT_EQ(found->second.panel, moment.panel) << "the page shows otherwise";
  }
}

// Ctrl+Z, Ctrl+Shift+Z, a nudge or a cut pressed while an array, one of its beam handles, a surface
// or one of its handles is dragged leaves what a release at that place followed by the key
// leaves:
// the same entries and index, the same project and panel at every step of the history;
// the mouse moving on after the key moves nothing and its release records nothing. The
// page shows what Ctrl+S writes. The history before the drag is one earlier drag of the
// same grip (taken back for Ctrl+Shift+Z, so that the key has something to redo).
TEST_F(MainWindowDragTest, AKeyThatChangesTheHistoryDuringADragEndsItWhereTheMouseIsFirst) {
  const Case cases[] = {
      {"array in the plan, Ctrl+Shift+Z", Grip::ArrayInPlan, Key::Redo, MovesOn::AfterTheStep},
      {"array in the plan, Ctrl+Z", Grip::ArrayInPlan, Key::Undo, MovesOn::AfterTheStep},
      {"array in the plan, Ctrl+Z, moving on at once", Grip::ArrayInPlan, Key::Undo, MovesOn::AtOnce},
      {"array in the plan, nudged", Grip::ArrayInPlan, Key::Nudge, MovesOn::AfterTheStep},
      {"array in the side view, Ctrl+Shift+Z", Grip::ArrayInSide, Key::Redo, MovesOn::AfterTheStep},
      {"beam handle, Ctrl+Z", Grip::BeamHandle, Key::Undo, MovesOn::AfterTheStep},
      {"surface, Ctrl+Shift+Z", Grip::SurfaceBody, Key::Redo, MovesOn::AfterTheStep},
      {"surface, Ctrl+Z", Grip::SurfaceBody, Key::Undo, MovesOn::AfterTheStep},
      {"surface, nudged", Grip::SurfaceBody, Key::Nudge, MovesOn::AfterTheStep},
      {"surface corner, Ctrl+Z", Grip::SurfaceCorner, Key::Undo, MovesOn::AfterTheStep},
      {"surface corner, nudged", Grip::SurfaceCorner, Key::Nudge, MovesOn::AfterTheStep},
      {"surface corner, cut", Grip::SurfaceCorner, Key::Cut, MovesOn::AfterTheStep},
      {"array in the plan, cut", Grip::ArrayInPlan, Key::Cut, MovesOn::AfterTheStep},
      {"rotation handle, Ctrl+Shift+Z", Grip::SurfaceRotation, Key::Redo, MovesOn::AfterTheStep},
      {"rotation handle, Ctrl+Z", Grip::SurfaceRotation, Key::Undo, MovesOn::AfterTheStep},
      {"rotation handle, Ctrl+Shift+Z, moving on at once", Grip::SurfaceRotation, Key::Redo, MovesOn::AtOnce},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome released = ReleasedThenKey(c);
    if (HasFatalFailure()) return;
    const Outcome cut = KeyDuringTheDrag(c);
    if (HasFatalFailure()) return;
    ExpectSameOutcome(cut, released);
  }
}

// Ctrl+S or Ctrl+N pressed while an array is dragged in a saved project ends the drag where
// the mouse is first, as one step, before the command reads the project: the file Ctrl+S
// writes holds what the page shows, and the release after it leaves the project saved; New
// has a change to ask about and keeps the project when asked to cancel.
TEST_F(MainWindowDragTest, ASaveOrNewDuringADragEndsItWhereTheMouseIsFirst) {
  const Case c = {"array in the plan", Grip::ArrayInPlan, Key::Nudge, MovesOn::AfterTheStep};
  for (bool save : {true, false}) {
    SCOPED_TRACE(save ? "Ctrl+S" : "Ctrl+N");
    const QString file = path("during.kv");
    Prepare(c, file);
    if (HasFatalFailure()) return;
    QTest::keySequence(window_.get(), QKeySequence::Save);
    ASSERT_FALSE(Project()->fileModified());
    QPoint at;
    PressAndMove(c.grip, QPoint(20, -20), 2, at);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, ViewOf(c.grip)) << "the press did not give the view the keys";
    DialogAnswerer answers;
    if (!save) answers.box(QMessageBox::Cancel);
    QTest::keySequence(focused, save ? QKeySequence::Save : QKeySequence::New);
    EXPECT_TRUE(answers.allAnswered()) << "New did not ask to save the drag";
    EXPECT_TRUE(answers.unexpected.isEmpty()) << answers.unexpected.join(", ").toStdString();
    EXPECT_EQ(Stack()->count(), 2) << "the drag was not recorded before the command";
    for (int i = 1; i <= 2; ++i) Mouse(ViewOf(c.grip), QTest::MouseMove, at + QPoint(10, -10) * i);
    Mouse(ViewOf(c.grip), QTest::MouseRelease, at + QPoint(20, -20));
    Settle(c.grip);
    EXPECT_EQ(Stack()->count(), 2) << "the drag went on after the command";
    ASSERT_TRUE(ItemEntity(c.grip)) << "the project was dropped";
    EXPECT_EQ(Project()->fileModified(), !save);
    if (!save) continue;
    // What the page shows is what the file holds.
    Page(c.grip)->ChangeEntitySelection(true, {ItemEntity(c.grip)}, true, false);
    const Moment shown = Now(c.grip);
    ASSERT_TRUE(window_->loadFile(file));
    Open(c.grip);
    ASSERT_TRUE(ItemEntity(c.grip));
    Page(c.grip)->ChangeEntitySelection(true, {ItemEntity(c.grip)}, true, false);
    EXPECT_TRUE(Venue() == shown.venue) << "the file is not the project the page showed";
    EXPECT_EQ(Panel(c.grip), shown.panel);
  }
}

}  // namespace
}  // namespace vornsys::testing

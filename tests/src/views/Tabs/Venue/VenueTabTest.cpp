// The VENUE page as the main window holds it: its tool bars placed over real GL views,
// adding a surface from the plan tool bar, the selection rules, link views, clearing,
// tool-bar position and theme, and tearing the page down.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/GridControl/SPLVerticalRangeSliderWidget.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"
#include "src/views/Tabs/Venue/ToolBarControl.h"
#include "src/views/Tabs/Venue/VenueTab.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"
#include "tests/src/views/Tabs/PageTestSupport.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

class VenueTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!view::testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
    Stack()->clear();
    ClearVenue();
    ProjectDefinition::instance()->projectSettings()->setZoomIsPaired(ProjectSettings::Tab0, true);
    page_ = std::make_unique<VenueTab>(nullptr);
    ASSERT_TRUE(page_->adapter);
    // As the main window does: the one SPL adapter, the theme and the tool-bar position.
    bar_.setMinimum(36);
    bar_.setMaximum(132);
    splPanel_.setColorWidget(&bar_);
    spl_ = std::make_unique<SplAdapter>(&splPanel_);
    page_->adapter->setSplAdapter(spl_.get());
    page_->onAppThemeChanged(UiTypes::Day);
    page_->onToolbarPositionChanged(UiTypes::Top);
    ASSERT_TRUE(ShowPage(page_.get(), QSize(1400, 900), "VenuePlanViewToolBar"));
    plan_ = page_->findChild<view::VenueView3D*>("openGLPlan");
    list_ = page_->findChild<EntitySelectionControl*>("VenueTabEntitySelectionControl");
    ASSERT_TRUE(plan_ && list_);
  }

  void TearDown() override {
    if (page_ && page_->adapter) page_->adapter->setSplAdapter(nullptr);
    page_.reset();
    spl_.reset();
    Stack()->clear();
    ClearVenue();
  }

  QAbstractButton* Button(char const* bar, char const* control) { return ToolButton(page_.get(), bar, control); }

  double PanelOpacity() const {
    auto* effect =
        qobject_cast<QGraphicsOpacityEffect*>(page_->findChild<QWidget*>("quadDefinitionWidget")->graphicsEffect());
    return effect ? effect->opacity() : -1.0;
  }

  void Select(std::vector<Node::Ptr> const& nodes) { SelectThrough(*page_->adapter, nodes); }

  std::shared_ptr<QuadNode> AddSurface() {
    page_->adapter->AddDefaultEntity(false);
    return std::dynamic_pointer_cast<QuadNode>(Root()->children().back());
  }

  // The text box of a panel field.
  QLineEdit* Edit(QString const& field) const { return page_->findChild<QLineEdit*>(field + "Edit"); }

  static std::array<math::Vec3, 4> Corners(QuadNode const& surface) {
    const auto g = surface.geometry();
    std::array<math::Vec3, 4> corners;
    for (int k = 0; k < 4; ++k) corners[k] = g.transform.TransformPoint(g.corners[k]);
    return corners;
  }

  // P0 X of the model: the middle of the front edge.
  static double FrontMiddleX(QuadNode const& surface) { return (Corners(surface)[0].x + Corners(surface)[3].x) / 2; }

  void Click(char const* control) { ClickTool(page_.get(), "VenuePlanViewToolBar", control); }

  std::unique_ptr<VenueTab> page_;
  view::VenueView3D* plan_ = nullptr;
  EntitySelectionControl* list_ = nullptr;
  SPLVerticalRangeSliderWidget bar_;
  SplPropertiesControl splPanel_;
  std::unique_ptr<SplAdapter> spl_;
};

TEST_F(VenueTabTest, AddButtonOfThePlanToolBarAddsOneSurfaceThatTheViewShows) {
  QAbstractButton* add = Button("VenuePlanViewToolBar", "Toolbar_AddEntity");
  ASSERT_TRUE(add);
  ASSERT_TRUE(add->isVisible());
  const QImage before = plan_->grabFramebuffer();
  QTest::mouseClick(add, Qt::LeftButton);

  ASSERT_EQ(Root()->children().size(), 1u);
  auto surface = std::dynamic_pointer_cast<QuadNode>(Root()->children().front());
  ASSERT_TRUE(surface);
  EXPECT_EQ(list_->rowCount(), 1);
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_TRUE(Stack()->text(0).startsWith("Add ")) << Stack()->text(0).toStdString();

  // Inside the surface the plan view now draws one fill where there was only floor; well
  // outside it nothing changed. (Points halfway between the middle and two corners, off
  // the grid lines.)
  const auto g = surface->geometry();
  std::array<math::Vec3, 4> corners;
  for (int k = 0; k < 4; ++k) corners[k] = g.transform.TransformPoint(g.corners[k]);
  const math::Vec3 middle = (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25;
  const QImage after = plan_->grabFramebuffer();
  view::testing::SaveArtefact(after, "venue_page_added_surface.png");
  auto pixel = [this, &after](math::Vec3 const& world) {
    const auto [x, y] = plan_->viewport().WorldToScreen(world);
    const qreal ratio = after.devicePixelRatio();
    return QPoint(int(x * ratio), int(y * ratio));
  };
  const QPoint inside[] = {pixel((middle + corners[0]) * 0.5), pixel((middle + corners[2]) * 0.5)};
  for (QPoint const& p : inside) {
    ASSERT_TRUE(after.rect().contains(p));
    EXPECT_FALSE(view::testing::ColorNear(PixelAt(after, p), PixelAt(before, p), 8))
        << PixelAt(after, p).name().toStdString();
  }
  EXPECT_EQ(PixelAt(after, inside[0]), PixelAt(after, inside[1]));
  const QPoint outside = pixel(corners[2] + (corners[2] - middle) * 1.0);
  ASSERT_TRUE(after.rect().contains(outside));
  EXPECT_EQ(PixelAt(after, outside), PixelAt(before, outside));
}

// The plan tool bar's Undo and Redo take back and bring back the last edit of the page,
// one step a click, as the keyboard's Undo and Redo would.
TEST_F(VenueTabTest, ToolBarUndoAndRedoStepThroughThePagesEdits) {
  QAbstractButton* add = Button("VenuePlanViewToolBar", "Toolbar_AddEntity");
  QAbstractButton* undo = Button("VenuePlanViewToolBar", "Toolbar_Undo");
  QAbstractButton* redo = Button("VenuePlanViewToolBar", "Toolbar_Redo");
  ASSERT_TRUE(add && undo && redo);
  ASSERT_TRUE(undo->isVisible() && redo->isVisible());
  QTest::mouseClick(add, Qt::LeftButton);
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_EQ(Root()->children().size(), 2u);
  ASSERT_EQ(Stack()->count(), 2);

  QTest::mouseClick(undo, Qt::LeftButton);
  EXPECT_EQ(Root()->children().size(), 1u);
  EXPECT_EQ(list_->rowCount(), 1);
  EXPECT_EQ(Stack()->index(), 1);
  QTest::mouseClick(undo, Qt::LeftButton);
  EXPECT_TRUE(Root()->children().empty());
  EXPECT_EQ(list_->rowCount(), 0);
  EXPECT_EQ(Stack()->index(), 0);
  // Nothing left to undo: a further click changes nothing.
  QTest::mouseClick(undo, Qt::LeftButton);
  EXPECT_EQ(Stack()->index(), 0);

  QTest::mouseClick(redo, Qt::LeftButton);
  EXPECT_EQ(Root()->children().size(), 1u);
  EXPECT_EQ(list_->rowCount(), 1);
  EXPECT_EQ(Stack()->index(), 1);
  QTest::mouseClick(redo, Qt::LeftButton);
  EXPECT_EQ(Root()->children().size(), 2u);
  EXPECT_EQ(Stack()->index(), 2);
  QTest::mouseClick(redo, Qt::LeftButton);
  EXPECT_EQ(Stack()->index(), 2);
}

TEST_F(VenueTabTest, SelectionDrivesDeleteAndPanelOpacity) {
  // Until the first selection the page leaves Delete as the tool bars made it.
  bool made = false;
  {
    ToolBarControl fresh(TabUtil::Venue, ToolBarControl::PlanView);
    made = fresh.findProperty("Toolbar_DeleteEntity")->getWidget()->isEnabled();
  }
  ASSERT_EQ(DeleteButtons().size(), 3u);
  for (QWidget* button : DeleteButtons()) EXPECT_EQ(button->isEnabled(), made);
  EXPECT_DOUBLE_EQ(PanelOpacity(), 0.35);

  auto first = AddSurface();
  auto second = AddSurface();
  struct Case {
    std::vector<Node::Ptr> selected;
    bool deleteEnabled;
    double opacity;
  } const cases[] = {{{first}, true, 0.9}, {{first, second}, true, 0.35}, {{}, false, 0.35}, {{second}, true, 0.9}};
  for (auto const& c : cases) {
    Select(c.selected);
    const auto n = c.selected.size();
    ASSERT_EQ(page_->adapter->GetNumberSelected(), n);
    for (QWidget* button : DeleteButtons()) EXPECT_EQ(button->isEnabled(), c.deleteEnabled) << n;
    EXPECT_DOUBLE_EQ(PanelOpacity(), c.opacity) << n;
  }
}

TEST_F(VenueTabTest, ListSelectionByClickReachesTheRules) {
  auto surface = AddSurface();
  ASSERT_EQ(list_->rowCount(), 1);
  QTest::mouseClick(list_->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list_->visualItemRect(list_->item(0, 0)).center());
  ASSERT_TRUE(QTest::qWaitFor([this] { return page_->adapter->GetNumberSelected() == 1; }, kSettleMs));
  EXPECT_DOUBLE_EQ(PanelOpacity(), 0.9);
  for (QWidget* button : DeleteButtons()) EXPECT_TRUE(button->isEnabled());
  // Delete on the plan tool bar removes it, with one entry.
  QTest::mouseClick(Button("VenuePlanViewToolBar", "Toolbar_DeleteEntity"), Qt::LeftButton);
  EXPECT_TRUE(Root()->children().empty());
  EXPECT_EQ(list_->rowCount(), 0);
}

// Tab after a number typed only in part ("1,5" with a comma, a sign alone) once put 0 into
// the field and moved the surface there; the field now keeps what it showed.
TEST_F(VenueTabTest, UnfinishedNumbersLeftWithTabKeepTheFieldAndTheSurface) {
  auto surface = AddSurface();
  Select({surface});
  // A turned surface: every field below then shows a number other than 0.
  TypeInto(Edit("Quad_Rotation"), "30");
  QTest::keyClick(Focused(), Qt::Key_Tab);
  ASSERT_EQ(Stack()->index(), 1);
  const struct {
    const char* field;
    const char* text;
    bool commits;
  } cases[] = {{"Quad_P0X", "1,5", false},      {"Quad_P0X", "-", false},         {"Quad_P0X", ".", false},
               {"Quad_P0X", "1,", false},       {"Quad_P0X", "1e", false},        {"Quad_P0X", "+", false},
               {"Quad_FrontWidth", "-", false}, {"Quad_FrontWidth", "1,", false}, {"Quad_Rotation", "1e", false},
               {"Quad_Rotation", ".", false},   {"Quad_P0X", "1.5", true},        {"Quad_FrontWidth", "7.25", true}};
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    QLineEdit* edit = Edit(c.field);
    ASSERT_TRUE(edit);
    const QString shown = edit->text();
    const auto corners = Corners(*surface);
    const int entries = Stack()->index();
    TypeInto(edit, c.text);
    ASSERT_EQ(edit->text().toStdString(), c.text);
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    EXPECT_NE(Focused(), edit);
    if (c.commits) {
      EXPECT_EQ(edit->text().toStdString(), QString::number(QString(c.text).toDouble(), 'f', 2).toStdString());
      EXPECT_EQ(Stack()->index(), entries + 1);
      EXPECT_NE(Corners(*surface), corners);
    } else {
      EXPECT_EQ(edit->text().toStdString(), shown.toStdString());
      EXPECT_EQ(Stack()->index(), entries);
      EXPECT_EQ(Corners(*surface), corners);
    }
    // Each case starts from the same surface.
    Stack()->setIndex(entries);
  }
}

// A value typed and confirmed with Enter leaves the field focused, ready for the next one;
// Ctrl+Z and Ctrl+Shift+Z there take the page's edit back and bring it back, as the tool
// bar's buttons do.
TEST_F(VenueTabTest, UndoAndRedoKeysInAFocusedFieldStepThroughThePagesEdits) {
  auto surface = AddSurface();
  Select({surface});
  const double before = FrontMiddleX(*surface);
  QLineEdit* edit = Edit("Quad_P0X");
  ASSERT_TRUE(edit);
  TypeInto(edit, "5");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([edit] { return Focused() == edit && edit->selectedText() == "5"; }, kSettleMs));
  ASSERT_DOUBLE_EQ(FrontMiddleX(*surface), 5.0);
  ASSERT_EQ(Stack()->index(), 1);

  // The tool bar's button takes the key and clicks itself, pressed for a moment.
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([] { return Stack()->index() == 0; }, kSettleMs));
  EXPECT_DOUBLE_EQ(FrontMiddleX(*surface), before);
  EXPECT_EQ(Focused(), edit);
  EXPECT_DOUBLE_EQ(edit->text().toDouble(), before);

  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(QTest::qWaitFor([] { return Stack()->index() == 1; }, kSettleMs));
  EXPECT_DOUBLE_EQ(FrontMiddleX(*surface), 5.0);
  EXPECT_EQ(Focused(), edit);
  EXPECT_EQ(edit->text(), "5");
}

// While a number is being typed, Ctrl+Z takes back the typing first; once the field has
// nothing of its own left to take back, the next Ctrl+Z undoes the page's last edit.
TEST_F(VenueTabTest, UndoKeyTakesBackTheTypingBeforeThePagesEdit) {
  auto surface = AddSurface();
  Select({surface});
  const double before = FrontMiddleX(*surface);
  QLineEdit* edit = Edit("Quad_P0X");
  ASSERT_TRUE(edit);
  TypeInto(edit, "7");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([edit] { return Focused() == edit && edit->selectedText() == "7"; }, kSettleMs));
  ASSERT_EQ(Stack()->index(), 1);

  QTest::keyClicks(edit, "42");
  ASSERT_EQ(edit->text(), "42");
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "7");
  Settle();
  EXPECT_EQ(Stack()->index(), 1);
  EXPECT_DOUBLE_EQ(FrontMiddleX(*surface), 7.0);

  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([] { return Stack()->index() == 0; }, kSettleMs));
  EXPECT_DOUBLE_EQ(FrontMiddleX(*surface), before);
  EXPECT_EQ(Focused(), edit);
}

// A page undo or redo shows the surface as it now is in every field but the one being
// typed into: that typing is the user's, not yet committed, and Tab still commits it.
TEST_F(VenueTabTest, TypingNotYetCommittedOutlivesThePagesUndoAndRedo) {
  auto surface = AddSurface();
  Select({surface});
  const auto height = [&surface] { return Corners(*surface)[0].z; };
  const double heightBefore = height();
  QAbstractButton* undo = Button("VenuePlanViewToolBar", "Toolbar_Undo");
  ASSERT_TRUE(undo);
  QLineEdit* z = Edit("Quad_P0Z");
  QLineEdit* x = Edit("Quad_P0X");
  ASSERT_TRUE(z && x);
  TypeInto(z, "2");
  QTest::keyClick(z, Qt::Key_Tab);
  Settle();
  ASSERT_EQ(Stack()->index(), 1);
  ASSERT_DOUBLE_EQ(height(), 2.0);

  TypeInto(x, "7");
  QTest::mouseClick(undo, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return Stack()->index() == 0; }, kSettleMs));
  EXPECT_DOUBLE_EQ(height(), heightBefore);
  EXPECT_EQ(z->text().toDouble(), QString::number(heightBefore, 'f', 2).toDouble());
  EXPECT_EQ(Focused(), x);
  EXPECT_EQ(x->text(), "7");
  // The field's own undo still holds the typing.
  EXPECT_TRUE(x->isUndoAvailable());

  // With the typing in place, the redo key passes to the page, which brings its edit back.
  QTest::keyClick(x, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([] { return Stack()->index() == 1; }, kSettleMs));
  EXPECT_DOUBLE_EQ(height(), 2.0);
  EXPECT_EQ(Focused(), x);
  EXPECT_EQ(x->text(), "7");

  QTest::keyClick(x, Qt::Key_Tab);
  Settle();
  EXPECT_EQ(Stack()->index(), 2);
  EXPECT_DOUBLE_EQ(FrontMiddleX(*surface), 7.0);
  EXPECT_DOUBLE_EQ(height(), 2.0);
  EXPECT_EQ(x->text(), "7.00");
}

// Typing left in a field when an undo or redo selects another surface, or takes the field
// out of use, was for a state the step leaves behind. It is dropped: never committed in the
// middle of the step (where the push deleted the entry being redone and the program died),
// never to another surface, never into a state the page forbids (corners typed at a turn).
TEST_F(VenueTabTest, TypingLeftInAFieldIsDroppedWhenAnUndoOrRedoLeavesItsSurfaceOrField) {
  VenueHistory states;
  const auto record = [&states] { states[Stack()->index()] = VenueProperties(); };
  const auto addedAndTakenBack = [&] {
    Select({AddSurface()});
    record();
    Click("Toolbar_AddEntity");
    record();
    Click("Toolbar_Undo");
    ClickRow(list_, 0);
  };
  const auto turnedAndTakenBack = [&] {
    Select({AddSurface()});
    record();
    CommitTyping(Edit("Quad_Rotation"), "30");
    record();
    Click("Toolbar_Undo");
  };
  const auto turnedAndStraightened = [&] {
    Select({AddSurface()});
    record();
    CommitTyping(Edit("Quad_Rotation"), "30");
    record();
    CommitTyping(Edit("Quad_Rotation"), "0");
    record();
  };
  const auto deletedThenOtherSelected = [&] {
    auto first = AddSurface();
    auto second = AddSurface();
    Select({first});
    record();
    Click("Toolbar_DeleteEntity");
    record();
    ClickRow(list_, 0);
    ASSERT_EQ(page_->adapter->GetNumberSelected(), 1u);
  };
  const std::vector<TypingAcrossAStep> cases = {
      {"a redo key brings back a surface", addedAndTakenBack, "Quad_Rotation", "5", HistoryStep::RedoKey},
      {"a redo button brings back a surface", addedAndTakenBack, "Quad_P0X", "20", HistoryStep::RedoButton},
      {"a redo turns the surface", turnedAndTakenBack, "Quad_P1Z", "3", HistoryStep::RedoKey},
      {"an undo turns the surface", turnedAndStraightened, "Quad_P1Z", "3", HistoryStep::UndoButton},
      {"an undo brings back a deleted surface", deletedThenOtherSelected, "Quad_FrontWidth", "12",
       HistoryStep::UndoButton},
  };
  ExpectTypingDroppedByEachStep(
      page_.get(), "VenuePlanViewToolBar", cases, [this] { page_->adapter->Clean(false); }, states);
}

// The tool-bar buttons take no focus, so typing left in a field is still waiting when New
// is clicked. It belongs to the surface it was typed for: it is committed there first, as
// its own step, exactly as when Tab commits it before the click; the new surface (placed
// beside the first) does not take it.
TEST_F(VenueTabTest, TypingLeftInAFieldIsCommittedToItsOwnSurfaceBeforeANewOne) {
  std::map<bool, std::map<std::string, PropertyMap>> outcomes;
  std::map<bool, QStringList> entries;
  std::shared_ptr<QuadNode> first;
  for (bool tabFirst : {true, false}) {
    if (QWidget* focused = Focused()) focused->clearFocus();
    page_->adapter->Clean(false);
    Stack()->clear();
    first = AddSurface();
    Select({first});
    TypeInto(Edit("Quad_P0X"), "20");
    if (tabFirst) QTest::keyClick(Focused(), Qt::Key_Tab);
    Click("Toolbar_AddEntity");
    outcomes[tabFirst] = VenueProperties();
    for (int k = 0; k < Stack()->count(); ++k) entries[tabFirst] << Stack()->text(k);
  }
  ASSERT_EQ(outcomes[true].size(), 2u);
  EXPECT_EQ(outcomes[false], outcomes[true]);
  EXPECT_EQ(entries[false], entries[true]);
  ASSERT_EQ(entries[false].size(), 2);
  EXPECT_TRUE(entries[false][1].startsWith("Add ")) << entries[false][1].toStdString();
  EXPECT_DOUBLE_EQ(FrontMiddleX(*first), 20.0);
  auto second = std::dynamic_pointer_cast<QuadNode>(Root()->children().back());
  ASSERT_TRUE(second && second != first);
  EXPECT_NE(FrontMiddleX(*second), 20.0);
}

// A name left typed in the entity list is committed to its own surface first, as its own
// step, when New is clicked, exactly as when Enter commits it before the click.
TEST_F(VenueTabTest, ANameLeftTypedInTheListIsCommittedToItsOwnSurfaceBeforeANewOne) {
  std::map<bool, std::map<std::string, PropertyMap>> outcomes;
  std::map<bool, QStringList> entries;
  for (bool enterFirst : {true, false}) {
    if (QWidget* focused = Focused()) focused->clearFocus();
    page_->adapter->Clean(false);
    Stack()->clear();
    Select({AddSurface()});
    QWidget* name = OpenNameEditor(list_, 0);
    ASSERT_TRUE(name);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, "Stage");
    if (enterFirst) QTest::keyClick(name, Qt::Key_Return);
    Settle();
    Click("Toolbar_AddEntity");
    outcomes[enterFirst] = VenueProperties();
    for (int k = 0; k < Stack()->count(); ++k) entries[enterFirst] << Stack()->text(k);
  }
  ASSERT_EQ(outcomes[true].size(), 2u);
  EXPECT_EQ(outcomes[true].count("Stage"), 1u);
  EXPECT_EQ(outcomes[false], outcomes[true]);
  EXPECT_EQ(entries[false], entries[true]);
  ASSERT_EQ(entries[false].size(), 2);
  EXPECT_TRUE(entries[false][1].startsWith("Add ")) << entries[false][1].toStdString();
}

// A name being typed in the list across an undo: kept where the step left the surface's
// name alone (it commits afterwards, as its own step), dropped where the step changed the
// name it would replace, and never committed in the middle of the step.
TEST_F(VenueTabTest, ANameTypedInTheListOutlivesAnUndoOnlyWhereTheNameStays) {
  LogCapture log;
  for (bool undoRenames : {true, false}) {
    SCOPED_TRACE(undoRenames ? "the undo renames the surface" : "the undo moves the surface");
    if (QWidget* focused = Focused()) focused->clearFocus();
    page_->adapter->Clean(false);
    Stack()->clear();
    auto surface = AddSurface();
    Select({surface});
    const std::string original = surface->name();
    if (undoRenames) {
      QWidget* name = OpenNameEditor(list_, 0);
      ASSERT_TRUE(name);
      QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(name, "Hall");
      QTest::keyClick(name, Qt::Key_Return);
      Settle();
    } else {
      CommitTyping(Edit("Quad_P0X"), "3");
    }
    ASSERT_EQ(Stack()->count(), 1);
    const auto stepped = VenueProperties();
    QPointer<QWidget> name = OpenNameEditor(list_, 0);
    ASSERT_TRUE(name);
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, "Stage");

    Click("Toolbar_Undo");
    ASSERT_EQ(Stack()->index(), 0);
    EXPECT_EQ(surface->name(), original);
    ASSERT_TRUE(name);
    EXPECT_EQ(ShownText(name), undoRenames ? QString::fromStdString(original) : QString("Stage"));

    name->clearFocus();
    Settle();
    if (undoRenames) {
      EXPECT_EQ(Stack()->index(), 0) << "the dropped name was committed";
      EXPECT_EQ(surface->name(), original);
      Click("Toolbar_Redo");
      EXPECT_TRUE(VenueProperties() == stepped);
    } else {
      ASSERT_EQ(Stack()->count(), 1);
      EXPECT_EQ(surface->name(), "Stage");
      Click("Toolbar_Undo");
      EXPECT_EQ(surface->name(), original);
    }
  }
  log.settle();
  EXPECT_EQ(log.count("refused"), 0);
}

// Typing left in a field when Delete is clicked is committed to its surface first, as its
// own step, not inside the deletion's group: the other surfaces get nothing of it, and the
// history steps back through the deletion, then the typing.
TEST_F(VenueTabTest, TypingLeftInAFieldIsItsOwnStepBeforeItsSurfaceIsDeleted) {
  LogCapture log;
  auto first = AddSurface();
  AddSurface();
  Select({first});
  const auto before = VenueProperties();
  TypeInto(Edit("Quad_FrontWidth"), "12");
  Click("Toolbar_DeleteEntity");
  ASSERT_EQ(Stack()->count(), 2);
  EXPECT_TRUE(Stack()->text(1).startsWith("Delete")) << Stack()->text(1).toStdString();
  auto after = before;
  after.erase(first->name());
  EXPECT_TRUE(VenueProperties() == after);
  Click("Toolbar_Undo");
  EXPECT_NEAR((Corners(*first)[0] - Corners(*first)[3]).Length(), 12.0, 1e-9);
  Click("Toolbar_Undo");
  EXPECT_TRUE(VenueProperties() == before);
  log.settle();
  EXPECT_EQ(log.count("refused"), 0);
}

TEST_F(VenueTabTest, LinkViewsCommittedOnOneBarSetsAllThree) {
  QAbstractButton* planLink = Button("VenuePlanViewToolBar", "Toolbar_LinkViews");
  QAbstractButton* sideLink = Button("VenueSideViewToolBar", "Toolbar_LinkViews");
  ASSERT_TRUE(planLink && sideLink);
  // The page starts linked.
  EXPECT_TRUE(planLink->isChecked());
  EXPECT_TRUE(sideLink->isChecked());
  EXPECT_FALSE(sideLink->isVisible());

  QTest::mouseClick(planLink, Qt::LeftButton);
  EXPECT_FALSE(planLink->isChecked());
  EXPECT_FALSE(sideLink->isChecked());
  // Unlinked, the side bar shows its own slider and toggle again; the adapter heard it.
  EXPECT_TRUE(sideLink->isVisible());
  EXPECT_FALSE(page_->adapter->zoomPaired());
  EXPECT_FALSE(ProjectDefinition::instance()->projectSettings()->zoomIsPaired(ProjectSettings::Tab0));

  page_->clear();
  EXPECT_TRUE(planLink->isChecked());
  EXPECT_TRUE(sideLink->isChecked());
  EXPECT_FALSE(sideLink->isVisible());
}

TEST_F(VenueTabTest, ClearEmptiesTheListAndDisablesTheEmptiedPanel) {
  auto surface = AddSurface();
  Select({surface});
  auto* name = page_->findChild<QWidget*>("quadDefinitionWidget")->findChild<QLineEdit*>();
  ASSERT_TRUE(name);
  page_->clear();
  EXPECT_EQ(list_->rowCount(), 0);
  for (QLineEdit* edit : page_->findChild<QWidget*>("quadDefinitionWidget")->findChildren<QLineEdit*>()) {
    EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
    EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  }
}

TEST_F(VenueTabTest, ToolBarPositionMovesTheEditButtons) {
  QWidget* rightFrame = page_->findChild<QWidget*>("rightToolbarContainerFrame");
  QAbstractButton* planAdd = Button("VenuePlanViewToolBar", "Toolbar_AddEntity");
  QAbstractButton* rightAdd = Button("VenueRightToolBar", "Toolbar_AddEntity");
  EXPECT_FALSE(rightFrame->isVisible());
  EXPECT_TRUE(planAdd->isVisible());
  page_->onToolbarPositionChanged(UiTypes::Right);
  EXPECT_TRUE(rightFrame->isVisible());
  EXPECT_EQ(rightFrame->width(), 60);
  EXPECT_TRUE(rightAdd->isVisible());
  EXPECT_FALSE(planAdd->isVisible());
  page_->onToolbarPositionChanged(UiTypes::Top);
  EXPECT_FALSE(rightFrame->isVisible());
  EXPECT_TRUE(planAdd->isVisible());
}

TEST_F(VenueTabTest, ToolBarsSitInsideThePlanGridMargins) {
  QWidget* frame = page_->findChild<QWidget*>("planToolbarContainerFrame");
  ASSERT_TRUE(frame->layout());
  const QMargins margins = frame->layout()->contentsMargins();
  EXPECT_EQ(margins.top(), 0);
  EXPECT_EQ(margins.bottom(), 0);
  EXPECT_EQ(frame->contentsMargins(), QMargins());
  EXPECT_EQ(page_->objectName(), "tabButtonVenue");
  EXPECT_GE(plan_->minimumWidth(), 600);
}

TEST_F(VenueTabTest, ThemeColoursTheToolBarFrames) {
  QWidget* frame = page_->findChild<QWidget*>("sideToolbarContainerFrame");
  auto leftEdge = [frame] {
    const QImage image = frame->grab().toImage();
    return PixelAt(image, QPoint(2, image.height() / 2));
  };
  page_->onAppThemeChanged(UiTypes::Day);
  EXPECT_EQ(leftEdge(), QColor("#f3f3f3"));
  page_->onAppThemeChanged(UiTypes::Night);
  EXPECT_EQ(leftEdge(), QColor("#242424"));
}

// The page goes while a panel field holds the focus and a surface is selected: nothing
// may call into the list or adapter after they are gone.
// Clicks a pipette and, once its "Select Color" dialog is the active modal window, answers
// it as a person does; the click returns when the dialog has closed. False when no dialog
// came.
bool AnswerColourDialog(QWidget* pipette, std::function<void(QColorDialog*)> const& answer) {
  bool answered = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    answered = true;
    answer(dialog);
  });
  poll.start();
  QTest::mouseClick(pipette, Qt::LeftButton);
  return answered;
}

// A colour dialog that changes nothing (cancelled, or the colour the surface has confirmed)
// records nothing and leaves the project unmodified, also with a number typed just before,
// which is a step of its own; another colour confirmed is one step, and undoing it gives
// the colour back.
TEST_F(VenueTabTest, AColourDialogThatChangesNothingRecordsNothing) {
  const QColor other("#12ab34");
  const auto cancel = [](QColorDialog* dialog) { dialog->reject(); };
  const auto confirm = [](QColorDialog* dialog) { dialog->accept(); };
  const auto pick = [other](QColorDialog* dialog) {
    dialog->setCurrentColor(other);
    dialog->accept();
  };
  struct Case {
    const char* name;
    const char* typedX;  // typed into P0 X before the pipette is clicked, or null
    bool tab;            // and committed with Tab
    std::function<void(QColorDialog*)> answer;
    bool recolours;
  } const cases[] = {
      {"cancelled", nullptr, false, cancel, false},
      {"its own colour confirmed", nullptr, false, confirm, false},
      {"cancelled after a number committed with Tab", "3", true, cancel, false},
      {"cancelled with a number left typed", "3", false, cancel, false},
      {"another colour confirmed", nullptr, false, pick, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    if (QWidget* focused = Focused()) focused->clearFocus();
    page_->adapter->Clean(false);
    Stack()->clear();
    auto surface = AddSurface();
    ASSERT_TRUE(surface);
    ClickRow(list_, 0);
    ASSERT_EQ(page_->adapter->GetNumberSelected(), 1u);
    ProjectDefinition::instance()->setFileModified(false);
    const QColor colour = surface->color();
    const double x = FrontMiddleX(*surface);
    ASSERT_NE(colour.rgba(), other.rgba());
    ASSERT_NE(x, 3.0);
    if (c.typedX) {
      c.tab ? CommitTyping(Edit("Quad_P0X"), c.typedX) : TypeInto(Edit("Quad_P0X"), c.typedX);
    }

    QWidget* pipette = list_->cellWidget(0, 0)->findChild<QAbstractButton*>("ColorPickerButton");
    ASSERT_TRUE(pipette);
    ASSERT_TRUE(AnswerColourDialog(pipette, c.answer));
    Settle();
    // Typing still left in the field goes in now, as leaving the field puts it.
    if (QWidget* focused = Focused()) focused->clearFocus();
    Settle();

    const int steps = (c.typedX ? 1 : 0) + (c.recolours ? 1 : 0);
    EXPECT_EQ(Stack()->count(), steps);
    EXPECT_EQ(Stack()->index(), steps);
    EXPECT_EQ(ProjectDefinition::instance()->fileModified(), steps > 0);
    EXPECT_EQ(surface->color().rgba(), (c.recolours ? other : colour).rgba());
    if (c.typedX) {
      EXPECT_DOUBLE_EQ(FrontMiddleX(*surface), 3.0);
    }
    if (steps == 0) continue;
    // The last step is the one the case made: undoing it shows its effect going.
    Click("Toolbar_Undo");
    EXPECT_EQ(Stack()->index(), steps - 1);
    EXPECT_EQ(surface->color().rgba(), colour.rgba());
    if (c.typedX) {
      EXPECT_DOUBLE_EQ(FrontMiddleX(*surface), x) << "one undo gives the number back";
    }
  }
}

TEST_F(VenueTabTest, PagesAreMadeAndDestroyedRepeatedly) {
  page_->adapter->setSplAdapter(nullptr);
  page_.reset();
  for (int round = 0; round < 10; ++round) {
    auto page = std::make_unique<VenueTab>(nullptr);
    page->adapter->setSplAdapter(spl_.get());
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), kSettleMs));
    page->adapter->AddDefaultEntity(false);
    auto surface = Root()->children().back();
    page->adapter->ChangeEntitySelection(true, {*page->adapter->EntitiesForId(surface->GetId()).begin()}, true,
                                         false);
    if (auto* edit = page->findChild<QWidget*>("quadDefinitionWidget")->findChild<QLineEdit*>()) {
      // Qt's own active window: other test programs may hold the display's focus.
      QApplication::setActiveWindow(page.get());
      edit->setFocus();
      EXPECT_EQ(QApplication::focusWidget(), edit);
    }
    if (round % 2) QTest::qWait(0);  // every other page also gets its deferred placement
    page->adapter->setSplAdapter(nullptr);
    page.reset();
    ClearVenue();
  }
}

}  // namespace
}  // namespace vornsys::testing

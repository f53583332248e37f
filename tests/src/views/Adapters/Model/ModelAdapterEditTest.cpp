// Values by field id, the node clipboard, nudging and the page's key bindings, through
// the tests' surface page with real key presses.
#include <QLineEdit>

#include "src/data/NodeClipboard.h"
#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/views/Render/Camera.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionData.h"
#include "tests/src/views/Adapters/Model/ModelAdapterFixture.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/Tabs/BaseComponents/TestPanel.h"

namespace vornsys::testing {
namespace {

// Fixture for the edit tests: on top of the base page, views and list it binds a property panel to
// the list, makes the test window active and empties the shared node clipboard.
class ModelAdapterEditTest : public ModelAdapterTest {
 protected:
  void SetUp() override {
    ModelAdapterTest::SetUp();
    // A skipped base SetUp ends this one here, so panel_ stays null and nothing is bound or
    // activated.
    if (IsSkipped()) return;
    panel_ = std::make_unique<TestPanel>();
    list_->setBoundProperties(panel_.get());
    MakeActive();
    // The clipboard is one shared instance, so without this a copy left by an earlier test would
    // change what Ctrl+V pastes and what the clipboard sizes count.
    NodeClipboard::instance()->setClipboard({}, false);
  }
  // Units go back to Metric because the nudge test switches the app-wide unit settings to
  // Imperial. panel_ is released only after the base TearDown, so the list it was bound to is torn
  // down while the panel still exists.
  void TearDown() override {
    AppSettings::Instance()->GetUnitSettings()->setMeasurementUnits(UnitSettings::Metric);
    ModelAdapterTest::TearDown();
    panel_.reset();
  }

  // Builds a surface with its pivot at `at` and puts it on the page with the first flag false. The
  // tests then find the stack empty after it, so adding this way records no undo entry. With
  // `select` true the new item ends up selected.
  std::shared_ptr<QuadNode> Added(std::string const& name, math::Vec3 at, bool select = false) {
    auto node = Surface(name, at);
    page_->AddNode(node, false, true, select, ModelAdapter::Only);
    return node;
  }

  // EntityOf gives the first entity registered for the node's id, and the cast turns it into null
  // when there is none or it is not a quad.
  std::shared_ptr<view::QuadEntity> Quad(Node::Ptr const& node) {
    return std::dynamic_pointer_cast<view::QuadEntity>(EntityOf(node));
  }

  // The node must have a row in the list, because the looked-up row data is dereferenced
  // unchecked. Ids are cast to the list's unsigned long long key type.
  QColor RowColor(Node::Ptr const& node) {
    return list_->findRowData(static_cast<unsigned long long>(node->GetId()))->color();
  }

  // World position of the node's pivot, its local origin, through its transform. The cast assumes
  // the node is a QuadNode.
  static math::Vec3 Position(Node::Ptr const& node) {
    return std::dynamic_pointer_cast<QuadNode>(node)->transform().TransformPoint({0, 0, 0});
  }

  std::unique_ptr<TestPanel> panel_;

  // Shortcuts act in the active window. Other test programs share the display and may
  // take the window system's focus at any moment, so the test sets this program's active
  // window itself, right before each key, instead of waiting for the window system.
  void MakeActive() { QApplication::setActiveWindow(window_.get()); }

  // The key is sent to the window and not to a focused child, because page shortcuts resolve
  // there. Keys come in as int because the binding table stores them that way.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    MakeActive();
    QTest::keyClick(window_.get(), static_cast<Qt::Key>(key), modifiers);
  }
};

// --- values by field id ---

TEST_F(ModelAdapterEditTest, UndoableEditRecordsOneEntryAndUndoPutsBackTheEntitysValue) {
  auto s = Added("S", {0, 0, 0});
  const QColor before = s->color(), edited(200, 10, 10), stray(1, 2, 3);
  // Snapshot of the counter, so the check below counts only the signal from this one edit.
  const int changes = entitiesChanged_;
  page_->SetColor(s, PropertyFieldId::Entity_Color, edited, true);
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Modify S color"));
  EXPECT_EQ(Quad(s)->color(), edited);
  EXPECT_EQ(s->color(), edited);
  EXPECT_EQ(entitiesChanged_, changes + 1);
  EXPECT_EQ(RowColor(s), edited) << "the list shows the edited value";

  // The node is changed behind the page's back. After undo both node and entity show `before`,
  // which shows undo restores the value recorded with the entity and not whatever the node
  // currently holds.
  s->setColor(stray);  // the node drifts; undo follows the entity's recorded value
  Stack()->undo();
  EXPECT_EQ(Quad(s)->color(), before);
  EXPECT_EQ(s->color(), before);
  EXPECT_EQ(RowColor(s), before);
  Stack()->redo();
  EXPECT_EQ(s->color(), edited);

  const QColor direct(5, 5, 5);
  // With the undo flag false, node and entity change but the stack stays at one entry and the list
  // row keeps showing `edited`.
  page_->SetColor(s, PropertyFieldId::Entity_Color, direct, false);
  EXPECT_EQ(Quad(s)->color(), direct);
  EXPECT_EQ(s->color(), direct);
  EXPECT_EQ(RowColor(s), edited) << "a direct call writes neither list nor panel";
  EXPECT_EQ(Stack()->count(), 1);

  // The undo text uses the name the surface had before the edit, so renaming S to Stage reads
  // "Modify S name" while the row shows the new name.
  page_->SetString(s, PropertyFieldId::Entity_Name, "Stage", true);
  EXPECT_EQ(Stack()->text(1), QStringLiteral("Modify S name"));
  EXPECT_EQ(list_->findRowData(static_cast<unsigned long long>(s->GetId()))->name(), QStringLiteral("Stage"));
}

TEST_F(ModelAdapterEditTest, RefusedFieldsUnknownFieldsAndForeignNodesChangeNothing) {
  auto s = Added("S", {0, 0, 0});
  const QColor before = s->color();
  // Locking is undoable in its own right ("Lock S"), and once locked the lock is the only field
  // the surface accepts.
  page_->SetBool(s, PropertyFieldId::Entity_Lock, true, true);
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Lock S"));
  page_->SetColor(s, PropertyFieldId::Entity_Color, QColor(9, 9, 9), true);
  EXPECT_EQ(Stack()->count(), 1) << "a locked surface refuses all but its lock";
  EXPECT_EQ(s->color(), before);

  LogCapture log;
  // Entity_Name is used here with colour and int setters, which it does not take, so each of these
  // two calls logs "Unknown field id".
  page_->SetColor(s, PropertyFieldId::Entity_Name, QColor(9, 9, 9), true);
  page_->SetIntValue(s, PropertyFieldId::Entity_Name, 3, true);
  // A surface never added to the page and a null node each log "Mismatched entity", making the two
  // counted below.
  page_->SetColor(Surface("Foreign", {0, 0, 0}), PropertyFieldId::Entity_Color, QColor(9, 9, 9), true);
  page_->SetColor(nullptr, PropertyFieldId::Entity_Color, QColor(9, 9, 9), true);
  log.settle();
  EXPECT_EQ(log.count(QStringLiteral("Unknown field id in process generic value")), 2);
  EXPECT_EQ(log.count(QStringLiteral("Mismatched entity in model adapter set value")), 2);
  EXPECT_EQ(Stack()->count(), 1);
}

TEST_F(ModelAdapterEditTest, RefusedUndoLeavesListShowingWhatTheEntityHolds) {
  auto s = Added("S", {0, 0, 0});
  const QColor edited(200, 10, 10);
  page_->SetColor(s, PropertyFieldId::Entity_Color, edited, true);
  // The lock is set without an undo entry, so the next undo is the colour edit. The page refuses
  // it, and the test requires the list row to keep matching the entity instead of the value the
  // undo would have put back.
  page_->SetBool(s, PropertyFieldId::Entity_Lock, true, false);  // locked without undo
  Stack()->undo();  // the page refuses the colour of a locked surface now
  EXPECT_EQ(Quad(s)->color(), edited);
  EXPECT_EQ(RowColor(s), edited) << "the list must not show a colour the surface does not have";
}

// --- clipboard ---

TEST_F(ModelAdapterEditTest, CopyPasteNamesCopiesAndCutPasteKeepsNames) {
  auto s = Added("S", {0, 0, 0}, true);
  // One copy and two pastes. Each paste gets a running number ("Copy 1 of S", "Copy 2 of S") and
  // an "Add …" entry. Since Added recorded nothing, entry 1 belongs to the second paste.
  Key(Qt::Key_C, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(VenueChildren().size(), 3u);
  EXPECT_EQ(VenueChildren()[1]->name(), "Copy 1 of S");
  EXPECT_EQ(VenueChildren()[2]->name(), "Copy 2 of S");
  EXPECT_TRUE(EntityOf(VenueChildren()[2])->selected()) << "the pasted item is selected";
  EXPECT_EQ(page_->GetNumberSelected(), 1u);
  EXPECT_EQ(Stack()->text(1), QStringLiteral("Add Copy 2 of S"));

  // S alone is selected again before the cut. Cut then paste keeps the name "S", where a copy
  // would have been renamed.
  page_->ChangeEntitySelection(true, {EntityOf(s)}, true, false);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(VenueChildren().size(), 2u);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(VenueChildren().back()->name(), "S") << "a cut item keeps its name";

  // A selection holding only a null entity gives nothing to copy, and copying nothing clears what
  // the earlier cut left on the clipboard.
  page_->ChangeEntitySelection(true, {std::shared_ptr<view::Entity>()}, true, false);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(NodeClipboard::instance()->isEmpty()) << "copying nothing empties the clipboard";
}

TEST_F(ModelAdapterEditTest, CutLeavesLockedOutAndTwoRecordsPasteAsOneUnlockedGroup) {
  auto locked = Added("Locked", {0, 0, 0});
  auto free = Added("Free", {20, 0, 0});
  page_->SelectAll();
  page_->SetLock(locked, true);
  // With both flags true the clipboard ends up holding one record, with the locked surface left
  // out. The following call with both flags false leaves two records.
  page_->CopySelectedEntities(true, true);
  EXPECT_EQ(NodeClipboard::instance()->getClipboard().size(), 1u);
  page_->CopySelectedEntities(false, false);
  ASSERT_EQ(NodeClipboard::instance()->getClipboard().size(), 2u);
  // The two records paste as one "Paste" group with two child commands. Both pasted items come
  // back unlocked and selected together, and a single undo removes both, leaving the two
  // originals.
  page_->PasteEntities();
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Paste"));
  EXPECT_EQ(Stack()->command(0)->childCount(), 2);
  ASSERT_EQ(VenueChildren().size(), 4u);
  for (std::size_t i = 2; i < 4; ++i) {
    auto pasted = std::dynamic_pointer_cast<QuadNode>(VenueChildren()[i]);
    EXPECT_FALSE(pasted->locked()) << pasted->name();
    EXPECT_TRUE(EntityOf(pasted)->selected()) << "pasted items are selected together";
  }
  EXPECT_EQ(page_->GetNumberSelected(), 2u);
  Stack()->undo();
  EXPECT_EQ(VenueChildren().size(), 2u) << "one undo takes the whole paste back";
}

// --- nudging and bindings ---

TEST_F(ModelAdapterEditTest, ArrowKeysNudgeByTheUnitStepAlongTheCurrentView) {
  auto s = Added("S", {0, 0, 0}, true);
  // In metric a plain arrow nudges 1 m and Control makes it a precise 0.1 m step. With one item
  // selected, each nudge is a single command with no child group.
  Key(Qt::Key_Right);
  EXPECT_EQ(Position(s), math::Vec3(1.0, 0, 0));
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_NEAR(Position(s).y, 0.1, 1e-12);
  EXPECT_EQ(Stack()->count(), 2);
  EXPECT_EQ(Stack()->command(0)->childCount(), 0) << "one item: a single command, no group";

  // A click in the side view makes it the current view: up is +z there.
  Click(side_, QPoint(5, 5));
  // The click on the side view can change the selection, so S is selected again before the next
  // key.
  page_->ChangeEntitySelection(true, {EntityOf(s)}, true, false);
  Key(Qt::Key_Up);
  EXPECT_NEAR(Position(s).z, 1.0, 1e-12);

  // In Imperial the plain step is three feet computed as 3 * 0.3048, which in doubles is
  // 0.9144000000000001, and the precise step is 0.0762 m, a quarter foot. Exact equality holds
  // only because the product is formed the same way.
  AppSettings::Instance()->GetUnitSettings()->setMeasurementUnits(UnitSettings::Imperial);
  EXPECT_EQ(ModelAdapter::GetNudgeDelta(false), 0.9144000000000001) << "three feet as the product";
  EXPECT_EQ(ModelAdapter::GetNudgeDelta(true), 0.0762);
  EXPECT_EQ(ModelAdapter::GetNudgeDelta(false), 3 * 0.3048);
}

TEST_F(ModelAdapterEditTest, NudgingHiddenOrLockedItemsRecordsNothingAndDoesNotPan) {
  auto hidden = Added("Hidden", {0, 0, 0});
  auto locked = Added("Locked", {20, 0, 0});
  page_->SelectAll();
  EntityOf(hidden)->setVisible(false);
  page_->SetLock(locked, true);
  const math::Vec3 camera = plan_->camera().position();
  // Nothing selected can move: Hidden is invisible and Locked is locked. The key leaves no stack
  // entry, and the unchanged camera shows it is not used to pan the plan view either.
  Key(Qt::Key_Left);
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_EQ(plan_->camera().position(), camera);
  EXPECT_EQ(Position(locked), math::Vec3(20, 0, 0));
}

TEST_F(ModelAdapterEditTest, KeysTypedIntoATextFieldNeitherNudgeNorDelete) {
  auto s = Added("S", {0, 0, 0}, true);
  // The line edit belongs to the test window, so it goes inside that window's layout, and each key
  // below goes straight to the focused field.
  auto* field = new QLineEdit(window_.get());
  field->setText(QStringLiteral("abc"));
  window_->layout()->addWidget(field);
  field->show();
  for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace}) {
    MakeActive();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, static_cast<Qt::Key>(key));
  }
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_EQ(Position(s), math::Vec3(0, 0, 0));
  EXPECT_EQ(VenueChildren().size(), 1u);
  // Backspace took the last character of "abc" in the field instead of deleting the selected
  // surface, and the arrows moved the cursor instead of nudging.
  EXPECT_EQ(field->text(), QStringLiteral("ab")) << "the field took the keys";
}

// Sixteen bindings run in table order, and each row's check depends on the state left by the rows
// before it. For example, the zoom goes 50 → 51 (Ctrl+=) → 52 (Ctrl++) → 51 (Ctrl+-), and x goes 0
// → -1 → -1.1 → -0.1 → 0. Copy sees both surfaces selected, cut empties the venue, paste brings
// two back selected, and Backspace deletes them again.
TEST_F(ModelAdapterEditTest, TheSixteenBindingsAsOneTable) {
  struct Row {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::function<bool()> done;
  };
  auto s = Added("S", {0, 0, 0});
  Added("T", {20, 0, 0});
  // Starting at level 50 keeps the ±1 zoom steps well inside the 1–100 range.
  page_->setPlanViewZoomLevel(50);
  const double level = page_->planZoomLevel();
  // Builds a check for S's pivot being exactly at p. It captures s by reference and p by value.
  auto at = [&s](math::Vec3 p) { return [&s, p] { return Position(s) == p; }; };
  const std::vector<Row> rows = {
      {"select all", Qt::Key_A, Qt::ControlModifier, [this] { return page_->GetNumberSelected() == 2; }},
      {"zoom in with =", Qt::Key_Equal, Qt::ControlModifier, [&] { return page_->planZoomLevel() == level + 1; }},
      {"zoom in with +", Qt::Key_Plus, Qt::ControlModifier, [&] { return page_->planZoomLevel() == level + 2; }},
      {"zoom out", Qt::Key_Minus, Qt::ControlModifier, [&] { return page_->planZoomLevel() == level + 1; }},
      {"left", Qt::Key_Left, Qt::NoModifier, at({-1, 0, 0})},
      {"left precise", Qt::Key_Left, Qt::ControlModifier, at({-1.1, 0, 0})},
      {"right", Qt::Key_Right, Qt::NoModifier, at({-0.1, 0, 0})},
      {"right precise", Qt::Key_Right, Qt::ControlModifier, at({0, 0, 0})},
      {"up", Qt::Key_Up, Qt::NoModifier, at({0, 1, 0})},
      {"up precise", Qt::Key_Up, Qt::ControlModifier, at({0, 1.1, 0})},
      {"down", Qt::Key_Down, Qt::NoModifier, at({0, 0.1, 0})},
      {"down precise", Qt::Key_Down, Qt::ControlModifier, at({0, 0, 0})},
      {"copy", Qt::Key_C, Qt::ControlModifier, [] { return NodeClipboard::instance()->getClipboard().size() == 2; }},
      {"cut", Qt::Key_X, Qt::ControlModifier, [] { return VenueChildren().empty(); }},
      {"paste", Qt::Key_V, Qt::ControlModifier, [] { return VenueChildren().size() == 2; }},
      {"backspace", Qt::Key_Backspace, Qt::NoModifier, [] { return VenueChildren().empty(); }},
  };
  for (Row const& row : rows) {
    Key(row.key, row.modifiers);
    EXPECT_TRUE(row.done()) << row.what;
  }
}

}  // namespace
}  // namespace vornsys::testing

/*
 * Drives IterativeUndoOperation the way a drag over one int would. Each move runs the modify
 * function, which writes value_ directly and logs it in previews_. The commit callback gets
 * whether any modify function ran and the final action. It either counts a click or restores the
 * start value and records one GenericFunctorCommand on the CommandProcessor undo stack. That stack
 * is shared through Instance(), so every case clears it before and after, and entry counts start
 * at zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/views/Adapters/IterativeUndoOperation.h"
#include "tests/src/views/GridControl/LogCapture.h"

namespace vornsys {
namespace {

// Only position.x() is read by the fixture, so y stays 0 and the other fields keep their defaults.
view::MouseAction Action(view::MouseActionType type, int x) {
  view::MouseAction action;
  action.type = type;
  action.position = QPoint(x, 0);
  return action;
}

// A drag as the model adapter drives it: every move changes a value directly as a
// preview, the commit takes the preview back and applies the whole drag once through
// the undo stack, and a drag that never moved counts as a click.
class DragFixture : public ::testing::Test {
 protected:
  void SetUp() override { stack()->clear(); }
  void TearDown() override { stack()->clear(); }

  static QUndoStack* stack() { return CommandProcessor::Instance()->GetUndoStack(); }

  std::unique_ptr<IterativeUndoOperation> StartDrag(const char* name) {
    // The value at drag start becomes the undo target of the recorded command, so each drag must
    // start here.
    start_ = value_;
    auto operation = std::make_unique<IterativeUndoOperation>(
        [this](bool modified, view::MouseAction const& end) {
          if (!modified) {
            ++clicks_;
            return;
          }
          const int from = start_;
          const int to = end.position.x();
          value_ = from;  // the preview is taken back before the edit is recorded
          // Execute runs the redo functor at once, which is why value_ reads 12 right after the
          // commit; undo sets it back to from.
          CommandProcessor::Instance()->Execute(GenericFunctorCommand(
              "Move", [this, to] { value_ = to; }, [this, from] { value_ = from; }));
        },
        name);
    return operation;
  }

  void PreviewMoves(IterativeUndoOperation& operation) {
    // Writes straight to value_ without the undo stack, so previews leave no entries until the
    // commit.
    operation.setModifyFunction([this](view::MouseAction const& move) {
      value_ = move.position.x();
      previews_.push_back(value_);
    });
  }

  int value_ = 0;
  int start_ = 0;
  int clicks_ = 0;
  std::vector<int> previews_;
};

TEST_F(DragFixture, MovesPreviewWithoutUndoAndTheEndRecordsOneEntry) {
  auto drag = StartDrag("Drag selected");
  PreviewMoves(*drag);
  for (int x : {3, 7, 12}) drag->modify(Action(view::MouseActionType::Drag, x));

  EXPECT_EQ(previews_, (std::vector<int>{3, 7, 12}));
  EXPECT_EQ(value_, 12);
  EXPECT_EQ(stack()->count(), 0);

  drag->commit(Action(view::MouseActionType::DragEnd, 12));
  EXPECT_EQ(stack()->count(), 1);
  EXPECT_EQ(value_, 12);
  EXPECT_EQ(clicks_, 0);

  // Undo runs the captured from (0), and redo the captured to (12), without passing through the
  // previews 3 and 7.
  stack()->undo();
  EXPECT_EQ(value_, 0);
  stack()->redo();
  EXPECT_EQ(value_, 12);
}

TEST_F(DragFixture, DragThatNeverMovedActsAsClick) {
  auto drag = StartDrag("Drag selected");
  PreviewMoves(*drag);
  drag->commit(Action(view::MouseActionType::DragEnd, 0));
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(stack()->count(), 0);
}

// No modify function is set, so the move is not counted as a change: the commit reports
// unmodified, a click is counted and previews_ stays empty.
TEST_F(DragFixture, MovesBeforeAModifyFunctionDoNotCountAsModified) {
  auto drag = StartDrag("Drag selected");
  drag->modify(Action(view::MouseActionType::Drag, 5));
  drag->commit(Action(view::MouseActionType::DragEnd, 5));
  EXPECT_TRUE(previews_.empty());
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(stack()->count(), 0);
}

TEST_F(DragFixture, AnEmptyModifyFunctionKeepsTheOneSetBefore) {
  auto drag = StartDrag("Drag selected");
  PreviewMoves(*drag);
  // An empty function is ignored; the preview set before still runs on the next move.
  drag->setModifyFunction({});
  drag->modify(Action(view::MouseActionType::Drag, 4));
  EXPECT_EQ(previews_, (std::vector<int>{4}));
  drag->commit(Action(view::MouseActionType::DragEnd, 4));
  EXPECT_EQ(stack()->count(), 1);
}

TEST_F(DragFixture, SecondCommitIsRefusedAndLogged) {
  testing::LogCapture log;
  auto drag = StartDrag("Drag selected");
  PreviewMoves(*drag);
  drag->modify(Action(view::MouseActionType::Drag, 9));
  drag->commit(Action(view::MouseActionType::DragEnd, 9));
  drag->commit(Action(view::MouseActionType::DragEnd, 9));

  EXPECT_EQ(stack()->count(), 1);
  // The logged text carries the name given at construction.
  EXPECT_TRUE(log.waitFor("IterativeUndoOperation commit called more than once for Drag selected"));
  drag.reset();  // committed: destroying it says nothing
  log.settle();
  EXPECT_EQ(log.count("deleted while in progress"), 0);
}

TEST_F(DragFixture, DestroyedBeforeCommitLogsAndRecordsNothing) {
  testing::LogCapture log;
  auto drag = StartDrag("Selection drag");
  PreviewMoves(*drag);
  drag->modify(Action(view::MouseActionType::SelectionDrag, 6));
  drag.reset();

  EXPECT_TRUE(log.waitFor("IterativeUndoOperation Selection drag deleted while in progress"));
  EXPECT_EQ(stack()->count(), 0);
  EXPECT_EQ(value_, 6);  // the preview stays
}

}  // namespace
}  // namespace vornsys

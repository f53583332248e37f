#include <gtest/gtest.h>

#include <QUndoStack>
#include <stdexcept>
#include <string>

#include "src/Utility/BaseCommand.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/GenericFunctorCommand.h"

namespace vornsys {
namespace {

class CommandProcessorTest : public ::testing::Test {
 protected:
  void SetUp() override { Stack()->clear(); }
  void TearDown() override { Stack()->clear(); }

  static QUndoStack* Stack() { return CommandProcessor::Instance()->GetUndoStack(); }

  // A command that appends "+name" when done and "-name" when undone.
  GenericFunctorCommand Recording(const std::string& name, QString const& text = QStringLiteral("Move %1")) {
    return GenericFunctorCommand(
        text, [this, name] { log_ += "+" + name; }, [this, name] { log_ += "-" + name; });
  }

  std::string log_;
};

TEST_F(CommandProcessorTest, UndoableCommandRunsAtOnceAndOnEveryRedo) {
  EXPECT_TRUE(CommandProcessor::Instance()->Execute(Recording("a")));
  EXPECT_EQ(log_, "+a");
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Move %1"));
  Stack()->undo();
  EXPECT_EQ(log_, "+a-a");
  Stack()->redo();
  Stack()->undo();
  Stack()->redo();
  EXPECT_EQ(log_, "+a-a+a-a+a");
}

TEST_F(CommandProcessorTest, CommandWithoutUndoRunsOnceAndIsNotRecorded) {
  int runs = 0;
  const GenericFunctorCommand command(QStringLiteral("Select"), [&] { ++runs; }, {});
  EXPECT_FALSE(command.IsUndoable());
  EXPECT_EQ(command.GetUndoCommand(), nullptr);
  EXPECT_TRUE(CommandProcessor::Instance()->Execute(command));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_FALSE(Stack()->canUndo());
}

TEST_F(CommandProcessorTest, CommandWithoutDoFunctionIsStillRecorded) {
  int undos = 0;
  EXPECT_TRUE(
      CommandProcessor::Instance()->Execute(GenericFunctorCommand(QStringLiteral("Add %1"), {}, [&] { ++undos; })));
  EXPECT_EQ(Stack()->count(), 1);
  Stack()->undo();
  EXPECT_EQ(undos, 1);
}

TEST_F(CommandProcessorTest, GroupIsOneEntryUndoneInReverseAndRedoneInOrder) {
  CommandProcessor* processor = CommandProcessor::Instance();
  processor->StartUndoGroup(QStringLiteral("Delete"));
  processor->Execute(Recording("a", QStringLiteral("Delete %1")));
  processor->Execute(Recording("b", QStringLiteral("Delete %1")));
  processor->Execute(Recording("c", QStringLiteral("Delete %1")));
  EXPECT_EQ(log_, "+a+b+c") << "commands in a group run when executed";
  processor->EndUndoGroup();
  ASSERT_EQ(Stack()->count(), 1);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Delete"));
  Stack()->undo();
  EXPECT_EQ(log_, "+a+b+c-c-b-a");
  Stack()->redo();
  EXPECT_EQ(log_, "+a+b+c-c-b-a+a+b+c");
}

TEST_F(CommandProcessorTest, GroupThatRecordsNothingLeavesStackAndRedoHistoryAlone) {
  CommandProcessor* processor = CommandProcessor::Instance();
  processor->Execute(Recording("a"));
  Stack()->undo();
  ASSERT_TRUE(Stack()->canRedo());
  const bool clean = Stack()->isClean();
  {
    CommandProcessor::ScopedUndoGroup group(QStringLiteral("Delete"));
    // A command that cannot be undone runs but records nothing, so the group stays unopened.
    processor->Execute(GenericFunctorCommand(
        QStringLiteral("x"), [this] { log_ += "+x"; }, nullptr));
  }
  EXPECT_EQ(log_, "+a-a+x");
  EXPECT_EQ(Stack()->count(), 1);
  EXPECT_TRUE(Stack()->canRedo()) << "an empty group must not drop the redo history";
  EXPECT_EQ(Stack()->index(), 0);
  EXPECT_EQ(Stack()->isClean(), clean);
}

TEST_F(CommandProcessorTest, NestedGroupsOpenAtTheFirstCommandAndScopeClosesOnException) {
  CommandProcessor* processor = CommandProcessor::Instance();
  try {
    CommandProcessor::ScopedUndoGroup outer(QStringLiteral("Paste"));
    CommandProcessor::ScopedUndoGroup inner(QStringLiteral("Move selected"));
    processor->Execute(Recording("a"));
    throw std::runtime_error("way out");
  } catch (std::runtime_error const&) {
  }
  // Both groups were closed by their scopes: a later command is an entry of its own.
  processor->Execute(Recording("b"));
  ASSERT_EQ(Stack()->count(), 2);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Paste"));
  EXPECT_EQ(Stack()->command(0)->childCount(), 1) << "the inner group is one child of the outer";
  Stack()->undo();
  Stack()->undo();
  EXPECT_EQ(log_, "+a+b-b-a");
}

TEST_F(CommandProcessorTest, EqualTextsNeverMerge) {
  for (const char* name : {"a", "b", "c"}) CommandProcessor::Instance()->Execute(Recording(name));
  EXPECT_EQ(Stack()->count(), 3);
  Stack()->undo();
  EXPECT_EQ(log_, "+a+b+c-c");
}

TEST_F(CommandProcessorTest, ChangedUndoTextAndFlagCarryOverToTheCopy) {
  GenericFunctorCommand command = Recording("a");
  command.SetUndoText(QStringLiteral("Modify Column 1 gain"));
  EXPECT_TRUE(CommandProcessor::Instance()->Execute(command));
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Modify Column 1 gain"));
  EXPECT_EQ(command.text(), QStringLiteral("Modify Column 1 gain"));

  GenericFunctorCommand once = Recording("b");
  once.SetIsUndoable(false);
  std::unique_ptr<ICommand> copy(once.Clone());
  EXPECT_FALSE(copy->IsUndoable());
  EXPECT_TRUE(CommandProcessor::Instance()->Execute(once));
  EXPECT_EQ(Stack()->count(), 1);
  EXPECT_EQ(log_, "+a+b");
}

TEST_F(CommandProcessorTest, UndoableBaseCommandDoesNotRunThroughExecute) {
  const GenericFunctorCommand command = Recording("a");
  EXPECT_FALSE(command.Execute());
  EXPECT_EQ(log_, "");
}

// A command class that does not make its own copy.
class NoCloneCommand : public BaseCommand {
 public:
  explicit NoCloneCommand(int& runs) : BaseCommand(QStringLiteral("No clone"), true), runs_(runs) {}

 protected:
  bool DoExecute() override {
    ++runs_;
    return true;
  }

 private:
  int& runs_;
};

TEST_F(CommandProcessorTest, CommandWithoutCloneIsRefused) {
  int runs = 0;
  EXPECT_FALSE(CommandProcessor::Instance()->Execute(NoCloneCommand(runs)));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Stack()->count(), 0);
}

TEST_F(CommandProcessorTest, ExceptionFromTheDoFunctionReachesTheCallerAndNothingIsRecorded) {
  bool destroyed = false;
  auto marker = std::shared_ptr<int>(new int(0), [&](int* p) {
    destroyed = true;
    delete p;
  });
  {
    const GenericFunctorCommand failing(
        QStringLiteral("Fail"), [marker] { throw std::runtime_error("do failed"); }, [] {});
    marker.reset();
    EXPECT_THROW(CommandProcessor::Instance()->Execute(failing), std::runtime_error);
    EXPECT_EQ(Stack()->count(), 0);
    EXPECT_FALSE(destroyed) << "the caller's command still holds its function";
  }
  EXPECT_TRUE(destroyed) << "the failed copy was deleted, not leaked";
}

TEST_F(CommandProcessorTest, ClearingTheStackReleasesWhatFunctionsHold) {
  auto held = std::make_shared<int>(1);
  CommandProcessor::Instance()->Execute(GenericFunctorCommand(
      QStringLiteral("Hold"), [held] {}, [held] {}));
  EXPECT_EQ(held.use_count(), 3);  // the recorded copy's two functions
  Stack()->clear();
  EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace vornsys

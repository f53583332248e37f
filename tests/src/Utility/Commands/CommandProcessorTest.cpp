#include <gtest/gtest.h>

#include <QUndoStack>
#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "src/Utility/BaseCommand.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/Utility/IHistoryStepListener.h"
#include "tests/src/Utility/Logging/LogCollector.h"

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

// A push while the stack undoes or redoes would delete the entries from its index on, the
// running one among them (a field that commits as an undo takes its focus away does it).
// However the step is reached and wherever in it the push comes, nothing is pushed or run,
// the history stays as it was, and the refusal is logged.
TEST_F(CommandProcessorTest, NothingIsRecordedWhileAnUndoOrRedoRuns) {
  CommandProcessor* processor = CommandProcessor::Instance();
  enum class Where { UndoFunction, RedoFunction, StackSignal };
  struct Case {
    const char* name;
    Where where;
    bool throughProcessor;  // else the stack is driven directly
  };
  const Case cases[] = {
      {"undo function, processor", Where::UndoFunction, true},
      {"redo function, processor", Where::RedoFunction, true},
      {"index signal, processor", Where::StackSignal, true},
      {"undo function, stack", Where::UndoFunction, false},
      {"redo function, stack", Where::RedoFunction, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stack()->clear();
    log_.clear();
    bool armed = false;
    int late = 0;
    bool lateRecorded = true;
    auto pushLate = [&] {
      if (!armed) return;
      lateRecorded = processor->Execute(GenericFunctorCommand(
          QStringLiteral("Late"), [&late] { ++late; }, [] {}));
    };
    processor->Execute(Recording("a"));
    processor->Execute(GenericFunctorCommand(
        QStringLiteral("Move %1"),
        [&] {
          log_ += "+b";
          if (c.where == Where::RedoFunction) pushLate();
        },
        [&] {
          log_ += "-b";
          if (c.where == Where::UndoFunction) pushLate();
        }));
    processor->Execute(Recording("c"));
    QObject context;
    if (c.where == Where::StackSignal) QObject::connect(Stack(), &QUndoStack::indexChanged, &context, pushLate);
    // The undo case undoes b from index 2, the redo case redoes it from index 1.
    const bool redo = c.where == Where::RedoFunction;
    for (int k = 0; k < (redo ? 2 : 1); ++k) processor->Undo();
    ASSERT_EQ(Stack()->index(), redo ? 1 : 2);

    testing::LogCollector log;
    armed = true;
    if (c.throughProcessor) {
      EXPECT_TRUE(redo ? processor->Redo() : processor->Undo());
    } else {
      redo ? Stack()->redo() : Stack()->undo();
    }
    armed = false;

    EXPECT_FALSE(lateRecorded);
    EXPECT_EQ(late, 0) << "a refused command does not run either";
    EXPECT_EQ(log_, redo ? "+a+b+c-c-b+b" : "+a+b+c-c-b");
    ASSERT_EQ(Stack()->count(), 3) << "no entry was deleted or added";
    EXPECT_EQ(Stack()->index(), redo ? 2 : 1);
    EXPECT_EQ(Stack()->undoText(), QStringLiteral("Move %1"));
    EXPECT_EQ(Stack()->redoText(), QStringLiteral("Move %1"));
    EXPECT_FALSE(processor->IsReplaying());
    const std::vector<std::string> lines = log.Flush();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](std::string const& line) {
                              return line.find("Recording \"Late\" refused") != std::string::npos;
                            }),
              1);

    // Recording works again once the step is over.
    const int index = Stack()->index();
    EXPECT_TRUE(processor->Execute(Recording("d")));
    EXPECT_EQ(Stack()->count(), index + 1);
  }
}

// A step asked for while another runs, or while a command's first run is being recorded, is
// refused: it would run inside the other step and leave the index between the two.
TEST_F(CommandProcessorTest, AnUndoOrRedoInsideAnotherStepIsRefused) {
  CommandProcessor* processor = CommandProcessor::Instance();
  processor->Execute(Recording("a"));
  bool nested = true;
  processor->Execute(GenericFunctorCommand(
      QStringLiteral("Nested"), [&] { nested = processor->Undo(); }, [&] { nested = processor->Redo(); }));
  EXPECT_FALSE(nested) << "an undo inside a command's first run";
  EXPECT_EQ(Stack()->count(), 2);
  EXPECT_EQ(log_, "+a");

  nested = true;
  EXPECT_TRUE(processor->Undo());
  EXPECT_FALSE(nested) << "a redo inside an undo";
  EXPECT_EQ(Stack()->index(), 1);
  EXPECT_EQ(log_, "+a");
  EXPECT_FALSE(processor->IsReplaying());
  EXPECT_TRUE(processor->Undo());
  EXPECT_EQ(log_, "+a-a");
  EXPECT_FALSE(processor->Undo()) << "nothing left to undo";
}

// A command recorded from inside another's first run would be taken by the stack before the
// one that made it, so undoing the outer one would come second and act on a state that is
// gone. It is refused, inside a group too; the outer command is recorded whole, and the
// processor is free again afterwards.
TEST_F(CommandProcessorTest, ARecordingInsideAnotherRecordingIsRefused) {
  CommandProcessor* processor = CommandProcessor::Instance();
  for (bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "in a group" : "alone");
    Stack()->clear();
    log_.clear();
    testing::LogCollector log;
    bool inner = true;
    bool busyInside = false;
    {
      std::optional<CommandProcessor::ScopedUndoGroup> group;
      if (grouped) group.emplace(QStringLiteral("Group"));
      EXPECT_TRUE(processor->Execute(GenericFunctorCommand(
          QStringLiteral("Outer"),
          [&] {
            log_ += "+outer";
            busyInside = processor->IsBusy();
            inner = processor->Execute(Recording("inner"));
          },
          [&] { log_ += "-outer"; })));
    }
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(processor->IsBusy());
    EXPECT_EQ(log_, "+outer") << "the refused command ran";
    ASSERT_EQ(Stack()->count(), 1);
    EXPECT_EQ(Stack()->text(0), grouped ? QStringLiteral("Group") : QStringLiteral("Outer"));
    const std::vector<std::string> lines = log.Flush();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](std::string const& line) {
                              return line.find("Recording \"Move %1\" refused") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(processor->Undo());
    EXPECT_EQ(log_, "+outer-outer");
    EXPECT_TRUE(processor->Execute(Recording("after")));
    EXPECT_EQ(Stack()->count(), 1);
  }
}

// What the user left pending records itself first, as its own entry, before a command (a
// group's first among them) is recorded; not while a group is already open, a step runs or
// it records itself, and a command that cannot be undone does not ask.
TEST_F(CommandProcessorTest, WhatIsPendingIsRecordedFirstAsItsOwnStep) {
  CommandProcessor* processor = CommandProcessor::Instance();
  int pending = 0;
  int asked = 0;
  struct Typing : IHistoryStepListener {
    std::function<void()> onRecording;
    void onSettleAsked() override { onRecording(); }
  } typing;
  typing.onRecording = [&] {
    ++asked;
    for (; pending > 0; --pending) processor->Execute(Recording("typed", QStringLiteral("Typed")));
  };
  processor->AddStepListener(&typing);
  struct Remove {
    IHistoryStepListener* listener;
    ~Remove() { CommandProcessor::Instance()->RemoveStepListener(listener); }
  } remove{&typing};

  pending = 1;
  processor->Execute(Recording("a"));
  EXPECT_EQ(log_, "+typed+a");

  pending = 1;
  {
    const CommandProcessor::ScopedUndoGroup group(QStringLiteral("Delete"));
    processor->Execute(Recording("b"));
    pending = 1;  // asked only before the group's first entry
    processor->Execute(Recording("c"));
  }
  EXPECT_EQ(log_, "+typed+a+typed+b+c");
  ASSERT_EQ(Stack()->count(), 4);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("Typed"));
  EXPECT_EQ(Stack()->text(2), QStringLiteral("Typed"));
  EXPECT_EQ(Stack()->text(3), QStringLiteral("Delete"));

  const int askedBefore = asked;
  processor->Undo();
  EXPECT_EQ(log_, "+typed+a+typed+b+c-c-b");
  EXPECT_EQ(asked, askedBefore) << "an undo records nothing of its own";
  processor->Execute(GenericFunctorCommand(QStringLiteral("Select"), [] {}, {}));
  EXPECT_EQ(asked, askedBefore) << "a command that is not recorded";
  EXPECT_EQ(Stack()->count(), 4);
  EXPECT_EQ(pending, 1);
}

// A settle asked for by an action (a save, a page button) records what is under way before
// the action reads the project, whatever registered first: a held drag, then typing, each a
// step of its own. It does nothing in the middle of a step or inside a group already opened,
// and nothing again while it runs.
TEST_F(CommandProcessorTest, ASettleRecordsTheGestureThenTheTypingAsStepsOfTheirOwn) {
  CommandProcessor* processor = CommandProcessor::Instance();
  struct Pending : IHistoryStepListener {
    Pending(Holds kind, std::function<void()> record) : kind(kind), record(std::move(record)) {}
    void onSettleAsked() override {
      CommandProcessor::Instance()->Settle();  // a settle set off by what it records is no second one
      if (pending) record();
      pending = false;
    }
    Holds holds() const override { return kind; }
    Holds kind;
    std::function<void()> record;
    bool pending = false;
  };
  Pending typing(IHistoryStepListener::Holds::Typing,
                 [&] { processor->Execute(Recording("typed", QStringLiteral("typed"))); });
  Pending drag(IHistoryStepListener::Holds::Gesture,
               [&] { processor->Execute(Recording("dragged", QStringLiteral("dragged"))); });
  processor->AddStepListener(&typing);  // the typing first: the order is the kind's, not this
  processor->AddStepListener(&drag);
  struct Remove {
    std::vector<IHistoryStepListener*> listeners;
    ~Remove() {
      for (auto* listener : listeners) CommandProcessor::Instance()->RemoveStepListener(listener);
    }
  } remove{{&typing, &drag}};

  typing.pending = drag.pending = true;
  processor->Settle();
  EXPECT_EQ(log_, "+dragged+typed");
  ASSERT_EQ(Stack()->count(), 2);
  EXPECT_EQ(Stack()->text(0), QStringLiteral("dragged"));
  EXPECT_EQ(Stack()->text(1), QStringLiteral("typed"));

  typing.pending = drag.pending = true;
  {
    const CommandProcessor::ReplayScope undo(false);
    processor->Settle();
  }
  {
    const CommandProcessor::ScopedUndoGroup group(QStringLiteral("Paste"));
    processor->Execute(Recording("b"));  // settles before the group opens
    typing.pending = true;
    processor->Settle();
  }
  EXPECT_EQ(log_, "+dragged+typed+dragged+typed+b");
  EXPECT_TRUE(typing.pending) << "settled inside a step or an open group";
  processor->Settle();
  EXPECT_EQ(log_, "+dragged+typed+dragged+typed+b+typed");
  EXPECT_EQ(Stack()->count(), 6);
}

// What a drag does when a step is asked for while it runs: it records its change at once,
// with the processor, so the step that follows finds it.
class RecordsWhenAsked : public IHistoryStepListener {
 public:
  explicit RecordsWhenAsked(std::function<bool()> record) : record_(std::move(record)) {}
  void onHistoryStepAsked() override {
    ++asked;
    if (pending) recorded = record_();
    pending = false;
  }
  int asked = 0;
  bool pending = true;
  bool recorded = false;

 private:
  std::function<bool()> record_;
};

// Every step asked for tells the listeners first, while they may still record: an undo
// then takes back what one recorded, and a redo finds the history it replaced gone. Whether
// there is a step to take is asked after them, and a step refused as nested tells no one.
TEST_F(CommandProcessorTest, StepListenersRecordBeforeTheStepIsChosen) {
  CommandProcessor* processor = CommandProcessor::Instance();
  struct Case {
    const char* name;
    int earlier;  // 0: no entry before; 1: one; -1: one, taken back
    bool redo;
    bool stepped;
    const char* log;
    int count, index;
  };
  const Case cases[] = {
      {"undo with nothing before", 0, false, true, "+drag-drag", 1, 0},
      {"undo after an entry", 1, false, true, "+a+drag-drag", 2, 1},
      {"redo of an undone entry", -1, true, false, "+a-a+drag", 1, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Stack()->clear();
    log_.clear();
    if (c.earlier != 0) processor->Execute(Recording("a"));
    if (c.earlier < 0) Stack()->undo();
    RecordsWhenAsked drag([this, processor] { return processor->Execute(Recording("drag")); });
    processor->AddStepListener(&drag);
    processor->AddStepListener(&drag);
    processor->AddStepListener(nullptr);
    EXPECT_EQ(c.redo ? processor->Redo() : processor->Undo(), c.stepped);
    processor->RemoveStepListener(&drag);
    EXPECT_EQ(drag.asked, 1) << "told once, however often it was added";
    EXPECT_TRUE(drag.recorded);
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(Stack()->count(), c.count);
    EXPECT_EQ(Stack()->index(), c.index);
    processor->Undo();
    EXPECT_EQ(drag.asked, 1) << "told after it was removed";
  }

  // A step asked for during another command's first run is refused before anyone is told:
  // what a listener recorded there would land inside that command.
  Stack()->clear();
  log_.clear();
  RecordsWhenAsked drag([this, processor] { return processor->Execute(Recording("drag")); });
  processor->AddStepListener(&drag);
  processor->Execute(GenericFunctorCommand(
      QStringLiteral("Nested"), [processor] { processor->Undo(); }, [] {}));
  processor->RemoveStepListener(&drag);
  EXPECT_EQ(drag.asked, 0);
  EXPECT_EQ(Stack()->count(), 1);
}

}  // namespace
}  // namespace vornsys

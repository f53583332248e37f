#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSize>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Node.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/support/ProjectVenue.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {

// What the work pages' tests share: the project's venue and the undo stack emptied between
// tests, and the tool bars found the way test tools find them, by object name.

inline QUndoStack* Stack() { return CommandProcessor::Instance()->GetUndoStack(); }

// The tool bar of that object name once the page has placed it (its deferred placement
// runs on the event loop's first pass); null when it never arrives.
inline QWidget* PlacedToolBar(QWidget* page, QString const& name) {
  QWidget* bar = nullptr;
  const bool placed = QTest::qWaitFor(
      [&] {
        bar = page->findChild<QWidget*>(name);
        return bar != nullptr;
      },
      kSettleMs);
  return placed ? bar : nullptr;
}

inline QAbstractButton* ToolButton(QWidget* page, QString const& bar, QString const& control) {
  QWidget* toolbar = PlacedToolBar(page, bar);
  return toolbar ? toolbar->findChild<QAbstractButton*>(control) : nullptr;
}

// A page shown as the main window shows it, with its plan view's tool bar in place (a bar
// placed into a shown page shows on the next pass of the event loop).
inline ::testing::AssertionResult ShowPage(QWidget* page, QSize size, QString const& planBar) {
  page->resize(size);
  page->show();
  if (!QTest::qWaitForWindowExposed(page, kSettleMs))
    return ::testing::AssertionFailure() << "the page was never exposed";
  QWidget* bar = PlacedToolBar(page, planBar);
  if (!bar) return ::testing::AssertionFailure() << "no tool bar " << planBar.toStdString();
  if (!QTest::qWaitFor([bar] { return bar->isVisible(); }, kSettleMs))
    return ::testing::AssertionFailure() << "the bar never showed";
  return ::testing::AssertionSuccess();
}

// As a click in a view or the list selects: the adapter changes the selection and mirrors
// it into the list, which reports the count to the page.
inline void SelectThrough(ModelAdapter& adapter, std::vector<Node::Ptr> const& nodes) {
  std::vector<ModelAdapter::EntityPtr> entities;
  for (auto const& node : nodes) entities.push_back(*adapter.EntitiesForId(node->GetId()).begin());
  adapter.ChangeEntitySelection(true, entities, true, false);
}

// Every widget of that object name, shown or not and whatever its parent: a tool bar keeps
// the controls its location does not place (the side bar's Delete button) without a parent.
inline std::vector<QWidget*> AllWidgetsNamed(QString const& name) {
  std::vector<QWidget*> found;
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == name) found.push_back(widget);
  return found;
}

// The Delete buttons of a page's three tool bars.
inline std::vector<QWidget*> DeleteButtons() { return AllWidgetsNamed("Toolbar_DeleteEntity"); }

// Lets what was queued for the event loop's next turn run, as it has long before a person
// presses the next key.
inline void Settle() {
  bool ran = false;
  QObject context;  // a call still queued when the wait gives up goes with it
  QTimer::singleShot(0, &context, [&ran] { ran = true; });
  EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran; }, kSettleMs));
}

// The widget the keys go to.
inline QWidget* Focused() { return QApplication::focusWidget(); }

// The box the user types into for a panel field: the text box of a one-line field (named
// after the field, with "Edit") or the multi-line field itself.
inline QWidget* TypingBox(QWidget* page, QString const& field) {
  if (auto* line = page->findChild<QLineEdit*>(field + "Edit")) return line;
  return page->findChild<QPlainTextEdit*>(field);
}

// What a typing box shows.
inline QString ShownText(QWidget const* box) {
  if (auto const* line = qobject_cast<QLineEdit const*>(box)) return line->text();
  if (auto const* text = qobject_cast<QPlainTextEdit const*>(box)) return text->toPlainText();
  return QString();
}

// Clicks into a panel field as a person does (its window active, as the click makes it) and
// types over the number the field selects on taking the focus.
inline void TypeInto(QWidget* field, QString const& text) {
  QApplication::setActiveWindow(field->window());
  QTest::mouseClick(field, Qt::LeftButton);
  Settle();
  if (Focused() == field) QTest::keyClicks(field, text);
}

// Opens the name of a row of the entity list for typing, as a double click does; the box
// typed into, which has the focus, or null.
inline QWidget* OpenNameEditor(EntitySelectionControl* list, int row) {
  QApplication::setActiveWindow(list->window());
  const QPoint at = list->visualRect(list->model()->index(row, 1)).center();
  // The window system sends a click, then the double click (the test library's double
  // click on a widget is that second event alone).
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  Settle();
  return qobject_cast<QLineEdit*>(Focused());
}

// Types into a panel field and commits with Tab.
inline void CommitTyping(QWidget* field, QString const& text) {
  TypeInto(field, text);
  QTest::keyClick(Focused(), Qt::Key_Tab);
  Settle();
}

// A click on a row of the entity list, as a person selects an item there.
inline void ClickRow(EntitySelectionControl* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualRect(list->model()->index(row, 0)).center());
  Settle();
}

// A click on a tool-bar button, with what it queued run.
inline void ClickTool(QWidget* page, QString const& bar, QString const& control) {
  QAbstractButton* button = ToolButton(page, bar, control);
  ASSERT_TRUE(button) << control.toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
  Settle();
}

// Every item of the venue by name with the properties it is saved with: the venue at one
// step of the history. (An undone delete puts its item back last, so the order does not
// count.)
inline std::map<std::string, PropertyMap> VenueProperties() {
  std::map<std::string, PropertyMap> venue;
  for (auto const& node : Root()->children()) node->ToPropertyMap(venue[node->name()]);
  return venue;
}

// One step through the history, as a person takes it.
enum class HistoryStep { UndoButton, RedoButton, RedoKey };

// A history built on a page, typing left in a panel field, then one step taken with the
// typing still there.
struct TypingAcrossAStep {
  const char* name;
  std::function<void()> history;  // builds the history, recording the venue at each index
  const char* field;
  const char* typed;
  HistoryStep step;
};

// The venue at each index of the undo stack, as a history recorded it.
using VenueHistory = std::map<int, std::map<std::string, PropertyMap>>;

// Types into the case's field once its history is built, takes the step and checks that
// the typing was dropped: the step's own state, no entry added or lost, nothing committed
// when the field is left afterwards, and the step still goes back and forth.
inline void ExpectTypingDroppedByTheStep(QWidget* page, QString const& bar, TypingAcrossAStep const& c,
                                         VenueHistory const& states) {
  const auto click = [page, &bar](char const* control) { ClickTool(page, bar, control); };
  const int count = Stack()->count();
  const int index = Stack()->index();
  QWidget* edit = TypingBox(page, c.field);
  ASSERT_TRUE(edit);
  TypeInto(edit, c.typed);
  ASSERT_EQ(Focused(), edit);
  ASSERT_EQ(ShownText(edit).toStdString(), c.typed);

  const int expected = c.step == HistoryStep::UndoButton ? index - 1 : index + 1;
  if (c.step == HistoryStep::RedoKey) {
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  } else {
    click(c.step == HistoryStep::UndoButton ? "Toolbar_Undo" : "Toolbar_Redo");
  }
  ASSERT_TRUE(QTest::qWaitFor([expected] { return Stack()->index() == expected; }, kSettleMs));
  Settle();
  EXPECT_EQ(Stack()->count(), count) << "an entry was added or lost";
  EXPECT_TRUE(VenueProperties() == states.at(expected)) << "the typing reached the venue";
  EXPECT_NE(ShownText(edit).toStdString(), c.typed);

  // Leaving the field commits nothing: the typing is gone, not waiting.
  if (QWidget* focused = Focused()) focused->clearFocus();
  Settle();
  EXPECT_EQ(Stack()->index(), expected);
  EXPECT_TRUE(VenueProperties() == states.at(expected));
  // The history is whole: the step goes back and forth again.
  click(c.step == HistoryStep::UndoButton ? "Toolbar_Redo" : "Toolbar_Undo");
  EXPECT_EQ(Stack()->index(), index);
  EXPECT_TRUE(VenueProperties() == states.at(index));
}

// Runs each case from an empty page (reset empties it) and checks, once all have run, that
// no path of the page asked to record anything while a step ran.
inline void ExpectTypingDroppedByEachStep(QWidget* page, QString const& bar,
                                          std::vector<TypingAcrossAStep> const& cases,
                                          std::function<void()> const& reset, VenueHistory& states) {
  LogCapture log;
  for (TypingAcrossAStep const& c : cases) {
    SCOPED_TRACE(c.name);
    if (QWidget* focused = Focused()) focused->clearFocus();
    reset();
    Stack()->clear();
    states.clear();
    c.history();
    ExpectTypingDroppedByTheStep(page, bar, c, states);
  }
  log.settle();
  EXPECT_EQ(log.count("refused"), 0) << log.lines().join("\n").toStdString();
}

// The colour of an opaque pixel (no premultiplied rounding involved).
inline QColor PixelAt(QImage const& image, QPoint const& p) { return image.pixelColor(p); }

}  // namespace vornsys::testing

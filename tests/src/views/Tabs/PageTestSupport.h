#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>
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

// Clicks into a panel field as a person does (its window active, as the click makes it) and
// types over the number the field selects on taking the focus.
inline void TypeInto(QWidget* field, QString const& text) {
  QApplication::setActiveWindow(field->window());
  QTest::mouseClick(field, Qt::LeftButton);
  Settle();
  if (Focused() == field) QTest::keyClicks(field, text);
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

// The colour of an opaque pixel (no premultiplied rounding involved).
inline QColor PixelAt(QImage const& image, QPoint const& p) { return image.pixelColor(p); }

}  // namespace vornsys::testing

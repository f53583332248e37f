#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QUndoStack>
#include <QWidget>
#include <vector>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Node.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"
#include "tests/support/ProjectVenue.h"

namespace vornsys::testing {

// What the work pages' tests share: the project's venue and the undo stack emptied between
// tests, and the tool bars found the way test tools find them, by object name.

inline QUndoStack* Stack() { return CommandProcessor::Instance()->GetUndoStack(); }

// The tool bar of that object name once the page has placed it (its deferred placement
// runs on the event loop's first pass); null when it never arrives.
inline QWidget* PlacedToolBar(QWidget* page, QString const& name) {
  QWidget* bar = nullptr;
  const bool placed = QTest::qWaitFor([&] {
    bar = page->findChild<QWidget*>(name);
    return bar != nullptr;
  });
  return placed ? bar : nullptr;
}

inline QAbstractButton* ToolButton(QWidget* page, QString const& bar, QString const& control) {
  QWidget* toolbar = PlacedToolBar(page, bar);
  return toolbar ? toolbar->findChild<QAbstractButton*>(control) : nullptr;
}

// Every widget of that object name, shown or not and whatever its parent: a tool bar keeps
// the controls its location does not place (the side bar's Delete button) without a parent.
inline std::vector<QWidget*> AllWidgetsNamed(QString const& name) {
  std::vector<QWidget*> found;
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == name) found.push_back(widget);
  return found;
}

// The colour of an opaque pixel (no premultiplied rounding involved).
inline QColor PixelAt(QImage const& image, QPoint const& p) { return image.pixelColor(p); }

}  // namespace vornsys::testing

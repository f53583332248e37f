#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Node.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"

namespace vornsys::testing {

// What the work pages' tests share: the project's venue and the undo stack emptied between
// tests, and the tool bars found the way test tools find them, by object name.

inline QUndoStack* Stack() { return CommandProcessor::Instance()->GetUndoStack(); }

inline Node::Ptr const& Root() { return ProjectDefinition::instance()->venue()->rootNode(); }

inline void ClearVenue() {
  auto root = Root();
  while (!root->children().empty()) root->RemoveChildAt(0);
}

// The tool bar of that object name once the page has placed it (its deferred placement
// runs on the event loop's first pass); null when it never arrives.
inline QWidget* PlacedToolBar(QWidget* page, QString const& name) {
  QWidget* bar = nullptr;
  QTest::qWaitFor([&] {
    bar = page->findChild<QWidget*>(name);
    return bar != nullptr;
  });
  return bar;
}

inline QAbstractButton* ToolButton(QWidget* page, QString const& bar, QString const& control) {
  QWidget* toolbar = PlacedToolBar(page, bar);
  return toolbar ? toolbar->findChild<QAbstractButton*>(control) : nullptr;
}

// The colour of an opaque pixel (no premultiplied rounding involved).
inline QColor PixelAt(QImage const& image, QPoint const& p) { return image.pixelColor(p); }

}  // namespace vornsys::testing

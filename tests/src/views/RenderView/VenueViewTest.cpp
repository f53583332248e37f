// The view's draw list and poll bookkeeping and its mouse records; the view is never
// shown, so no GL is needed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <memory>
#include <vector>

#include "src/views/Render/GridEntity.h"
#include "src/views/Render/SelectionBoxEntity.h"
#include "src/views/Render/VenueView3D.h"

namespace vornsys::view {
namespace {

// Brings a view to rest as its first frame would: poll once, then every listed entity
// rebuilt and recorded as drawn on it.
void Settle(VenueView3D& view) {
  // The poll comes first, then each listed entity has its dirty flag cleared and is recorded as
  // drawn under this view's id; the tests below take isRedrawNeeded reading false after this as
  // their clean start.
  view.doRedrawIfNeeded();
  for (const auto& entity : view.entities()) {
    entity->setDirty(false);
    entity->redrawOnView(view.GetId());
  }
}

TEST(VenueViewTest, NewViewListsBandThenGridAndWantsAFrame) {
  VenueView3D view;
  ASSERT_EQ(view.entities().size(), 2u);
  // Index 0 is the selection box and the grid is at the back, which the insert test below counts
  // on.
  EXPECT_EQ(view.entities().front(), view.selectionBox());
  EXPECT_EQ(view.entities().back(), view.grid());
  EXPECT_EQ(view.selectionBox()->name(), "Selection box");
  EXPECT_EQ(view.grid()->name(), "Background grid");
  EXPECT_EQ(view.backgroundColor(), QColor(20, 20, 20));
  // A new view wants its first frame until Settle has run.
  EXPECT_TRUE(view.isRedrawNeeded());
  Settle(view);
  EXPECT_FALSE(view.isRedrawNeeded());
}

TEST(VenueViewTest, ListChangesAndEntityChangesAskForFrames) {
  VenueView3D view;
  Settle(view);
  auto entity = std::make_shared<Entity>("surface");
  view.removeEntity(entity);  // not listed: nothing to repaint
  EXPECT_FALSE(view.isRedrawNeeded());
  // Adding null asks for no frame.
  view.addEntity(nullptr);
  EXPECT_FALSE(view.isRedrawNeeded());
  view.addEntity(entity);
  EXPECT_TRUE(view.isRedrawNeeded());
  Settle(view);
  // A change on a listed entity itself, here its selection, reaches the view with no call made on
  // the view.
  entity->setSelected(true);
  EXPECT_TRUE(view.isRedrawNeeded());
  Settle(view);
  view.removeEntity(entity);
  EXPECT_TRUE(view.isRedrawNeeded());
  EXPECT_FALSE(view.hasEntity(entity));
  Settle(view);
  // A viewport resize asks for a frame too; after Settle the viewport's changed flag is cleared
  // and the grid reports itself refreshed.
  view.viewport().Resize(300, 200);
  EXPECT_TRUE(view.isRedrawNeeded());
  Settle(view);
  EXPECT_FALSE(view.viewport().changed());
  EXPECT_TRUE(view.grid()->refreshed());
}

TEST(VenueViewTest, InsertBeforeNeedsAListedEntity) {
  VenueView3D view;
  auto a = std::make_shared<Entity>("a"), b = std::make_shared<Entity>("b");
  // b is not listed, so there is no anchor and a is not added.
  view.insertEntityBefore(a, b);
  EXPECT_FALSE(view.hasEntity(a));
  // With the grid as anchor, a lands between the two: selection box at 0, a at 1, grid at 2.
  view.insertEntityBefore(a, view.grid());
  const std::vector<std::shared_ptr<Entity>> order(view.entities().begin(), view.entities().end());
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[1], a);
}

TEST(VenueViewTest, EntityInTwoViewsRepaintsBoth) {
  VenueView3D plan, side;
  auto entity = std::make_shared<Entity>("surface");
  plan.addEntity(entity);
  side.addEntity(entity);
  Settle(plan);
  Settle(side);
  EXPECT_FALSE(plan.isRedrawNeeded());
  EXPECT_FALSE(side.isRedrawNeeded());
  // One change on the shared entity flags both views it is listed in.
  entity->setVisible(false);
  EXPECT_TRUE(plan.isRedrawNeeded());
  EXPECT_TRUE(side.isRedrawNeeded());
}

TEST(VenueViewTest, MouseAndWheelInputBecomeRecords) {
  VenueView3D view;
  std::vector<MouseEvent> records;
  QObject::connect(&view, &VenueView3D::mouseEvent, [&](MouseEvent me) { records.push_back(me); });
  // No button changes and the left one is held, at local (12, 34) and screen (112, 134); the
  // record keeps the buttons and both positions as given.
  QMouseEvent move(QEvent::MouseMove, QPointF(12, 34), QPointF(12, 34), QPointF(112, 134), Qt::NoButton,
                   Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
  QCoreApplication::sendEvent(&view, &move);
  QWheelEvent wheel(QPointF(5, 6), QPointF(105, 106), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::AltModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&view, &wheel);
  ASSERT_EQ(records.size(), 2u);
  // 5 and 31 are Qt's QEvent::MouseMove and QEvent::Wheel, so the record carries the Qt event type
  // as a plain int.
  EXPECT_EQ(records[0].type, 5);
  EXPECT_EQ(records[0].modifiers, 5);  // Shift and Control; Meta is not recorded
  EXPECT_EQ(records[0].localPos, QPointF(12, 34));
  EXPECT_EQ(records[0].screenPos, QPointF(112, 134));
  EXPECT_EQ(records[0].buttons, int(Qt::LeftButton));
  EXPECT_EQ(records[0].wheelDelta, 0);
  EXPECT_EQ(records[1].type, 31);
  EXPECT_EQ(records[1].modifiers, MouseEvent::Alt);
  // The vertical angle delta comes through unchanged, one notch down being -120.
  EXPECT_EQ(records[1].wheelDelta, -120);
  EXPECT_EQ(records[1].localPos, QPointF(5, 6));
  // The wheel record has no window position or button; both read zero.
  EXPECT_EQ(records[1].windowPos, QPointF(0, 0));
  EXPECT_EQ(records[1].button, 0);
}

}  // namespace
}  // namespace vornsys::view

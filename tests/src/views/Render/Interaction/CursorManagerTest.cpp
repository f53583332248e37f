/*
 * Checks how CursorManager builds picture cursors and where it applies the cursors it sets.
 * Picture cursors are loaded from resource images and must come out as bitmap cursors at a 1.75
 * device pixel ratio with centred hot spots. The resize images are probed at chosen pixels to show
 * which way their arrows run. With a view, SetCursor and ResetCursor change only that widget and
 * leave the application override stack empty. Without a view, the manager keeps at most one
 * override entry, and ResetCursor removes one entry even when the manager set none.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "src/views/Render/CursorManager.h"

namespace vornsys {
namespace {

struct Picture {
  const char* path;
  QSize size;
  QPoint hotSpot;  // the centre in logical pixels at the 1.75 ratio
};

TEST(CursorManagerTest, PicturesHaveTheirSizesAndCentredHotSpots) {
  // Each hot spot is half the logical size with the fraction dropped: 32 pixels at 1.75 is about
  // 18.3 logical, so 9. The lock picture's 16 by 20 gives 4.57 and 5.71, expected as 4 and 5.
  const Picture pictures[] = {
      {":/Resources/Cursors/size_ver_mac.png", {32, 32}, {9, 9}},
      {":/Resources/Cursors/size_hor_mac.png", {32, 32}, {9, 9}},
      {":/Resources/Cursors/size_bdiag_mac.png", {32, 32}, {9, 9}},
      {":/Resources/Cursors/size_fdiag_mac.png", {32, 32}, {9, 9}},
      {":/Resources/Cursors/rotate_mac.png", {32, 36}, {9, 10}},
      {":/Resources/Icons/lock_cursor_mac.png", {16, 20}, {4, 5}},
  };
  for (const Picture& picture : pictures) {
    const QCursor cursor = CursorManager::PictureCursor(picture.path);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << picture.path;
    EXPECT_EQ(cursor.pixmap().size(), picture.size) << picture.path;
    EXPECT_DOUBLE_EQ(cursor.pixmap().devicePixelRatio(), 1.75) << picture.path;
    EXPECT_EQ(cursor.hotSpot(), picture.hotSpot) << picture.path;
  }
}

// Opaque where the arrow runs, clear across it: each resize picture points the way its
// shape says.
TEST(CursorManagerTest, ResizePicturesPointAlongTheirShapes) {
  struct Arrow {
    const char* path;
    QPoint onArrow, offArrow;
  };
  // Points are image pixels. The diagonal pictures swap their points, so bdiag is drawn towards
  // the top right and fdiag towards the top left.
  const Arrow arrows[] = {
      {":/Resources/Cursors/size_ver_mac.png", {16, 5}, {5, 16}},
      {":/Resources/Cursors/size_hor_mac.png", {5, 16}, {16, 5}},
      {":/Resources/Cursors/size_bdiag_mac.png", {24, 8}, {8, 8}},
      {":/Resources/Cursors/size_fdiag_mac.png", {8, 8}, {24, 8}},
  };
  for (const Arrow& arrow : arrows) {
    const QImage image(arrow.path);
    ASSERT_FALSE(image.isNull()) << arrow.path;
    EXPECT_GT(qAlpha(image.pixel(arrow.onArrow)), 128) << arrow.path;
    EXPECT_EQ(qAlpha(image.pixel(arrow.offArrow)), 0) << arrow.path;
  }
}

TEST(CursorManagerTest, WithAViewOnlyTheViewCursorChanges) {
  QWidget window;
  QWidget& view = *new QWidget(&window);  // a window keeps its cursor attribute
  CursorManager manager;
  manager.SetView(&view);

  manager.SetCursor(Qt::SizeAllCursor);
  EXPECT_TRUE(view.testAttribute(Qt::WA_SetCursor));
  EXPECT_EQ(view.cursor().shape(), Qt::SizeAllCursor);  // Qt's own, not a picture
  manager.SetCursor(Qt::SizeVerCursor);
  EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(view.cursor().pixmap().size(), QSize(32, 32));
  EXPECT_TRUE(manager.applied());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // The reset unsets the view's cursor rather than setting an arrow, so WA_SetCursor clears and
  // the shape falls back to the default arrow.
  manager.ResetCursor();
  EXPECT_FALSE(view.testAttribute(Qt::WA_SetCursor));
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
  EXPECT_FALSE(manager.applied());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Each request replaces the manager's one override entry instead of pushing another, so a single
// reset empties the stack. The 32 by 36 pixmap shows the rotate picture is on top.
TEST(CursorManagerTest, WithoutAViewTheOverrideStackHoldsAtMostOneEntry) {
  CursorManager manager;
  manager.SetCursor(Qt::PointingHandCursor);
  manager.SetCursor(Qt::ClosedHandCursor);
  manager.SetRotateCursor();
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->pixmap().size(), QSize(32, 36));
  manager.ResetCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CursorManagerTest, ResetWithoutAViewRestoresOnceEvenWhenNothingWasSet) {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  CursorManager manager;
  manager.ResetCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  manager.ResetCursor();  // an empty stack: Qt ignores it
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CursorManagerTest, AMissingPictureGivesAnEmptyCursor) {
  const QCursor cursor = CursorManager::PictureCursor(":/Resources/Cursors/no_such.png");
  EXPECT_TRUE(cursor.pixmap().isNull());
}

}  // namespace
}  // namespace vornsys

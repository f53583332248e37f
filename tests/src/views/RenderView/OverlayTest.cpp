// Painter overlays and the rubber band, painted into images with the raster engine.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <memory>

#include "src/views/Render/GeometryQP.h"
#include "src/views/Render/SelectionBoxEntity.h"
#include "src/views/Render/TextQP.h"
#include "src/views/Render/TooltipQP.h"

namespace vornsys::qpainter {
namespace {

const QColor kPaper(Qt::white);

template <typename Paint>
QImage Painted(Paint paint, QSize size = QSize(120, 80)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(kPaper);
  QPainter painter(&image);
  paint(painter);
  painter.end();
  return image;
}

bool Blank(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (QColor(image.pixel(x, y)) != kPaper) return false;
    }
  }
  return true;
}

// Rows of column x, from y0 down, that hold the colour.
int RowsWith(const QImage& image, int x, const QColor& color) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) rows += QColor(image.pixel(x, y)) == color;
  return rows;
}

TEST(GeometryQPTest, WithoutDrawFunctionPaintsNothing) {
  GeometryQP geometry;
  EXPECT_TRUE(Blank(Painted([&](QPainter& p) { geometry.Draw(p); })));
  EXPECT_EQ(geometry.paintLayer(), 0);
}

TEST(TextQPTest, SettingsApplyToLabelsAddedAfterThem) {
  TextQP text;
  text.AddText(0, 10, "a");
  text.AddText(0, 20, "b");
  text.AddText(0, 30, "c");
  text.color = Qt::blue;
  text.fontSize = 9.9;
  text.AddText(0, 40, "d");
  ASSERT_EQ(text.items().size(), 4u);
  EXPECT_EQ(text.items()[2].color, QColor(255, 0, 255));
  EXPECT_EQ(text.items()[3].color, QColor(Qt::blue));
  // Sizes are whole points: 9.9 is used as 9.
  EXPECT_EQ(TextQP::GetTextSize("Arial", 9.9, "-10000.0", false),
            TextQP::GetTextSize("Arial", 9.0, "-10000.0", false));
  EXPECT_NE(TextQP::GetTextSize("Arial", 9.0, "-10000.0", false),
            TextQP::GetTextSize("Arial", 20.0, "-10000.0", false));
}

TEST(TextQPTest, BoxedLabelHasAnOutlineInTheShiftedColourAboveItsBaseline) {
  TextQP text;
  text.opacity = 1.0;
  text.background = true;
  text.AddText(10, 50, "Wy");
  const QSize size = TextQP::GetTextSize(text.fontFamily, text.fontSize, "Wy", false);
  const QImage image = Painted([&](QPainter& p) { text.Draw(p); });
  const QColor outline(127, 128, 127);
  // The rectangle from (x, y - height) to (x + width - 1, y - 1); a one-pixel outline
  // of a rectangle covers one more column and row than the rectangle itself.
  EXPECT_EQ(QColor(image.pixel(10, 50 - size.height())), outline);
  EXPECT_EQ(QColor(image.pixel(10 + size.width(), 50)), outline);
  EXPECT_EQ(QColor(image.pixel(10, 50 - size.height() - 1)), kPaper);
  EXPECT_EQ(QColor(image.pixel(10 + size.width() + 1, 50)), kPaper);
}

TEST(TooltipQPTest, BoxHasMarginsAndOneSpacingPixelPerLine) {
  TooltipQP tip;
  EXPECT_EQ(tip.paintLayer(), 0);  // beneath the scene until it has text
  tip.SetTheme("Arial", 12, Qt::black, Qt::yellow);
  tip.SetText("a\nb\n");  // three lines, the last empty
  EXPECT_EQ(tip.paintLayer(), 1);
  tip.SetPos(10, 10);
  const int lineHeights =
      TextQP::GetTextSize("Arial", 12, "a", true).height() + TextQP::GetTextSize("Arial", 12, "b", true).height();
  EXPECT_EQ(tip.size().height(), lineHeights);
  const QImage image = Painted([&](QPainter& p) { tip.Draw(p); }, QSize(80, 80));
  // The box runs from y - 3 to y + lines + 3 spacing pixels + 1, 8 rows more than the
  // lines; its one-pixel outline covers one row beyond that.
  EXPECT_EQ(RowsWith(image, 10 - 3, Qt::black), lineHeights + 8 + 1);
  EXPECT_EQ(QColor(image.pixel(10 - 3, 10 - 3)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(10 - 2, 10 - 2)), QColor(Qt::yellow));
}

TEST(TooltipQPTest, KeptWidthOnlyGrowsUntilReleased) {
  TooltipQP tip;
  tip.SetTheme("Arial", 12, Qt::black, Qt::white);
  tip.KeepMaxWidth(true, 0);
  tip.SetText("WWWWWW");
  const int wide = tip.size().width();
  tip.SetText("i");
  EXPECT_EQ(tip.size().width(), wide);
  tip.KeepMaxWidth(false, 0);
  EXPECT_LT(tip.size().width(), wide);
}

}  // namespace
}  // namespace vornsys::qpainter

namespace vornsys::view {
namespace {

using qpainter::GeometryQP;

QImage PaintBand(SelectionBoxEntity& band) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  auto geometry = std::dynamic_pointer_cast<GeometryQP>(band.geometries().at(0));
  geometry->Draw(painter);
  painter.end();
  return image;
}

TEST(SelectionBoxEntityTest, PaintsTheRectangleBetweenItsPointsInAnyDirection) {
  SelectionBoxEntity band("Selection box");
  ASSERT_EQ(band.geometries().size(), 1u);
  EXPECT_EQ(band.geometries()[0]->paintLayer(), 1);
  band.setColor(Qt::black);
  band.setStartPt({10, 10});
  QImage image = PaintBand(band);
  EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::white));  // end (0, 0): hidden
  band.setEndPt({0, 5});                                      // up and to the left of the start
  image = PaintBand(band);
  EXPECT_EQ(QColor(image.pixel(5, 10)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(0, 7)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(10, 7)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(5, 7)), QColor(Qt::white));
  EXPECT_TRUE(band.boundingBox().IsEmpty());
}

TEST(SelectionBoxEntityTest, EveryWriteMarksItDirtyEvenWithTheSameValue) {
  SelectionBoxEntity band("Selection box");
  band.setDirty(false);
  band.redrawOnView(7);
  QSignalSpy dirty(&band, &Entity::dirtyChanged);
  band.setStartPt(band.startPt());
  EXPECT_TRUE(band.dirty());
  EXPECT_TRUE(band.needsRedraw(7));
  EXPECT_EQ(dirty.count(), 1);
  band.setDirty(false);
  ASSERT_TRUE(band.setProperty("endPt", QPoint(3, 4)));
  EXPECT_TRUE(band.dirty());
  EXPECT_EQ(band.property("endPt").toPoint(), QPoint(3, 4));
}

}  // namespace
}  // namespace vornsys::view

/*
 * Queues text labels with their style and later paints them with QPainter, each one optionally
 * over an outlined box in a contrasting colour. The size measure is also used on its own by other
 * painters.
 */
#include "src/views/Render/TextQP.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace vornsys::qpainter {

namespace {
// The point size is truncated to an int, so 20.7 both draws and measures as 20.
QFont MakeFont(const QString& family, double size) { return QFont(family, static_cast<int>(size), -1, false); }

// The colour moved half-way round each channel, so a label's box contrasts with it.
QColor BoxColor(const QColor& color) {
  // For (255, 0, 255) this gives (127, 128, 127), and the result is always opaque.
  return QColor((color.red() + 128) % 256, (color.green() + 128) % 256, (color.blue() + 128) % 256, 255);
}
}  // namespace

void TextQP::AddText(int x, int y, const QString& text) {
  items_.push_back({fontFamily, text, fontSize, opacity, color, x, y, background});
}

QSize TextQP::GetTextSize(const QString& family, double size, const QString& text, bool tight) {
  const QFontMetrics metrics(MakeFont(family, size));
  if (!tight) return QSize(metrics.horizontalAdvance(text), metrics.height());
  const QRect ink = metrics.tightBoundingRect(text);
  // These equal the ink rectangle's width and height, since a QRect's right and bottom are
  // inclusive.
  return QSize(ink.right() - ink.left() + 1, ink.bottom() - ink.top() + 1);
}

void TextQP::Draw(QPainter& painter) {
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const TextItem& item : items_) {
    if (item.background) {
      const QSize size = GetTextSize(item.fontFamily, item.fontSize, item.text, false);
      painter.setPen(BoxColor(item.color));
      // The box is the full line height tall and the advance wide, ending one pixel above the
      // baseline.
      const QRect box(QPoint(item.x, item.y - size.height()), QPoint(item.x + size.width() - 1, item.y - 1));
      painter.drawRects(&box, 1);
    }
    painter.setPen(item.color);
    painter.setFont(MakeFont(item.fontFamily, item.fontSize));
    painter.setOpacity(item.opacity);
    painter.drawText(QPointF(item.x, item.y), item.text);
  }
}

}  // namespace vornsys::qpainter

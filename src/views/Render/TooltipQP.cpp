/*
 * Holds a tooltip's text, position and theme, and paints the text as an outlined, filled box of
 * newline-separated lines, each measured by its tight ink extent. Draw calls size(), so with
 * KeepMaxWidth on, drawing also raises the stored maximum.
 */
#include "src/views/Render/TooltipQP.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

#include "src/views/Render/TextQP.h"

namespace vornsys::qpainter {

void TooltipQP::SetText(const QString& text) {
  // The layer is raised on every call, not only the first.
  setPaintLayer(1);
  text_ = text;
}

void TooltipQP::SetPos(int x, int y) { position_ = QPoint(x, y); }

void TooltipQP::SetTheme(const QString& family, int size, QColor textColour, QColor fillColour) {
  fontFamily_ = family;
  fontSize_ = size;
  textColor_ = textColour;
  fillColor_ = fillColour;
}

void TooltipQP::KeepMaxWidth(bool keep, int width) {
  keepMaxWidth_ = keep;
  maxWidth_ = width;
}

QStringList TooltipQP::Lines() const {
  // Empty parts are kept: n newlines always give n + 1 lines.
  return text_.split(QRegularExpression("(\n)"));
}

QSize TooltipQP::size() {
  int width = 0, height = 0;
  for (const QString& line : Lines()) {
    const QSize lineSize = TextQP::GetTextSize(fontFamily_, fontSize_, line, true);
    width = std::max(width, lineSize.width());
    height += lineSize.height();
  }
  if (keepMaxWidth_) {
    // A wider block raises maxWidth_ for later calls, and a narrower one is padded out to it. With
    // keep off, maxWidth_ is neither read nor changed.
    if (width > maxWidth_)
      maxWidth_ = width;
    else
      width = maxWidth_;
  }
  return QSize(width, height);
}

void TooltipQP::Draw(QPainter& painter) {
  const QStringList lines = Lines();
  // Uses the same truncated point size as the measurements, so the drawn text matches the box.
  painter.setFont(QFont(fontFamily_, static_cast<int>(fontSize_), -1, false));
  const QSize block = size();
  const int n = lines.size(), x = position_.x(), y = position_.y();
  // Three pixels of margin, and one pixel of spacing after every line.
  const QRect box(QPoint(x - 3, y - 3), QPoint(x + block.width() + 2, y + block.height() + n + 1));
  painter.fillRect(box, fillColor_);
  painter.setPen(textColor_);
  painter.drawRects(&box, 1);
  int baseline = y;
  for (const QString& line : lines) {
    // Each baseline sits one line's tight height below the previous one, plus the one-pixel
    // spacing added after each line.
    baseline += TextQP::GetTextSize(fontFamily_, fontSize_, line, true).height();
    painter.drawText(QPointF(x, baseline), line);
    baseline += 1;
  }
}

}  // namespace vornsys::qpainter

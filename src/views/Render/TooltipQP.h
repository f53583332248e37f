#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include "src/views/Render/GeometryQP.h"

namespace vornsys::qpainter {

// A boxed block of text lines at widget pixels. It paints beneath the 3-D content until
// it is first given text, and on top from then on.
class TooltipQP : public GeometryQP {
 public:
  TooltipQP() = default;

  void SetText(const QString& text);
  // Top-left corner of the text block.
  void SetPos(int x, int y);
  void SetTheme(const QString& family, int size, QColor textColour, QColor fillColour);
  // While keep is set the reported width only grows, so a box with changing numbers does
  // not jitter.
  void KeepMaxWidth(bool keep, int width);

  // The text block: widest tight line width and the sum of the tight line heights.
  QSize size();
  void Draw(QPainter& painter) override;

  const QString& text() const { return text_; }
  QPoint pos() const { return position_; }

 private:
  QStringList Lines() const;

  QString fontFamily_ = "Arial";
  QString text_;
  double fontSize_ = 20.0;
  QColor textColor_{255, 0, 255, 255};
  QColor fillColor_;
  QPoint position_{0, 0};
  bool keepMaxWidth_ = false;
  int maxWidth_ = 0;
};

}  // namespace vornsys::qpainter

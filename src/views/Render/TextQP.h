#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <vector>

#include "src/views/Render/GeometryQP.h"

namespace vornsys::qpainter {

// A list of text labels at widget pixels. The font, size, opacity, colour and box
// settings are copied into each label when it is added, so changing them affects only
// the labels added afterwards.
class TextQP : public GeometryQP {
 public:
  struct TextItem {
    QString fontFamily;
    QString text;
    double fontSize;
    double opacity;
    QColor color;
    int x;
    int y;
    bool background;
  };

  TextQP() = default;

  // (x, y) is the left end of the text's baseline.
  void AddText(int x, int y, const QString& text);
  void Draw(QPainter& painter) override;

  // The line height and advance width of the text, or with tight the ink extent of this
  // very text. The size is truncated to whole points.
  static QSize GetTextSize(const QString& family, double size, const QString& text, bool tight);

  const std::vector<TextItem>& items() const { return items_; }

  QString fontFamily = "Arial";
  double fontSize = 20.0;
  double opacity = 0.7;
  QColor color{255, 0, 255, 255};
  bool background = false;

 private:
  std::vector<TextItem> items_;
};

}  // namespace vornsys::qpainter

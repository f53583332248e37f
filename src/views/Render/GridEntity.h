#pragma once

#include <QColor>
#include <QMargins>
#include <QRect>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "src/views/Render/Entity.h"

namespace vornsys::qpainter {
class TextQP;
}

namespace vornsys::view {

class Viewport;

// The background grid of one view: lines at a spacing chosen so that one coordinate
// number fits between two lines, a frame, numbers in the bottom and left margins, the
// axis names and the view title, margin bands that hide the scene under the numbers, and
// a dot at the world origin. Refresh computes everything for the viewport; the rebuild
// turns it into GL lines and fills plus one painter geometry with the texts.
class GridEntity : public Entity {
  Q_OBJECT

 public:
  GridEntity(const std::string& name, const std::string& fontFamily, double fontSize);
  ~GridEntity() override;

  void SetMetric(bool metric);
  void SetColors(QColor lines, QColor labelText, QColor labelBackground);
  void SetLabels(const std::string& horizontalAxis, const std::string& verticalAxis, const std::string& title);
  void Refresh(Viewport& viewport);

  bool RebuildGeometry() override;
  math::BBox boundingBox() const override;

  // The grid spacing for a label extent (both in the display unit): the first of 0.1,
  // 0.2, 0.5, 1, ... 1000 not below it, then doubling.
  static double StepFor(double extent);
  // A coordinate number in metres or feet with no decimals when the spacing is whole
  // in that unit, else one.
  static QString FormatLabel(double metres, double stepMetres, bool metric);
  // Positions s + (offset + k step) towards e for k = 0..count; none when count is
  // outside 0..10000.
  static std::vector<math::Vec3> LinePositions(const math::Vec3& s, const math::Vec3& e, double offset, double step,
                                               int count);

  bool refreshed() const { return refreshed_; }
  // Units, colours or labels changed since the last Refresh: the texts and lines built
  // then are out of date, and a rebuild alone would not bring them up to date.
  bool stale() const { return stale_; }
  bool metric() const { return metric_; }
  double xStep() const { return xStep_; }
  double yStep() const { return yStep_; }
  int xCount() const { return xCount_; }
  int yCount() const { return yCount_; }
  double xOffset() const { return xOffset_; }
  double yOffset() const { return yOffset_; }
  const math::Vec3& originMarkerCentre() const { return originMarkerCentre_; }
  std::shared_ptr<qpainter::TextQP> labels() const { return labels_; }
  // Pixels the axis labels and title take at each side of the plot.
  int marginLeft() const { return marginLeft_; }
  int marginTop() const { return marginTop_; }
  int marginRight() const { return marginRight_; }
  int marginBottom() const { return marginBottom_; }
  // The four margins together; all zero before the first refresh.
  QMargins plotMargins() const { return {marginLeft_, marginTop_, marginRight_, marginBottom_}; }
  // The widget pixels the grid lines cover inside the margins (edges included), at least
  // one pixel across as the area itself; the empty rectangle before the first refresh.
  QRect plotRect() const { return plotRect_; }

 private:
  struct TextSizes;
  void ChooseSpacing(Viewport& viewport, const TextSizes& sizes);
  void ToWorld(Viewport& viewport);
  void AddLabels(Viewport& viewport, const TextSizes& sizes, double areaHeight);
  bool AddLines();
  bool AddFills();

  bool refreshed_ = false;
  bool stale_ = false;
  QString fontFamily_;
  double fontSize_;
  QString horizontalAxis_;
  QString verticalAxis_;
  QString title_;
  QColor lineColor_;
  QColor labelTextColor_;
  QColor labelBackgroundColor_;
  bool metric_ = true;
  math::Vec3 topLeft_, topRight_, bottomRight_, bottomLeft_;
  math::Vec3 overlayOffset_;
  double xOffset_ = 1.0, xStep_ = 1.0;
  int xCount_ = 1;
  double yOffset_ = 1.0, yStep_ = 1.0;
  int yCount_ = 1;
  math::Vec3 originMarkerCentre_;
  std::shared_ptr<qpainter::TextQP> labels_;
  double scale_ = 1.0;
  int marginLeft_ = 0, marginTop_ = 0, marginRight_ = 0, marginBottom_ = 0;
  QRect plotRect_;
};

}  // namespace vornsys::view

/*
 * Draws a flat plot frame over the view: grid lines on round steps in metres or feet, numbers in
 * the margins, axis names and a title, an origin marker and opaque margin bands. Refresh(viewport)
 * measures the text to size the margins, turns the plot corners into view-plane metres, picks the
 * line spacing, moves the corners into world space at a fixed depth along the camera and builds
 * the labels. RebuildGeometry then turns that stored state into GL lines and fills plus the label
 * geometry, and returns false until one Refresh has run. The setters only mark the entity stale
 * and dirty.
 */
#include "src/views/Render/GridEntity.h"

#include <QSize>
#include <algorithm>
#include <cmath>

#include "src/Utility/Math/FuzzyEqual.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/PickMath.h"
#include "src/views/Render/TextQP.h"
#include "src/views/Render/Viewport.h"

namespace vornsys::view {

namespace {
constexpr double kMetresPerFoot = 0.3048;
// LineCount turns larger counts into one past this cap, and LinePositions then refuses them, so
// such a direction gets no lines at all.
constexpr int kMaxLineCount = 10000;
constexpr double kLineWidth = 0.75;
// Depth layout along the viewing direction: the grid lies behind the scene, the origin
// dot just in front of it, the margin bands and the frame far in front of the scene.
constexpr double kGridDepth = 2500.0;
constexpr double kOriginDepth = 2499.0;
constexpr double kOverlayDistance = 6000.0;
constexpr double kFrameBeyondOverlay = 20.0;
constexpr double kBandReach = 10000.0;
// The widest label expected; its size sets the left margin and the spacing between labels.
const char* const kSampleNumber = "-10000.0";

// View-plane coordinates of a widget pixel: metres to the right and upwards.
math::Vec3 PlanePoint(Viewport& viewport, int x, int y) {
  // The ray origin's parts along the camera's right and up axes; its depth is dropped.
  const math::Vec3 o = viewport.ScreenCoordToRay(x, y).origin;
  const Camera& camera = viewport.camera();
  return {o.Dot(camera.worldRight()), o.Dot(camera.worldUp()), 0.0};
}

// The integer part of a line count; anything beyond the limit stays beyond it.
int LineCount(double count) {
  // NaN and values at or below -1 give -1, which LinePositions treats as no lines; a count of 3
  // yields four lines, because positions run from k = 0 to count.
  if (!(count > -1.0)) return -1;
  return count > kMaxLineCount ? kMaxLineCount + 1 : static_cast<int>(count);
}
}  // namespace

struct GridEntity::TextSizes {
  QSize horizontalAxis, verticalAxis, title, number;
};

GridEntity::GridEntity(const std::string& name, const std::string& fontFamily, double fontSize)
    : Entity(name), fontFamily_(QString::fromStdString(fontFamily)), fontSize_(fontSize) {}

GridEntity::~GridEntity() = default;

void GridEntity::SetMetric(bool metric) {
  if (metric == metric_) return;
  metric_ = metric;
  stale_ = true;
  setDirty(true);
}

void GridEntity::SetColors(QColor lines, QColor labelText, QColor labelBackground) {
  if (lines == lineColor_ && labelText == labelTextColor_ && labelBackground == labelBackgroundColor_) return;
  lineColor_ = lines;
  labelTextColor_ = labelText;
  labelBackgroundColor_ = labelBackground;
  stale_ = true;
  setDirty(true);
}

void GridEntity::SetLabels(const std::string& horizontalAxis, const std::string& verticalAxis,
                           const std::string& title) {
  // The padded names size the right margin and place the axis labels.
  horizontalAxis_ = " " + QString::fromStdString(horizontalAxis) + " ";
  verticalAxis_ = " " + QString::fromStdString(verticalAxis) + " ";
  title_ = QString::fromStdString(title);
  stale_ = true;
  setDirty(true);
}

double GridEntity::StepFor(double extent) {
  static const double table[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  for (double step : table) {
    if (step >= extent) return step;
  }
  double step = 2000.0;
  while (step < extent) step *= 2.0;
  return step;
}

QString GridEntity::FormatLabel(double metres, double stepMetres, bool metric) {
  const double unit = metric ? 1.0 : kMetresPerFoot;
  // Feet when not metric; a whole-number step prints no decimals and any other step prints one.
  const double value = metres / unit, step = stepMetres / unit;
  const double whole = std::round(static_cast<float>(step));
  // The step counts as whole when it lies within a tiny tolerance of its rounded value.
  const int decimals = std::fabs(step - whole) < 25.0 * 2.220446049250313e-16 ? 0 : 1;
  const QString text = QString::number(value, 'f', decimals);
  // A small negative value printed with no decimals comes out as "-0" and is shown as "0".
  return text == "-0" ? QString("0") : text;
}

// Positions start at offset from s and go every step towards e, count + 1 in all; only the
// direction of e - s is used, not its length.
std::vector<math::Vec3> GridEntity::LinePositions(const math::Vec3& s, const math::Vec3& e, double offset,
                                                  double step, int count) {
  std::vector<math::Vec3> positions;
  if (count < 0 || count > kMaxLineCount) return positions;
  const math::Vec3 u = (e - s).Normalized();
  math::Vec3 p = s + u * offset;
  for (int k = 0; k <= count; ++k, p += u * step) positions.push_back(p);
  return positions;
}

void GridEntity::Refresh(Viewport& viewport) {
  const int w = viewport.width(), h = viewport.height();
  if (w <= 0 || h <= 0) return;
  // Kept at least 0.001 pixels per metre, so the divisions by scale_ stay finite.
  scale_ = std::max(viewport.pixelsPerMeter(), 0.001);
  const auto measure = [this](const QString& text) {
    return qpainter::TextQP::GetTextSize(fontFamily_, fontSize_, text, false);
  };
  const TextSizes sizes{measure(horizontalAxis_), measure(verticalAxis_), measure(title_), measure(kSampleNumber)};
  const QSize& n = sizes.number;
  // Each margin is text size plus fixed padding: the left one is a 3-pixel gap, the widest number
  // and 8 more pixels.
  marginLeft_ = 3 + n.width() + 8;
  marginTop_ = sizes.title.height() + 3 + 5;
  marginRight_ = sizes.horizontalAxis.width() + 3 + 3;
  marginBottom_ = n.height() + 3 + 3;
  // Same corners and the same one-pixel floor as the world area below.
  plotRect_ = QRect(QPoint(marginLeft_, marginTop_), QPoint(std::max(w - 1 - marginRight_, marginLeft_ + 1),
                                                            std::max(h - 1 - marginBottom_, marginTop_ + 1)));

  topLeft_ = PlanePoint(viewport, marginLeft_, marginTop_);
  topRight_ = PlanePoint(viewport, w - 1 - marginRight_, marginTop_);
  bottomRight_ = PlanePoint(viewport, w - 1 - marginRight_, h - 1 - marginBottom_);
  bottomLeft_ = PlanePoint(viewport, marginLeft_, h - 1 - marginBottom_);
  // A view smaller than its margins still gets an area one pixel high or wide.
  const double pixel = 1.0 / scale_;
  // For example, at 50 pixels per metre one pixel is 0.02 m, so a collapsed area gets corners 0.02
  // m apart.
  if (bottomLeft_.y >= topLeft_.y - pixel) {
    bottomLeft_.y = topLeft_.y - pixel;
    bottomRight_.y = topRight_.y - pixel;
  }
  if (topLeft_.x >= topRight_.x - pixel) {
    topRight_.x = topLeft_.x + pixel;
    bottomRight_.x = bottomLeft_.x + pixel;
  }

  ChooseSpacing(viewport, sizes);
  // Taken before ToWorld, while the corners are still view-plane metres.
  const double areaHeight = topLeft_.y - bottomLeft_.y;
  ToWorld(viewport);
  AddLabels(viewport, sizes, areaHeight);
  refreshed_ = true;
  stale_ = false;
  setDirty(true);
}

// Measures the sample label in display units, its height with 20% spare, and picks steps at least
// that large, so each label fits between neighbouring lines; the steps are stored in metres.
void GridEntity::ChooseSpacing(Viewport& viewport, const TextSizes& sizes) {
  const math::Vec3 a = PlanePoint(viewport, 0, 0);
  const math::Vec3 b = PlanePoint(viewport, sizes.number.width(), sizes.number.height());
  const double unit = metric_ ? 1.0 : kMetresPerFoot;
  const double labelWidth = std::fabs(b.x - a.x) / unit;
  const double labelHeight = 1.2 * std::fabs(b.y - a.y) / unit;
  xStep_ = StepFor(labelWidth) * unit;
  yStep_ = StepFor(labelHeight) * unit;
  // Lines fall on whole multiples of the step, the first one strictly inside the area.
  xOffset_ = xStep_ - std::fmod(std::fmod(topLeft_.x, xStep_) + xStep_, xStep_);
  xCount_ = LineCount(std::trunc((topRight_.x - (topLeft_.x + xOffset_)) / xStep_));
  yOffset_ = yStep_ - std::fmod(std::fmod(bottomLeft_.y, yStep_) + yStep_, yStep_);
  yCount_ = LineCount(std::trunc((topLeft_.y - (bottomLeft_.y + yOffset_)) / yStep_));
}

// Puts the view-plane corners on a plane kGridDepth along the camera's forward axis, and stores
// the shift that later moves the overlays kOverlayDistance against forward.
void GridEntity::ToWorld(Viewport& viewport) {
  const Camera& camera = viewport.camera();
  const math::Vec3 forward = camera.worldForward(), right = camera.worldRight(), up = camera.worldUp();
  const auto world = [&](const math::Vec3& p) { return forward * kGridDepth + right * p.x + up * p.y; };
  topLeft_ = world(topLeft_);
  topRight_ = world(topRight_);
  bottomRight_ = world(bottomRight_);
  bottomLeft_ = world(bottomLeft_);
  originMarkerCentre_ = forward * kOriginDepth;
  overlayOffset_ = forward * -kOverlayDistance;
}

void GridEntity::AddLabels(Viewport& viewport, const TextSizes& sizes, double areaHeight) {
  const int w = viewport.width(), h = viewport.height();
  const QSize& n = sizes.number;
  labels_ = std::make_shared<qpainter::TextQP>();
  // Layer 1 paints over the 3-D content, in widget pixels.
  labels_->setPaintLayer(1);
  labels_->fontFamily = fontFamily_;
  labels_->fontSize = fontSize_;
  labels_->color = labelTextColor_;
  labels_->opacity = 1.0;
  labels_->background = false;
  labels_->AddText(w - 1 - sizes.horizontalAxis.width() - 3, h - n.height() - 7, horizontalAxis_);
  labels_->AddText(3 + n.width() + 8 - sizes.verticalAxis.width() / 2, sizes.title.height() + 3, verticalAxis_);
  labels_->AddText(3 + n.width() + sizes.verticalAxis.width() + 28, sizes.title.height() + 3, title_);

  const Camera& camera = viewport.camera();
  const double sampleHeight = qpainter::TextQP::GetTextSize(fontFamily_, fontSize_, "1.2345", false).height();
  // Bottom numbers only appear when the view is taller than about two text lines plus 4 pixels.
  if ((h - 4) - 2.1 * sampleHeight > 0) {
    for (const math::Vec3& p : LinePositions(topLeft_, topRight_, xOffset_, xStep_, xCount_)) {
      const QString text = FormatLabel(p.Dot(camera.worldRight()), xStep_, metric_);
      const int width = qpainter::TextQP::GetTextSize(fontFamily_, fontSize_, text, false).width();
      // Each number is centred under the screen position of its line's world start point.
      labels_->AddText(viewport.WorldToScreen(p).first - width / 2, h - 4, text);
    }
  }
  // Left numbers only appear when the plot area is taller than one text line, in metres.
  if (areaHeight > sampleHeight / scale_) {
    for (const math::Vec3& p : LinePositions(bottomLeft_, topLeft_, yOffset_, yStep_, yCount_)) {
      const QString text = FormatLabel(p.Dot(camera.worldUp()), yStep_, metric_);
      const QSize size = qpainter::TextQP::GetTextSize(fontFamily_, fontSize_, text, false);
      labels_->AddText(3 + n.width() - size.width(), viewport.WorldToScreen(p).second + size.height() / 2, text);
    }
  }
}

// Rebuilds from scratch, in the order lines, fills, then labels.
bool GridEntity::RebuildGeometry() {
  if (!refreshed_) return false;
  geometries_.clear();
  if (!AddLines() || !AddFills()) return false;
  if (labels_) geometries_.push_back(labels_);
  return true;
}

bool GridEntity::AddLines() {
  auto lines = std::make_shared<opengl::GeometryGL>();
  geometries_.push_back(lines);
  // A zero normal makes every addLine here a screen-space line, kLineWidth pixels wide.
  const math::Vec3 screenSpace;
  // The frame lies in front of the margin bands, so it stays visible over them.
  const math::Vec3 frame = overlayOffset_.Normalized() * (overlayOffset_.Length() + kFrameBeyondOverlay);
  const math::Vec3 corners[5] = {topLeft_, topRight_, bottomRight_, bottomLeft_, topLeft_};
  for (int i = 0; i < 4; ++i) {
    lines->addLine(corners[i] + frame, corners[i + 1] + frame, lineColor_, kLineWidth, screenSpace);
  }
  for (const math::Vec3& p : LinePositions(topLeft_, topRight_, xOffset_, xStep_, xCount_)) {
    // Each vertical line runs from its top position down the full height of the area.
    lines->addLine(p, p + (bottomLeft_ - topLeft_), lineColor_, kLineWidth, screenSpace);
  }
  for (const math::Vec3& p : LinePositions(bottomLeft_, topLeft_, yOffset_, yStep_, yCount_)) {
    lines->addLine(p, p + (topRight_ - topLeft_), lineColor_, kLineWidth, screenSpace);
  }
  return true;
}

bool GridEntity::AddFills() {
  auto fills = std::make_shared<opengl::GeometryGL>();
  geometries_.push_back(fills);
  // Three discs in the three axis planes: one of them faces the camera in every
  // axis-aligned view, a dot three pixels in radius.
  const double r = 3.0 / scale_;
  const QColor marker("#D9A400");
  const math::Vec3 x(r, 0, 0), y(0, r, 0), z(0, 0, r);
  fills->addEllipse(originMarkerCentre_, x, y, marker, 13);
  fills->addEllipse(originMarkerCentre_, y, z, marker, 13);
  fills->addEllipse(originMarkerCentre_, z, x, marker, 13);

  // d and c reach kBandReach along the area's horizontal and vertical edges, so the four bands
  // cover everything outside the plot area out to that reach.
  const math::Vec3 d = (bottomRight_ - bottomLeft_).Normalized() * kBandReach;
  const math::Vec3 c = (topLeft_ - bottomLeft_).Normalized() * kBandReach;
  const math::Vec3& o = overlayOffset_;
  const auto band = [&](const math::Vec3& p1, const math::Vec3& p2, const math::Vec3& p3, const math::Vec3& p4) {
    fills->addQuad(p1 + o, p2 + o, p3 + o, p4 + o, labelBackgroundColor_, false);
  };
  band(topLeft_ - d, topRight_ + d, topRight_ + d + c, topLeft_ - d + c);
  band(bottomLeft_ - d, bottomLeft_ - d - c, bottomRight_ + d - c, bottomRight_ + d);
  band(topRight_ + d + c, topRight_ + c, bottomRight_ - c, bottomRight_ + d - c);
  band(topLeft_ + c, topLeft_ - d + c, bottomLeft_ - d - c, bottomLeft_ - c);
  return true;
}

// The box holds the four corners, which are world points after Refresh and defaults before it.
math::BBox GridEntity::boundingBox() const {
  return pick::BoxAround({topLeft_, topRight_, bottomRight_, bottomLeft_});
}

}  // namespace vornsys::view

// Zoom, pan, cameras, grid labels and the world box of a page's two views.
#include <QObject>
#include <cmath>
#include <limits>

#include "src/data/Project/ProjectDefinition.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Render/Camera.h"
#include "src/views/Render/Entity.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Render/Viewport.h"

namespace vornsys {

namespace {

// Both views read and write their zoom levels and camera positions through this one project-wide
// settings object.
ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }

// setViewZoomLevel interpolates between the logarithms of these two scales, so each one-level step
// multiplies the pixels per metre by the same factor rather than adding a fixed amount.
constexpr double kScaleAtMax = 500.0;  // pixels per metre at level 100
constexpr double kScaleAtMin = 0.2;    // pixels per metre at level 1
// UpdateCamera puts the eye at this distance from the origin, along the view's eye direction.
constexpr double kCameraDistance = 5000.0;
// This relative anchor is handed to setInitialCameraPosition whenever a view is reset or has no
// stored position.
const math::Vec3 kInitialAnchor(0.15, 0.5, 0.2);
// Half the side of the world cube: WorldBox, VectorInRange and AdjustVectorToFitInRange all keep
// each coordinate within [-1000, 1000].
constexpr double kWorldLimit = 1000.0;

// The origin of the ray through the pixel serves as the world point under it; fractional positions
// are truncated, so 10.7 becomes pixel 10.
math::Vec3 WorldUnder(view::VenueView3D* view, QPointF const& position) {
  return view->viewport().ScreenCoordToRay(static_cast<int>(position.x()), static_cast<int>(position.y())).origin;
}

// UpdateCamera sets the anchor to (-1, -1, -1) to mark that no relative anchor holds; the fuzzy
// compare lets it survive float round trips.
bool NoAnchor(math::Vec3 const& anchor) {
  return math::FuzzyEqual(anchor.x, -1.0) && math::FuzzyEqual(anchor.y, -1.0) && math::FuzzyEqual(anchor.z, -1.0);
}

// Only directions that normalise exactly to +X, +Y or +Z get a letter; negative or tilted axes
// give an empty label.
std::string AxisLabel(math::Vec3 const& direction) {
  const math::Vec3 unit = direction.Normalized();
  if ((unit - math::Vec3(1, 0, 0)).Length() == 0.0) return "X";
  if ((unit - math::Vec3(0, 1, 0)).Length() == 0.0) return "Y";
  if ((unit - math::Vec3(0, 0, 1)).Length() == 0.0) return "Z";
  return std::string();
}

}  // namespace

// Built once on first call and shared by every adapter.
math::BBox const& ModelAdapter::WorldBox() {
  static const math::BBox box({-kWorldLimit, -kWorldLimit, -kWorldLimit}, {kWorldLimit, kWorldLimit, kWorldLimit});
  return box;
}

void ModelAdapter::setViewZoomLevel(double zoomLevel, view::VenueView3D* view) {
  static const double logMax = std::log(kScaleAtMax);
  static const double logMin = std::log(kScaleAtMin);
  double pixelsPerMeter = 50.0;
  if (zoomLevel >= MIN_ZOOM && zoomLevel <= MAX_ZOOM) {
    const double t = (MAX_ZOOM - zoomLevel) / 99.0;
    pixelsPerMeter = std::exp(t * logMin + (1.0 - t) * logMax);
  }
  if (!view) return;
  view->viewport().setPixelsPerMeter(pixelsPerMeter);
  // The grid is refreshed after the scale changes, because PanToCenter and PanToShow read its
  // bounding box as the visible area.
  if (auto grid = view->grid()) grid->Refresh(view->viewport());
}

void ModelAdapter::setPlanViewZoomLevel(double zoomLevel, bool storeCamera) {
  ApplyZoomLevel(zoomLevel, storeCamera, true);
}

void ModelAdapter::setSideViewZoomLevel(double zoomLevel, bool storeCamera) {
  ApplyZoomLevel(zoomLevel, storeCamera, false);
}

// The negated range test also rejects NaN, which would fail both comparisons.
void ModelAdapter::ApplyZoomLevel(double zoomLevel, bool storeCamera, bool plan) {
  if (!(zoomLevel >= MIN_ZOOM && zoomLevel <= MAX_ZOOM)) return;
  double& level = plan ? planZoomLevel_ : sideZoomLevel_;
  // The equality test also ends the mutual calls of the two paired setters.
  if (zoomLevel == level) return;
  level = zoomLevel;
  view::VenueView3D* view = plan ? planView_ : sideView_;
  setViewZoomLevel(zoomLevel, view);
  // Only the whole part is stored and shown on the slider, so 42.7 is saved as 42 while the view
  // keeps the 42.7 scale.
  const int whole = static_cast<int>(zoomLevel);
  Settings()->setViewZoom(plan ? PlanViewId() : SideViewId(), static_cast<double>(whole));
  updateBoundProperty(
      PropertyFieldId::ItemString(plan ? PropertyFieldId::Toolbar_SliderPlan : PropertyFieldId::Toolbar_SliderSide),
      QVariant(whole));
  if (storeCamera && view) StoreViewCameraSettings(view->GetId());
  // The paired view runs the same steps, storing its own camera; its call back to this view
  // returns at the equality test because this level is already set.
  if (zoomPaired_) ApplyZoomLevel(zoomLevel, storeCamera, !plan);
}

// The maximum id is the request to zoom both views to the same level.
void ModelAdapter::setViewZoomSlider(double zoomLevel, unsigned long long viewId) {
  if (viewId == std::numeric_limits<unsigned long long>::max()) {
    setPlanViewZoomLevel(zoomLevel, true);
    setSideViewZoomLevel(zoomLevel, true);
    return;
  }
  if (planView_ && viewId == planView_->GetId()) setPlanViewZoomLevel(zoomLevel, true);
  if (sideView_ && viewId == sideView_->GetId()) setSideViewZoomLevel(zoomLevel, true);
}

void ModelAdapter::ZoomInCurrentView() {
  if (!currentView_) return;
  if (currentView_ == planView_) {
    // One level per key press, clamped so repeated presses stop at the limit.
    setPlanViewZoomLevel(std::min(planZoomLevel_ + 1, MAX_ZOOM), true);
  } else if (currentView_ == sideView_) {
    setSideViewZoomLevel(std::min(sideZoomLevel_ + 1, MAX_ZOOM), true);
  }
}

void ModelAdapter::ZoomOutCurrentView() {
  if (!currentView_) return;
  if (currentView_ == planView_) {
    setPlanViewZoomLevel(std::max(planZoomLevel_ - 1, MIN_ZOOM), true);
  } else if (currentView_ == sideView_) {
    setSideViewZoomLevel(std::max(sideZoomLevel_ - 1, MIN_ZOOM), true);
  }
}

// Nothing happens until both views exist, since a paired zoom also moves the other view.
void ModelAdapter::ZoomAtPoint(double zoomLevel, unsigned long long viewId, QPointF const& position) {
  if (!planView_ || !sideView_) return;
  if (viewId == planView_->GetId()) ZoomAtPointIn(planView_, sideView_, zoomLevel, true, position);
  if (viewId == sideView_->GetId()) ZoomAtPointIn(sideView_, planView_, zoomLevel, false, position);
}

// The world point under the cursor is sampled before and after the zoom, and the camera moves by
// their difference so that point stays fixed. For example, (3, 0, 0) before and (2.5, 0, 0) after
// gives MoveCamera (0.5, 0, 0). The other view is sampled at the same x but at its vertical
// middle.
void ModelAdapter::ZoomAtPointIn(view::VenueView3D* zoomed, view::VenueView3D* other, double zoomLevel, bool plan,
                                 QPointF const& position) {
  const math::Vec3 before = WorldUnder(zoomed, position);
  const QPointF otherPixel(position.x(), other->height() / 2);
  const math::Vec3 otherBefore = WorldUnder(other, otherPixel);
  if (plan) {
    setPlanViewZoomLevel(zoomLevel, true);
  } else {
    setSideViewZoomLevel(zoomLevel, true);
  }
  zoomed->viewport().MoveCamera(before - WorldUnder(zoomed, position));
  StoreViewCameraSettings(zoomed->GetId());
  // An unpaired other view did not zoom, so its camera needs no correction.
  if (!zoomPaired_) return;
  other->viewport().MoveCamera(otherBefore - WorldUnder(other, otherPixel));
  StoreViewCameraSettings(other->GetId());
}

// Entities and adorners are merged into one copy of the set. Empty boxes are skipped, and if none
// remain the default BBox is returned.
math::BBox ModelAdapter::GetEntitiesBoundingBox(bool zoomableOnly) {
  std::set<EntityPtr> candidates = registry_.allEntities;
  candidates.insert(registry_.allAdorners.begin(), registry_.allAdorners.end());
  bool any = false;
  math::BBox result;
  for (EntityPtr const& candidate : candidates) {
    if (!candidate || (zoomableOnly && !IsZoomable(candidate))) continue;
    const math::BBox box = candidate->boundingBox();
    if (box.IsEmpty()) continue;
    if (!any) {
      result = box;
      any = true;
      continue;
    }
    result.min = {std::min(result.min.x, box.min.x), std::min(result.min.y, box.min.y),
                  std::min(result.min.z, box.min.z)};
    result.max = {std::max(result.max.x, box.max.x), std::max(result.max.y, box.max.y),
                  std::max(result.max.z, box.max.z)};
  }
  return result;
}

void ModelAdapter::ZoomToFitContents() {
  if (!planView_ || !sideView_ || !planView_->grid() || !sideView_->grid()) return;
  const math::BBox box = GetEntitiesBoundingBox(true);
  const math::Vec3 extent = box.max - box.min;
  // With no contents, or contents that all sit at one point, both views return to the default
  // level centred on the origin.
  if (math::FuzzyIsZero(extent.x) && math::FuzzyIsZero(extent.y) && math::FuzzyIsZero(extent.z)) {
    setPlanViewZoomLevel(ProjectSettings::DEFAULT_ZOOM_LEVEL, true);
    setSideViewZoomLevel(ProjectSettings::DEFAULT_ZOOM_LEVEL, true);
    PanToCenter(planView_, {0, 0, 0});
    PanToCenter(sideView_, {0, 0, 0});
    return;
  }
  auto const& planGrid = *planView_->grid();
  auto const& sideGrid = *sideView_->grid();
  // The usable size excludes the grid margins, where the axis labels are drawn.
  const double planWidth = planView_->width() - planGrid.marginLeft() - planGrid.marginRight();
  const double planHeight = planView_->height() - planGrid.marginTop() - planGrid.marginBottom();
  const double sideHeight = sideView_->height() - sideGrid.marginTop() - sideGrid.marginBottom();
  // Each fit is the scale that makes one extent fill its view, with extents under 1 m treated as 1
  // m. For example, 600 px over 4 m gives 150 px/m.
  const double heightFit = planHeight / std::max(1.0, extent.y);
  const double sideFit = sideHeight / std::max(1.0, extent.z);
  // A view squeezed to a sliver of the other's height is left out of the fit.
  const bool usePlan = heightFit > 0 && (sideHeight <= 0 || planHeight / sideHeight > 0.1);
  const bool useSide = sideFit > 0 && (planHeight <= 0 || sideHeight / planHeight > 0.1);
  double level = ProjectSettings::DEFAULT_ZOOM_LEVEL;
  if (usePlan || useSide) {
    // Width is taken only from the plan view; the side view's width does not limit the fit.
    const double widthFit = planWidth / std::max(1.0, extent.x);
    if (widthFit > 0) {
      double scale = widthFit;
      if (usePlan) scale = std::min(heightFit, scale);
      if (useSide) scale = std::min(sideFit, scale);
      // The smallest fitting scale is mapped onto the log scale: 10 px/m gives t = 0.5 and level
      // 49.5. Scales above 500 px/m clamp t to 0 (level 99), and scales below 0.2 px/m give t
      // above 1, so level 0 is raised to MIN_ZOOM.
      const double t =
          std::max(0.0, (std::log(scale) - std::log(kScaleAtMax)) / (std::log(kScaleAtMin) - std::log(kScaleAtMax)));
      level = t > 1 ? 0.0 : 99.0 - 99.0 * t;
      level = std::max(MIN_ZOOM, level);
    }
  }
  // Both views get the same level and are then centred on the middle of the box.
  setPlanViewZoomLevel(level, true);
  setSideViewZoomLevel(level, true);
  const math::Vec3 centre = (box.min + box.max) / 2.0;
  PanToCenter(planView_, centre);
  PanToCenter(sideView_, centre);
}

// Each delta component is multiplied by the sum of the camera's up and right vectors. With
// axis-aligned unit vectors, the component along the viewing direction becomes zero, so the camera
// never moves in depth.
void ModelAdapter::PanToCenter(view::VenueView3D* view, math::Vec3 const& point) {
  if (!view || !view->grid()) return;
  view->viewport().UpdateBoundingBox();
  const math::Vec3 delta = point - view->grid()->boundingBox().Center();
  const math::Vec3 axes = view->camera().worldUp() + view->camera().worldRight();
  view->viewport().MoveCamera({delta.x * axes.x, delta.y * axes.y, delta.z * axes.z});
  StoreViewCameraSettings(view->GetId());
}

// This works on one axis. When the view is longer than the item, it moves just enough to bring the
// outside edge in, plus a 10-pixel margin: at 10 px/m, view [0, 20] and item [-3, 2] give -4. When
// the item is longer, it moves only if the item is entirely off screen, putting the near edge at
// the view's middle.
double ModelAdapter::GetPanDelta(double viewMin, double viewMax, double itemMin, double itemMax,
                                 double pixelsPerMeter) {
  const double margin = 10.0 / pixelsPerMeter;
  if (viewMax - viewMin > itemMax - itemMin) {
    if (itemMin < viewMin) return itemMin - viewMin - margin;
    if (itemMax > viewMax) return itemMax - viewMax + margin;
    return 0.0;
  }
  if (itemMin > viewMax) return itemMin - viewMax + (viewMax - viewMin) / 2;
  if (itemMax < viewMin) return itemMax - viewMin - (viewMax - viewMin) / 2;
  return 0.0;
}

void ModelAdapter::PanToShow(view::VenueView3D* view, math::BBox const& box) {
  if (!view || !view->grid()) return;
  // The scale is floored at 0.001 so the pixel pads below never divide by zero.
  const double scale = std::max(0.001, view->viewport().pixelsPerMeter());
  const double pad = 15.0 / scale;
  const math::BBox grown(box.min - math::Vec3(pad, pad, pad), box.max + math::Vec3(pad, pad, pad));
  const math::BBox visible = view->grid()->boundingBox();
  auto inside = [&visible](math::Vec3 const& p) {
    return p.x >= visible.min.x && p.x <= visible.max.x && p.y >= visible.min.y && p.y <= visible.max.y &&
           p.z >= visible.min.z && p.z <= visible.max.z;
  };
  if (inside(grown.min) && inside(grown.max)) return;
  math::Vec3 delta(GetPanDelta(visible.min.x, visible.max.x, grown.min.x, grown.max.x, scale),
                   GetPanDelta(visible.min.y, visible.max.y, grown.min.y, grown.max.y, scale),
                   GetPanDelta(visible.min.z, visible.max.z, grown.min.z, grown.max.z, scale));
  // The plan view pans only in x and y. Any other view pans only in z, even when its horizontal
  // axis is x. The camera is not stored here, so callers such as NudgeSelectedEntities store it
  // afterwards.
  if (planView_ && view->GetId() == planView_->GetId()) {
    delta.z = 0;
  } else {
    delta.x = 0;
    delta.y = 0;
  }
  view->viewport().MoveCamera(delta);
}

math::Vec3 ModelAdapter::GetWorldFromWindowPos(view::VenueView3D* view, QPointF const& position) {
  // A null view gives the zero vector rather than a point.
  return view ? WorldUnder(view, position) : math::Vec3();
}

// This is the same fixed-point correction as ZoomAtPointIn, for callers that zoomed on their own.
// worldBefore is expected to come from GetWorldFromWindowPos before that zoom.
void ModelAdapter::AdjustPanForZoomAtPoint(view::VenueView3D* view, QPointF const& position,
                                           math::Vec3 const& worldBefore) {
  if (!view) return;
  view->viewport().MoveCamera(worldBefore - WorldUnder(view, position));
  StoreViewCameraSettings(view->GetId());
}

void ModelAdapter::StoreViewCameraSettings(unsigned long long viewId) {
  view::VenueView3D* view = nullptr;
  ProjectSettings::View key;
  // Ids that match neither view are ignored.
  if (planView_ && viewId == planView_->GetId()) {
    view = planView_;
    key = PlanViewId();
  } else if (sideView_ && viewId == sideView_->GetId()) {
    view = sideView_;
    key = SideViewId();
  } else {
    return;
  }
  // While the initial placement holds (through resizes until the first move or zoom),
  // nothing is stored, so the view comes back at that placement.
  if (!NoAnchor(view->viewport().relativeAnchor())) return;
  // Only the position is stored; orientation is rebuilt by UpdateCamera's lookAt.
  Settings()->setViewCameraTranslation(key, view->camera().position());
}

void ModelAdapter::UpdateCamera(bool resetCamera, view::VenueView3D* view, math::Vec3 const& eyeDirection,
                                math::Vec3 const& target, math::Vec3 const& up, math::Vec3 const& storedPosition) {
  if (!view) return;
  view->camera().lookAt(eyeDirection * kCameraDistance, target, up);
  // An all-zero stored position, compared exactly, counts as nothing stored, so a camera saved
  // exactly at the origin is treated as absent.
  const bool stored = !(storedPosition.x == 0.0 && storedPosition.y == 0.0 && storedPosition.z == 0.0);
  if (stored) {
    view->camera().setPosition(storedPosition);
    view->viewport().UpdateScaling();
  }
  if (resetCamera || !stored) {
    view->viewport().setInitialCameraPosition({0, 0, 0}, kInitialAnchor);
    StoreViewCameraSettings(view->GetId());
  } else {
    // Clearing the anchor lets StoreViewCameraSettings save positions from now on.
    view->viewport().setRelativeAnchor({-1, -1, -1});
  }
  // The labels depend on the camera's right and up vectors, so they are recomputed after each
  // camera update.
  ComputeGridLabels(view);
}

void ModelAdapter::SetInitialCameraPos(view::VenueView3D* view) {
  if (!view) return;
  view->viewport().setInitialCameraPosition({0, 0, 0}, kInitialAnchor);
  StoreViewCameraSettings(view->GetId());
}

void ModelAdapter::ComputeGridLabels(view::VenueView3D* view) {
  if (!view) return;
  const std::string planTitle = tr("PLAN VIEW").toStdString();
  if (view == planView_) {
    view->SetGridLabels("X", "Y", planTitle);
    return;
  }
  // The X/Y test comes first, so a side camera looking straight down gets the plan title even with
  // one item selected. With exactly one selection the speaker title is used, and its axis labels
  // may be empty. Any other case leaves the labels unchanged.
  const std::string horizontal = AxisLabel(view->camera().worldRight());
  const std::string vertical = AxisLabel(view->camera().worldUp());
  const std::vector<unsigned long long> selected = selectionManager_.getSetSelected();
  if (horizontal == "X" && vertical == "Y") {
    view->SetGridLabels("X", "Y", planTitle);
  } else if (horizontal == "X" && vertical == "Z" && selected.size() != 1) {
    view->SetGridLabels("X", "Z", tr("SIDE VIEW").toStdString());
  } else if (selected.size() == 1) {
    QString title = tr("SPEAKER SIDE VIEW");
    if (EntityPtr entity = EntityOf(selected.front())) {
      title = QStringLiteral("%1 - %2").arg(title, QString::fromStdString(entity->name()));
    }
    view->SetGridLabels(horizontal, vertical, title.toStdString());
  }
}

bool ModelAdapter::VectorInRange(math::Vec3 const& v) {
  // Both limits are inclusive, and NaN fails both tests.
  auto in = [](double c) { return c >= -kWorldLimit && c <= kWorldLimit; };
  return in(v.x) && in(v.y) && in(v.z);
}

bool ModelAdapter::BoundingBoxInRange(math::BBox const& box) {
  return VectorInRange(box.min) && VectorInRange(box.max);
}

// Each coordinate is clamped on its own, so (1200, -5, -3000) becomes (1000, -5, -1000).
void ModelAdapter::AdjustVectorToFitInRange(math::Vec3& v) {
  auto clamp = [](double c) { return std::min(kWorldLimit, std::max(-kWorldLimit, c)); };
  v = {clamp(v.x), clamp(v.y), clamp(v.z)};
}

}  // namespace vornsys

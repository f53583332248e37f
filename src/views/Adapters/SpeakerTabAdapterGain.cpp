// Array gain, the maximum gain of the selection, and the SPL plane through an array.
#include <algorithm>
#include <cmath>
#include <memory>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/views/Adapters/SpeakerEntityHelper.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Render/BeamSpeakerEntity.h"
#include "src/views/Render/QuadEntity.h"

namespace vornsys {

namespace {

using Vec3 = math::Vec3;

constexpr double kPlaneHeadroom = 3.0;
constexpr double kMinimumPlaneWidth = 15.0;
constexpr double kMinimumPlaneHeight = 5.0;
constexpr double kDegenerateSide = 1e-6;

}  // namespace

void SpeakerTabAdapter::SetSpeakerGain(NodePtr node, double gain, bool undoable) {
  auto entity = BeamEntityOf(node);
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(node);
  if (!entity || !array) return;
  const double old = array->clusterGain();
  if (math::FuzzyEqual(gain, old)) return;
  const QString text = NodeText(tr("Modify %1 gain"), node);
  auto steps = ValueSteps<double>([array] { return array->clusterGain(); },
                                  [this, node](double value) { SetSpeakerGain(node, value, false); }, gain);
  const bool handled =
      ExecuteValueCommand(node, PropertyFieldId::Cluster_Gain, undoable, text, steps.first, steps.second);
  if (handled) return;
  array->setClusterGain(gain);
  SpeakerEntityHelper::UpdateEntityFromNode(array, entity);
  FillPanelFromEntity(entity);
}

void SpeakerTabAdapter::SetMaxGainOnSelected() {
  // The button takes no focus: a gain still being typed is the one to rise from.
  CommandProcessor::Instance()->Settle();
  const std::vector<unsigned long long> ids = selectionManager().getSetSelected();
  if (ids.empty()) return;
  std::vector<std::shared_ptr<LoudspeakerClusterNode>> arrays;
  double rise = 1e10;
  for (unsigned long long id : ids) {
    auto const& nodes = NodesForId(id);
    auto array = nodes.empty() ? nullptr : std::dynamic_pointer_cast<LoudspeakerClusterNode>(*nodes.begin());
    if (!array) continue;
    arrays.push_back(array);
    rise = std::min(rise, array->maxHeadroom());
  }
  // Without headroom nothing can rise: no group is opened, so the redo history and the
  // project's saved state stay as they are.
  if (arrays.empty() || !(rise > 0.0)) return;
  std::unique_ptr<CommandProcessor::ScopedUndoGroup> group;
  if (ids.size() > 1) group = std::make_unique<CommandProcessor::ScopedUndoGroup>(tr("Set speakers to max gain"));
  for (auto const& array : arrays) SetSpeakerGain(array, array->clusterGain() + rise, true);
}

// Taken from the items themselves, never from what a view has drawn: the dashed listener
// lines of the side view are laid out only as it paints, and only for the surfaces it
// sees edge-on. A plane laid while the page is not on show (a surface moved on the VENUE
// page during a calculation), or before its next frame, would otherwise span another
// stretch than the same plane laid a moment later. The listeners stand above every
// surface, shown or hidden, its height line switched on or off, as its own map does:
// neither switch changes anything calculated.
math::BBox SpeakerTabAdapter::MedialPlaneExtent() const {
  math::BBox box;
  for (EntityPtr const& entity : registry().allEntities) {
    if (!entity) continue;
    box = box.Union(entity->boundingBox());
    auto surface = std::dynamic_pointer_cast<view::QuadEntity>(entity);
    if (!surface) continue;
    const math::Mat4& t = surface->transform();
    const Vec3 ear(0.0, 0.0, surface->listenerHeight());
    for (Vec3 const& corner : {surface->p1(), surface->p2(), surface->p3(), surface->p4()}) {
      box = box.Extend(t.TransformPoint(corner) + ear);
    }
  }
  return box;
}

void SpeakerTabAdapter::GetMedialPlane(LoudspeakerClusterNodePtr speaker, math::Vec3& p1, math::Vec3& p2,
                                       math::Vec3& p3, math::Vec3& p4) {
  const math::BBox box = MedialPlaneExtent();
  const double top = box.max.z + kPlaneHeadroom;
  if (!speaker) {
    p1 = Vec3(box.max.x, 0, box.min.z);
    p2 = Vec3(box.max.x, 0, top);
    p3 = Vec3(box.min.x, 0, top);
    p4 = Vec3(box.min.x, 0, box.min.z);
  } else {
    const Vec3 o = speaker->transform().TransformPoint(Vec3());
    const double yaw = speaker->zRotation();
    const double c = std::cos(yaw), s = std::sin(yaw);
    double umin = 0.0, umax = 0.0;
    bool first = true;
    for (Vec3 const& corner : {Vec3(box.min.x, box.min.y, 0), Vec3(box.min.x, box.max.y, 0),
                               Vec3(box.max.x, box.max.y, 0), Vec3(box.max.x, box.min.y, 0)}) {
      const double u = c * (corner.x - o.x) + s * (corner.y - o.y);
      umin = first ? u : std::min(umin, u);
      umax = first ? u : std::max(umax, u);
      first = false;
    }
    p1 = Vec3(o.x + umax * c, o.y + umax * s, box.min.z);
    p2 = Vec3(o.x + umax * c, o.y + umax * s, top);
    p3 = Vec3(o.x + umin * c, o.y + umin * s, top);
    p4 = Vec3(o.x + umin * c, o.y + umin * s, box.min.z);
  }
  const double w = (p1 - p4).Length();
  const double h = (p1 - p2).Length();
  if (std::fabs(w) < kDegenerateSide || std::fabs(h) < kDegenerateSide) {
    DuskwrenLogger::instance()->log(LogLevel::Error, "Width or height too small in EnsureMinimumSplBox");
    return;
  }
  if (w < kMinimumPlaneWidth) {
    const double e = kMinimumPlaneWidth - w;
    const Vec3 bottom = (p1 - p4) * (e / w);
    const Vec3 upper = (p2 - p3) * (e / w);
    p1 = p1 + bottom;
    p2 = p2 + upper;
    p4 = p4 - bottom;
    p3 = p3 - upper;
  }
  if (h < kMinimumPlaneHeight) {
    const Vec3 up = (p2 - p1) * ((kMinimumPlaneHeight - h) / h);
    p2 = p2 + up;
    p3 = p3 + up;
  }
}

}  // namespace vornsys

/*
 * Holds a beam-speaker array's module count and a fixed set of beams, and draws the array as a
 * stack of module outlines. The adorner reads the counts and beam data from here. Each count
 * setter marks the entity dirty so the stack is rebuilt.
 */
#include "src/views/Render/BeamSpeakerEntity.h"

#include <QString>
#include <stdexcept>

#include "src/Utility/DuskwrenLogger.h"

namespace vornsys::view {

BeamSpeakerEntity::BeamSpeakerEntity(const std::string& name, const math::Vec3& centre, double rotation, double pitch,
                                     int quadCount, const CornerFunction& cornerOf, int numModules, int numBeams)
    : SpeakerEntity(name, centre, rotation, pitch, quadCount, cornerOf), numModules_(numModules) {
  setNumBeams(numBeams);
  setDirty(true);
}

void BeamSpeakerEntity::setNumModules(int count) {
  numModules_ = count;
  setDirty(true);
}

void BeamSpeakerEntity::setNumBeams(int count) {
  // A larger count is clamped, and it is reported only once per entity.
  if (count > kMaxBeams) {
    // Drawing and the panels walk the beams up to this count; a third beam does not exist.
    if (!beamCountLogged_) {
      DuskwrenLogger::instance()->log(LogLevel::Error,
                                      QString("Beam count %1 of %2 is more than %3; showing %3 beams")
                                          .arg(count)
                                          .arg(QString::fromStdString(name()))
                                          .arg(kMaxBeams));
      beamCountLogged_ = true;
    }
    count = kMaxBeams;
  }
  numBeams_ = count;
  setDirty(true);
}

Beam* BeamSpeakerEntity::beam(int index) {
  // Any index below kMaxBeams is accepted, even one beyond the current beam count.
  if (index < 0 || index >= kMaxBeams) {
    const std::out_of_range error("Invalid beam index");
    DuskwrenLogger::instance()->logStdEx(error, "../../src/views/Render/BeamSpeakerEntity", "beam", 44);
    throw error;
  }
  return &beams_[index];
}

// One or two modules are drawn as given; any other count, including zero, draws three.
int BeamSpeakerEntity::DrawnModules() const { return numModules_ == 1 || numModules_ == 2 ? numModules_ : 3; }

math::BBox BeamSpeakerEntity::localBox() const {
  math::BBox box = moduleQuads().bounds;
  if (box.IsEmpty()) return box;
  // The box is stretched down by the extra modules: a module 0.5 m tall drawn three times lowers
  // min.z by 1.0 m.
  box.min.z -= (DrawnModules() - 1) * (box.max.z - box.min.z);
  return box;
}

bool BeamSpeakerEntity::RebuildGeometry() {
  geometries_.clear();
  const double height = moduleQuads().bounds.max.z - moduleQuads().bounds.min.z;
  const int modules = DrawnModules();
  for (int module = 0; module < modules; ++module) {
    // Each copy is shifted down by one module height from the one above it.
    AddEdgedQuads(moduleQuads(), {0.0, 0.0, -module * height});
  }
  return true;
}

}  // namespace vornsys::view

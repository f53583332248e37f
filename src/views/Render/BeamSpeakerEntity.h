#pragma once

#include <string>

#include "src/views/Render/Beam.h"
#include "src/views/Render/SpeakerEntity.h"

namespace vornsys::view {

// A steerable loudspeaker column: one to three stacked modules and up to two beams.
class BeamSpeakerEntity : public SpeakerEntity {
  Q_OBJECT
  Q_PROPERTY(int numModules READ numModules WRITE setNumModules)
  Q_PROPERTY(int numBeams READ numBeams WRITE setNumBeams)

 public:
  static constexpr int kMaxBeams = 2;

  BeamSpeakerEntity(const std::string& name, const math::Vec3& centre, double rotation, double pitch, int quadCount,
                    const CornerFunction& cornerOf, int numModules, int numBeams);

  int numModules() const { return numModules_; }
  // Stores and marks dirty, also when unchanged.
  void setNumModules(int count);
  int numBeams() const { return numBeams_; }
  // Stores and marks dirty, also when unchanged. A count above two (a damaged project
  // file) is shown as two, logged once per entity.
  void setNumBeams(int count);

  const std::string& comments() const { return comments_; }
  void setComments(const std::string& comments) { comments_ = comments; }

  // Beam 0 or 1, both always present; any other index logs and throws std::out_of_range.
  Beam* beam(int index);

  // The beam the array panel edits.
  unsigned int selectedBeam = 0;

  // The modules drawn, stacked downwards from the top one.
  math::BBox localBox() const override;
  // Stacks the modules downwards, each a module height below the one before.
  bool RebuildGeometry() override;

 private:
  // One to three: the count drawn.
  int DrawnModules() const;

  int numModules_;
  int numBeams_ = 1;
  std::string comments_;
  Beam beams_[kMaxBeams];
  bool beamCountLogged_ = false;
};

}  // namespace vornsys::view

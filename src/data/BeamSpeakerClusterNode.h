#pragma once

#include <memory>
#include <vector>

#include "acoustics/beam/BeamConstraints.h"
#include "acoustics/beam/BeamSteer.h"
#include "src/data/LoudspeakerClusterNode.h"

namespace vornsys {

// A steerable column array: its cluster carries up to two steered beams. Beam settings
// read from a map wait until the last module has been added, since a cluster accepts
// beams only while it has modules.
class BeamSpeakerClusterNode : public LoudspeakerClusterNode {
 public:
  // One beam's settings, as the editing code keeps them for undo.
  struct BeamData {
    bool automatic = false;
    bool evenness = true;
    int algorithm = acoustics::BeamSteer::SymmetricGainDelay;
    double gain = 0.0;
    double topRearDistance = 1.0;
    double topRearAngle = 0.0;
    double bottomFrontDistance = 1.0;
    double bottomFrontAngle = 0.0;
    double steering = 0.0;
    double spreading = 0.0;
    bool smoothing = false;
  };

  explicit BeamSpeakerClusterNode(std::shared_ptr<acoustics::LoudspeakerCluster> cluster);

  static Ptr FromPropertyMap(const PropertyMap& map);

  std::string TypeName() const override;
  void ToPropertyMap(PropertyMap& map) const override;
  void AddChild(const Ptr& child) override;

  unsigned numBeams() const;
  // One step toward count: adds or removes one beam.
  void setNumBeams(unsigned count);
  std::shared_ptr<acoustics::BeamSteer> beamSteer(unsigned beam) const;
  std::shared_ptr<acoustics::BeamConstraints> beamConstraints(unsigned beam) const;
  std::shared_ptr<const acoustics::BeamConstraints> constBeamConstraints(unsigned beam) const;

  int algorithm(unsigned beam) const;
  double gain(unsigned beam) const;
  double topRearDistance(unsigned beam) const;
  double topRearAngle(unsigned beam) const;
  double bottomFrontDistance(unsigned beam) const;
  double bottomFrontAngle(unsigned beam) const;
  double steering(unsigned beam) const;
  double spreading(unsigned beam) const;
  bool smoothing(unsigned beam) const;
  bool automatic(unsigned) const { return false; }
  bool evenness(unsigned) const { return false; }

  void setGain(unsigned beam, double gainDb);
  void setTopRearValues(unsigned beam, double distance, double angle);
  void setBottomFrontValues(unsigned beam, double distance, double angle);
  void setSteering(unsigned beam, double radians);
  void setSpreading(unsigned beam, double radians);
  void setSmoothing(unsigned beam, bool smoothing);
  void setAutomatic(unsigned, bool) {}
  void setEvenness(unsigned, bool) {}
  // Replaces the beam by one of another algorithm, keeping its gain and aiming points.
  void setAlgorithm(unsigned beam, acoustics::BeamSteer::BeamAlgorithm algorithm);

  std::vector<acoustics::BeamSteer::DriverInfo> driverInformation(unsigned beam) const;
  double getArrayEqGain(unsigned beam) const;
  double getArrayEqFreq(unsigned beam) const;
  double getArrayEqTilt(unsigned beam) const;

  std::shared_ptr<BeamData> CopyConstraints(unsigned beam) const;
  void CopyConstraintsIn(unsigned beam, std::shared_ptr<BeamData> data) const;
  static void CopyConstraintValues(const BeamData& data, std::shared_ptr<acoustics::BeamSteer> beam, bool full);
  static void CopyConstraintValues(const BeamData& data, std::shared_ptr<acoustics::BeamConstraints> constraints,
                                   bool full);

 private:
  void AddDefaultBeam();

  std::vector<BeamData> pendingBeams_;
  int pendingModuleCount_ = 0;
  double pendingClusterGain_ = 0.0;
};

}  // namespace vornsys

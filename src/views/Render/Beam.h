#pragma once

#include <QObject>

#include "src/Utility/Math/Vector3T.h"
#include "src/Utility/MetaTypes.h"

namespace vornsys::view {

// One beam of a loudspeaker array as the views show it. Setters only store: whoever
// changes a beam marks its array entity dirty, so the shape is redrawn once per edit.
class Beam : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool automatic READ automatic WRITE setAutomatic)
  Q_PROPERTY(bool evenness READ evenness WRITE setEvenness)
  Q_PROPERTY(Algorithm algorithm READ algorithm WRITE setAlgorithm)
  Q_PROPERTY(double gain READ gain WRITE setGain)
  Q_PROPERTY(double topRearDistance READ topRearDistance WRITE setTopRearDistance)
  Q_PROPERTY(double topRearAngle READ topRearAngle WRITE setTopRearAngle)
  Q_PROPERTY(double bottomFrontDistance READ bottomFrontDistance WRITE setBottomFrontDistance)
  Q_PROPERTY(double bottomFrontAngle READ bottomFrontAngle WRITE setBottomFrontAngle)
  Q_PROPERTY(double steering READ steering WRITE setSteering)
  Q_PROPERTY(double spreading READ spreading WRITE setSpreading)
  Q_PROPERTY(bool smoothing READ smoothing WRITE setSmoothing)

 public:
  // Steering algorithm of the beam.
  enum Algorithm : int { SymmetricGainDelay = 0, AsymmetricDelay = 1, AsymmetricSpiral = 2 };
  Q_ENUM(Algorithm)

  Beam() = default;

 public slots:
  bool automatic() const { return automatic_; }
  void setAutomatic(bool value) { automatic_ = value; }
  bool evenness() const { return evenness_; }
  void setEvenness(bool value) { evenness_ = value; }
  Algorithm algorithm() const { return algorithm_; }
  void setAlgorithm(Algorithm value) { algorithm_ = value; }
  double gain() const { return gain_; }  // dB
  void setGain(double value) { gain_ = value; }
  // Distance (m) and elevation (rad) of the top/rear end point, from the middle of the
  // top of the column.
  double topRearDistance() const { return topRearDistance_; }
  void setTopRearDistance(double value) { topRearDistance_ = value; }
  double topRearAngle() const { return topRearAngle_; }
  void setTopRearAngle(double value) { topRearAngle_ = value; }
  // The same for the bottom/front end point, from the middle of the bottom.
  double bottomFrontDistance() const { return bottomFrontDistance_; }
  void setBottomFrontDistance(double value) { bottomFrontDistance_ = value; }
  double bottomFrontAngle() const { return bottomFrontAngle_; }
  void setBottomFrontAngle(double value) { bottomFrontAngle_ = value; }
  double steering() const { return steering_; }  // rad
  void setSteering(double value) { steering_ = value; }
  double spreading() const { return spreading_; }  // rad
  void setSpreading(double value) { spreading_ = value; }
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool value) { smoothing_ = value; }

  // The area a spiral beam can reach below: x forward from the middle of the column,
  // y above its bottom.
  void setBottomBoundingArea(vornsys::math::Vec3 boundP1, vornsys::math::Vec3 boundP2, vornsys::math::Vec3 boundP3,
                             vornsys::math::Vec3 boundP4, vornsys::math::Vec3 boundP5);
  void bottomBoundingArea(vornsys::math::Vec3& boundP1, vornsys::math::Vec3& boundP2, vornsys::math::Vec3& boundP3,
                          vornsys::math::Vec3& boundP4, vornsys::math::Vec3& boundP5) const;

 private:
  bool automatic_ = false;
  bool evenness_ = true;
  Algorithm algorithm_ = SymmetricGainDelay;
  double gain_ = 0.0;
  double topRearDistance_ = 1.0;
  double topRearAngle_ = 0.0;
  double bottomFrontDistance_ = 1.0;
  double bottomFrontAngle_ = 0.0;
  double steering_ = 0.0;
  double spreading_ = 0.0;
  bool smoothing_ = false;
  math::Vec3 bounds_[5];
};

}  // namespace vornsys::view

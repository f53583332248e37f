/*
 * Adapts a loudspeaker cluster with steered beams to the scene's node interface. Each per-beam
 * getter and setter finds its beam through beamSteer, which yields null for a missing cluster or
 * an index past the last beam, so reads fall back to zero-like defaults and writes do nothing.
 * Saving writes the counts and indexed per-beam keys. Loading checks them in FromPropertyMap and
 * parks the beams, module count and cluster gain on the node, and AddChild applies them once the
 * last module has arrived. setAlgorithm and the CopyConstraint helpers move one beam's settings
 * through a BeamData snapshot.
 */
#include "src/data/BeamSpeakerClusterNode.h"

#include <QString>
#include <string>

#include "acoustics/beam/BeamSteerFactory.h"
#include "src/Utility/DuskwrenLogger.h"

namespace vornsys {

namespace {

using math::Angle;
// A map never describes more beams than a column can carry.
constexpr int kMaxBeams = 2;
constexpr int kMaxModules = 3;

// Per-beam keys append the index to the name, e.g. "Gain" and beam 1 give "Gain1"; writing and
// reading the map both use this form.
std::string Indexed(const char* key, int beam) { return key + std::to_string(beam); }

// The integer is cast straight to the factory's algorithm enumeration; callers check for a null
// result and then skip the beam.
std::shared_ptr<acoustics::BeamSteer> NewBeam(int algorithm) {
  return acoustics::BeamSteerFactory::instance().createBeam(
      static_cast<acoustics::BeamSteer::BeamAlgorithm>(algorithm));
}

// Aiming distances from a file go through the constraints, which keep a distance of 0
// (no aim point) and take the smallest allowed distance for one that is negative, not a
// number or infinite; such a file was damaged, so say so.
void NoteUnloadableDistance(const std::string& key, double distance) {
  if (acoustics::BeamConstraints::isLoadableDistance(distance)) return;
  DuskwrenLogger::instance()->log(
      LogLevel::Error, QString("Property %1 holds %2, which is not a distance; the smallest distance is used")
                           .arg(QString::fromStdString(key))
                           .arg(distance));
}

}  // namespace

BeamSpeakerClusterNode::BeamSpeakerClusterNode(std::shared_ptr<acoustics::LoudspeakerCluster> cluster)
    : LoudspeakerClusterNode(std::move(cluster)) {}

std::string BeamSpeakerClusterNode::TypeName() const { return "BeamSpeakerClusterNode"; }

// Zero when the node has no cluster, which sends every per-beam accessor to its fallback.
unsigned BeamSpeakerClusterNode::numBeams() const {
  return cluster() ? static_cast<unsigned>(cluster()->getNumBeams()) : 0u;
}

// A removal always takes the last beam, index n - 1, so lower beams keep their settings; e.g. two
// beams and a count of 0 leave beam 0 in place after one call.
void BeamSpeakerClusterNode::setNumBeams(unsigned count) {
  if (!cluster()) return;
  const unsigned n = numBeams();
  if (n < count) {
    AddDefaultBeam();
  } else if (count < n) {
    cluster()->removeBeam(static_cast<std::size_t>(n - 1));
  }
}

// New beams use the symmetric gain-delay algorithm; when the factory returns none, the cluster is
// left unchanged.
void BeamSpeakerClusterNode::AddDefaultBeam() {
  if (auto beam = NewBeam(acoustics::BeamSteer::SymmetricGainDelay)) cluster()->addBeam(beam);
}

// Every per-beam accessor goes through here, so an out-of-range index never reaches the cluster.
std::shared_ptr<acoustics::BeamSteer> BeamSpeakerClusterNode::beamSteer(unsigned beam) const {
  if (!cluster() || beam >= numBeams()) return nullptr;
  return cluster()->getBeam(beam);
}

std::shared_ptr<acoustics::BeamConstraints> BeamSpeakerClusterNode::beamConstraints(unsigned beam) const {
  auto steer = beamSteer(beam);
  return steer ? steer->getConstraints() : nullptr;
}

// The same constraints object as beamConstraints, seen through a const pointer.
std::shared_ptr<const acoustics::BeamConstraints> BeamSpeakerClusterNode::constBeamConstraints(unsigned beam) const {
  return beamConstraints(beam);
}

// A missing beam reports the same algorithm that AddDefaultBeam creates.
int BeamSpeakerClusterNode::algorithm(unsigned beam) const {
  auto steer = beamSteer(beam);
  return steer ? steer->getAlgorithm() : acoustics::BeamSteer::SymmetricGainDelay;
}

double BeamSpeakerClusterNode::gain(unsigned beam) const {
  auto steer = beamSteer(beam);
  return steer ? steer->getBeamGain() : 0.0;
}

double BeamSpeakerClusterNode::topRearDistance(unsigned beam) const {
  auto c = beamConstraints(beam);
  return c ? c->getTopDistance() : 0.0;
}
// Angles are reported in radians via Radians(); a missing beam reads as 0.
double BeamSpeakerClusterNode::topRearAngle(unsigned beam) const {
  auto c = beamConstraints(beam);
  return c ? c->getTopAngle().Radians() : 0.0;
}
double BeamSpeakerClusterNode::bottomFrontDistance(unsigned beam) const {
  auto c = beamConstraints(beam);
  return c ? c->getBottomDistance() : 0.0;
}
double BeamSpeakerClusterNode::bottomFrontAngle(unsigned beam) const {
  auto c = beamConstraints(beam);
  return c ? c->getBottomAngle().Radians() : 0.0;
}
double BeamSpeakerClusterNode::steering(unsigned beam) const {
  auto c = beamConstraints(beam);
  return c ? c->getSteering().Radians() : 0.0;
}
double BeamSpeakerClusterNode::spreading(unsigned beam) const {
  auto c = beamConstraints(beam);
  return c ? c->getSpreading().Radians() : 0.0;
}
// False both for a missing beam and for smoothing turned off.
bool BeamSpeakerClusterNode::smoothing(unsigned beam) const {
  auto c = beamConstraints(beam);
  return c && c->getSmoothing();
}

void BeamSpeakerClusterNode::setGain(unsigned beam, double gainDb) {
  if (auto steer = beamSteer(beam)) steer->setBeamGain(gainDb);
}

// The angle arrives in radians and is wrapped as an Angle; distance and angle go to the
// constraints together in one call.
void BeamSpeakerClusterNode::setTopRearValues(unsigned beam, double distance, double angle) {
  if (auto c = beamConstraints(beam)) {
    Angle a(angle);
    c->setTopValues(a, distance);
  }
}

void BeamSpeakerClusterNode::setBottomFrontValues(unsigned beam, double distance, double angle) {
  if (auto c = beamConstraints(beam)) {
    Angle a(angle);
    c->setBottomValues(a, distance);
  }
}

void BeamSpeakerClusterNode::setSteering(unsigned beam, double radians) {
  if (auto c = beamConstraints(beam)) {
    Angle a(radians);
    c->setSteering(a);
  }
}

void BeamSpeakerClusterNode::setSpreading(unsigned beam, double radians) {
  if (auto c = beamConstraints(beam)) {
    Angle a(radians);
    c->setSpreading(a);
  }
}

void BeamSpeakerClusterNode::setSmoothing(unsigned beam, bool on) {
  if (auto c = beamConstraints(beam)) c->setSmoothing(on);
}

// Returns early when the beam is missing or already uses this algorithm, so choosing the same
// algorithm does not reset the beam. Because the copy below passes full as false, only the gain
// and the two aim points carry over; smoothing, steering and spreading on the replacement keep
// whatever the factory gave it.
void BeamSpeakerClusterNode::setAlgorithm(unsigned beam, acoustics::BeamSteer::BeamAlgorithm newAlgorithm) {
  const auto snapshot = CopyConstraints(beam);
  if (!snapshot || snapshot->algorithm == newAlgorithm) return;
  auto replacement = NewBeam(newAlgorithm);
  if (!replacement) return;
  cluster()->replaceBeam(replacement, beam);
  CopyConstraintValues(*snapshot, replacement, false);
}

std::vector<acoustics::BeamSteer::DriverInfo> BeamSpeakerClusterNode::driverInformation(unsigned beam) const {
  auto steer = beamSteer(beam);
  return steer ? steer->getDriverInformation() : std::vector<acoustics::BeamSteer::DriverInfo>();
}
double BeamSpeakerClusterNode::getArrayEqGain(unsigned beam) const {
  auto steer = beamSteer(beam);
  return steer ? steer->getArrayEqGain() : 0.0;
}
double BeamSpeakerClusterNode::getArrayEqFreq(unsigned beam) const {
  auto steer = beamSteer(beam);
  return steer ? steer->getArrayEqFreq() : 0.0;
}
double BeamSpeakerClusterNode::getArrayEqTilt(unsigned beam) const {
  auto steer = beamSteer(beam);
  return steer ? steer->getArrayEqTilt() : 0.0;
}

// Automatic and evenness are fixed values here, not read from the beam; everything else is taken
// from the steer and its constraints, with angles in radians.
std::shared_ptr<BeamSpeakerClusterNode::BeamData> BeamSpeakerClusterNode::CopyConstraints(unsigned beam) const {
  auto steer = beamSteer(beam);
  auto c = steer ? steer->getConstraints() : nullptr;
  if (!c) return nullptr;
  auto data = std::make_shared<BeamData>();
  data->automatic = false;
  data->evenness = true;
  data->algorithm = steer->getAlgorithm();
  data->gain = steer->getBeamGain();
  data->topRearDistance = c->getTopDistance();
  data->topRearAngle = c->getTopAngle().Radians();
  data->bottomFrontDistance = c->getBottomDistance();
  data->bottomFrontAngle = c->getBottomAngle().Radians();
  data->steering = c->getSteering().Radians();
  data->spreading = c->getSpreading().Radians();
  data->smoothing = c->getSmoothing();
  return data;
}

// Restores only smoothing and the two aim points, through loadValues; the gain, steering,
// spreading and algorithm in data are not applied. Does nothing when either data or the beam is
// missing.
void BeamSpeakerClusterNode::CopyConstraintsIn(unsigned beam, std::shared_ptr<BeamData> data) const {
  auto c = beamConstraints(beam);
  if (!data || !c) return;
  c->setSmoothing(data->smoothing);
  c->loadValues(Angle(data->topRearAngle), data->topRearDistance, Angle(data->bottomFrontAngle),
                data->bottomFrontDistance);
}

// The gain goes on the steer, then the aim values go on its constraints.
void BeamSpeakerClusterNode::CopyConstraintValues(const BeamData& data, std::shared_ptr<acoustics::BeamSteer> beam,
                                                  bool full) {
  if (!beam) return;
  beam->setBeamGain(data.gain);
  CopyConstraintValues(data, beam->getConstraints(), full);
}

// With full set, smoothing and both aim points go through loadValues, as when reading a file.
// Otherwise only the aim points are set, one side at a time, through the same setters that
// setTopRearValues and setBottomFrontValues use.
void BeamSpeakerClusterNode::CopyConstraintValues(const BeamData& data,
                                                  std::shared_ptr<acoustics::BeamConstraints> constraints,
                                                  bool full) {
  if (!constraints) return;
  if (full) {
    constraints->setSmoothing(data.smoothing);
    constraints->loadValues(Angle(data.topRearAngle), data.topRearDistance, Angle(data.bottomFrontAngle),
                            data.bottomFrontDistance);
    return;
  }
  Angle top(data.topRearAngle), bottom(data.bottomFrontAngle);
  double topDistance = data.topRearDistance, bottomDistance = data.bottomFrontDistance;
  constraints->setTopValues(top, topDistance);
  constraints->setBottomValues(bottom, bottomDistance);
}

// A pending count below 1 means there are no saved beams waiting, so the first module gets a
// default beam if the cluster has none. Otherwise nothing happens until the child count equals the
// saved module count; e.g. NumModules 3 applies the beams on the third AddChild. The count is then
// cleared so later children add no beams again, and the saved cluster gain is set last.
void BeamSpeakerClusterNode::AddChild(const Ptr& child) {
  LoudspeakerClusterNode::AddChild(child);
  if (pendingModuleCount_ < 1) {
    if (cluster() && numBeams() == 0) AddDefaultBeam();
    return;
  }
  if (pendingModuleCount_ != static_cast<int>(children().size())) return;
  for (const BeamData& data : pendingBeams_) {
    if (auto beam = NewBeam(data.algorithm)) {
      cluster()->addBeam(beam);
      // Full loading sends the file's distances through loadValues, which is where an invalid
      // distance is replaced.
      CopyConstraintValues(data, beam, true);
    }
  }
  pendingModuleCount_ = 0;
  setClusterGain(pendingClusterGain_);
}

// Automatic and Evenness are always written as false, matching the node's constant getters;
// loading reads them, but no beam receives them.
void BeamSpeakerClusterNode::ToPropertyMap(PropertyMap& map) const {
  LoudspeakerClusterNode::ToPropertyMap(map);
  const unsigned beams = numBeams();
  AddToPropertyMap(map, "NumBeams", static_cast<int>(beams));
  AddToPropertyMap(map, "NumModules", static_cast<int>(children().size()));
  for (unsigned b = 0; b < beams; ++b) {
    const int i = static_cast<int>(b);
    AddToPropertyMap(map, Indexed("Automatic", i), false);
    AddToPropertyMap(map, Indexed("Evenness", i), false);
    AddToPropertyMap(map, Indexed("Algorithm", i), algorithm(b));
    AddToPropertyMap(map, Indexed("Gain", i), gain(b));
    AddToPropertyMap(map, Indexed("TopRearDistance", i), topRearDistance(b));
    AddToPropertyMap(map, Indexed("TopRearAngle", i), topRearAngle(b));
    AddToPropertyMap(map, Indexed("BottomFrontDistance", i), bottomFrontDistance(b));
    AddToPropertyMap(map, Indexed("BottomFrontAngle", i), bottomFrontAngle(b));
    AddToPropertyMap(map, Indexed("Steering", i), steering(b));
    AddToPropertyMap(map, Indexed("Spreading", i), spreading(b));
    AddToPropertyMap(map, Indexed("Smoothing", i), smoothing(b));
  }
}

// A required key that is missing or unreadable is logged and makes the whole load return null.
// NumModules alone is optional: it defaults to 1 when absent and becomes 0 when present but
// unreadable.
Node::Ptr BeamSpeakerClusterNode::FromPropertyMap(const PropertyMap& map) {
  // Generic lambda, so one helper reads the int, double and bool properties alike.
  auto required = [&map](const std::string& key, auto& value) {
    if (ReadFromPropertyMap(map, key, value)) return true;
    LogUnreadableProperty(key);
    return false;
  };
  int numBeams = 0, numModules = 1;
  double clusterGain = 0;
  if (!required("NumBeams", numBeams)) return nullptr;
  if (map.count("NumModules") && !ReadFromPropertyMap(map, "NumModules", numModules)) numModules = 0;
  if (!required("ClusterGain", clusterGain)) return nullptr;
  // A column stacks at most three modules; the beams and gain wait for the stack to be
  // complete, so a damaged count beyond that would lose them along with the extra modules.
  if (numModules > kMaxModules) {
    DuskwrenLogger::instance()->log(LogLevel::Error,
                                    QString("Property NumModules holds %1; a column stacks at most %2 modules, "
                                            "the others are dropped")
                                        .arg(numModules)
                                        .arg(kMaxModules));
    numModules = kMaxModules;
  }
  // A damaged map may claim more beams than a column carries; the rest are not read.
  if (numBeams > kMaxBeams) {
    DuskwrenLogger::instance()->log(
        LogLevel::Error,
        QString("Property NumBeams holds %1; a column carries at most %2 beams").arg(numBeams).arg(kMaxBeams));
    numBeams = kMaxBeams;
  }

  std::vector<BeamData> beams;
  // A negative NumBeams gives no iterations and so no pending beams.
  for (int b = 0; b < numBeams; ++b) {
    BeamData data;
    if (!required(Indexed("Automatic", b), data.automatic) || !required(Indexed("Evenness", b), data.evenness) ||
        !required(Indexed("Algorithm", b), data.algorithm)) {
      return nullptr;
    }
    // Algorithm numbers outside 0 to 3 are rejected before any beam is built, so NewBeam never
    // receives a value outside that span from a file.
    if (data.algorithm < 0 || data.algorithm > 3) {
      LogUnreadableProperty(Indexed("Algorithm", b));
      return nullptr;
    }
    if (!required(Indexed("Gain", b), data.gain) || !required(Indexed("TopRearDistance", b), data.topRearDistance) ||
        !required(Indexed("TopRearAngle", b), data.topRearAngle) ||
        !required(Indexed("BottomFrontDistance", b), data.bottomFrontDistance) ||
        !required(Indexed("BottomFrontAngle", b), data.bottomFrontAngle) ||
        !required(Indexed("Steering", b), data.steering) || !required(Indexed("Spreading", b), data.spreading) ||
        !required(Indexed("Smoothing", b), data.smoothing)) {
      return nullptr;
    }
    // Only logged: the value is kept here and corrected by the constraints when AddChild loads it.
    NoteUnloadableDistance(Indexed("TopRearDistance", b), data.topRearDistance);
    NoteUnloadableDistance(Indexed("BottomFrontDistance", b), data.bottomFrontDistance);
    beams.push_back(data);
  }

  // UpdateFromPropertyMap reads the base node's properties; if it fails, the node is discarded.
  auto node = Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
  if (!node->UpdateFromPropertyMap(map)) return nullptr;
  node->setNumBeams(static_cast<unsigned>(numBeams));  // refused: no module yet
  // AddChild consumes these three fields once the child count reaches the module count.
  node->pendingModuleCount_ = numModules;
  node->pendingClusterGain_ = clusterGain;
  node->pendingBeams_ = std::move(beams);
  // The cluster reaches the engine when the node joins a venue (the loader adds it at
  // once); a node made from a map and never placed must not calculate.
  return node;
}

}  // namespace vornsys

#pragma once

#include <cstdint>
#include <memory>

#include "acoustics/engine/LibVersion.h"

namespace vornsys::acoustics {

class CalcListener;
class FieldPoints;
class FieldPointsData;
class IncomingChange;
class ISurface;
class LoudspeakerCluster;

// The acoustics engine as the rest of the system sees it: occluding surfaces, arrays and
// field-point sets go in, levels per set come out through the listeners.
class IVornAcoustics {
 public:
  virtual ~IVornAcoustics() = default;

  virtual LibVersion GetLibVersion() const = 0;
  virtual void StartEngine() = 0;
  virtual void StopEngine() = 0;
  virtual void AddSurface(std::weak_ptr<ISurface> surface) = 0;
  virtual void RemoveSurface(std::weak_ptr<ISurface> surface) = 0;
  virtual void AddCluster(std::shared_ptr<LoudspeakerCluster> cluster) = 0;
  virtual void RemoveCluster(std::shared_ptr<LoudspeakerCluster> cluster) = 0;
  virtual void AddFieldPoints(std::uint64_t id, std::shared_ptr<FieldPoints> points) = 0;
  virtual void RemoveFieldPoints(std::uint64_t id) = 0;
  virtual void SetAutocalc(bool on) = 0;
  virtual bool GetAutocalc() const = 0;
  virtual void Calculate(bool wait) = 0;
  virtual std::shared_ptr<FieldPointsData> GetData(std::uint64_t id) const = 0;
  virtual void AddListener(CalcListener* listener) = 0;
  virtual void RemoveListener(CalcListener* listener) = 0;
  virtual bool AnyJobsRunning() const = 0;
  // The change version: it advances with every change the calculated levels depend on,
  // by whatever road it reaches the engine. Versions only grow, and those of two engines
  // never meet.
  virtual std::uint64_t GetChangeVersion() const = 0;
  // A change made elsewhere that is on its way here (field points still being built):
  // the change version advances now, and no calculation counts it as covered while the
  // token lives. The carrier lets go of the token once it has handed the change over (or
  // dropped it).
  virtual std::shared_ptr<IncomingChange> AnnounceChange() = 0;
  // As Calculate(false), asked for the scene of a change version. Until a calculation
  // asked for has run to its end, a change starts it again (after a settle wait) instead
  // of only cancelling it, also with automatic calculation off, and switching automatic
  // calculation off leaves it running. Its end is reported to the listeners with
  // OnAskedCalcEnd: the highest version asked for before it ended, and the version its
  // results cover (which may fall short of a version asked for while a change announced
  // before it was still on its way).
  virtual void CalculateAsked(std::uint64_t version) = 0;
};

}  // namespace vornsys::acoustics

#pragma once

#include <cstdint>
#include <memory>

#include "acoustics/engine/LibVersion.h"

namespace vornsys::acoustics {

class CalcListener;
class FieldPoints;
class FieldPointsData;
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
  // As Calculate(false), for a request named by a ticket (tickets only grow). Until a
  // calculation asked for has run to its end, a change starts it again (after a settle
  // wait) instead of only cancelling it, also with automatic calculation off, and
  // switching automatic calculation off leaves it running. Its end is reported to the
  // listeners with OnAskedCalcEnd and the highest ticket asked for before it ended: that
  // calculation includes everything the engine was handed before those requests.
  virtual void CalculateAsked(std::uint64_t ticket) = 0;
};

}  // namespace vornsys::acoustics

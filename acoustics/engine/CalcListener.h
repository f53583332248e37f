#pragma once

#include <cstdint>
#include <string>

namespace vornsys::acoustics {

// Hears a calculation: start, data of each field-point set, end. Callbacks arrive on the
// engine's worker threads (a cancelled end on the thread that cancelled) while the
// engine's result list holds its lock; a listener must never wait there for another
// thread.
class CalcListener {
 public:
  virtual void OnCalcStart() = 0;
  virtual void OnCalcEnd(bool cancelled) = 0;
  virtual void OnData(std::uint64_t fieldPointsId) = 0;
  // A calculation job failed with an exception; the calculation still ends (the failed
  // set keeps its previous result). The library keeps no log of its own, so this is
  // where a listener may log what went wrong.
  virtual void OnCalcError(const std::string& what) {}
  // A calculation asked for has run to its end (after its OnCalcEnd, if it computed
  // anything): it answers every request up to the version `asked`, and its results cover
  // every change up to the version `covered`. Reported also when there was nothing to
  // compute, so that whoever asked is never left waiting.
  virtual void OnAskedCalcEnd(std::uint64_t asked, std::uint64_t covered) {}
  virtual ~CalcListener() = default;
};

}  // namespace vornsys::acoustics

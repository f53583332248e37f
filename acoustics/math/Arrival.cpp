/*
 * Arrivals take a process-unique id from an atomic counter and derive their total delay and
 * initial phase once, in initArrival, from the response converted to magnitudes and delays. Copies
 * take a fresh id but carry the derived blocks over instead of deriving them again.
 */
#include "acoustics/math/Arrival.h"

#include <atomic>
#include <limits>

namespace vornsys::acoustics {

namespace {

std::atomic<uint64_t> nextUid{0};

}  // namespace

uint64_t Arrival::getNextUid() {
  constexpr uint64_t kReserved = std::numeric_limits<uint64_t>::max();
  uint64_t current = nextUid.load(std::memory_order_relaxed);
  for (;;) {
    // When the counter holds the all-ones value, it hands out 0 and stores 1, so the reserved
    // value is skipped on wrap-around.
    const uint64_t id = current == kReserved ? 0 : current;
    // On failure compare_exchange_weak reloads current, so the loop retries with the value another
    // thread stored. Relaxed order is enough because only the counter's own value matters.
    if (nextUid.compare_exchange_weak(current, id + 1, std::memory_order_relaxed)) return id;
  }
}

Arrival::Arrival(math::Vector3T<double> localPoint, math::Vector3T<double> worldPoint, CepstralBasis response)
    : id_(getNextUid()), localPoint_(localPoint), worldPoint_(worldPoint), response_(std::move(response)) {
  initArrival();
}

Arrival::Arrival(const Arrival& other)
    : id_(getNextUid()),
      localPoint_(other.localPoint_),
      worldPoint_(other.worldPoint_),
      response_(other.response_),
      totalDelay_(other.totalDelay_),
      initialPhase_(other.initialPhase_) {}

Arrival& Arrival::operator=(const Arrival& other) {
  if (this != &other) {
    localPoint_ = other.localPoint_;
    worldPoint_ = other.worldPoint_;
    response_ = other.response_;
    totalDelay_ = other.totalDelay_;
    initialPhase_ = other.initialPhase_;
  }
  return *this;
}

Arrival::Arrival(Arrival&& other) noexcept
    : id_(other.id_),
      localPoint_(other.localPoint_),
      worldPoint_(other.worldPoint_),
      response_(std::move(other.response_)),
      totalDelay_(std::move(other.totalDelay_)),
      initialPhase_(std::move(other.initialPhase_)) {}

Arrival& Arrival::operator=(Arrival&& other) noexcept {
  if (this != &other) {
    id_ = other.id_;
    localPoint_ = other.localPoint_;
    worldPoint_ = other.worldPoint_;
    response_ = std::move(other.response_);
    totalDelay_ = std::move(other.totalDelay_);
    initialPhase_ = std::move(other.initialPhase_);
  }
  return *this;
}

Arrival::~Arrival() = default;

void Arrival::initArrival() {
  // The conversion comes first because calcMinPhaseDelay and times() read the response in its
  // magnitude and delay forms.
  CepstralBasis::convert(response_, CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay);
  const MemoryBlock<double> minimumPhase = CepstralBasis::calcMinPhaseDelay(response_);
  totalDelay_ = response_.times();
  // When the minimum-phase block has another length, the total delay stays the plain delays.
  if (minimumPhase.size() == totalDelay_.size()) {
    for (uint64_t k = 0; k < totalDelay_.size(); ++k) totalDelay_[k] += minimumPhase[k];
  }
  initialPhase_ = CepstralBasis::calcInitialPhase(totalDelay_, ThirdOctave);
}

}  // namespace vornsys::acoustics

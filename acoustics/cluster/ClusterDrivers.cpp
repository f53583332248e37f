/*
 * Reads the unmuted drivers of a cluster once: each one's world-to-driver transform, directivity,
 * gain and per-beam EQ. At each point a driver's directivity is delayed by flight time plus any
 * positive cluster delay. It is then scaled by gain over distance and by air absorption, and
 * combined with each beam's EQ and the multi-beam cap. addArrivals produces these as CepstralBasis
 * arrivals and addBands as band rows, where air loss may take the vectorised path.
 */
#include "acoustics/cluster/ClusterDrivers.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/data/LoudspeakerImpl.h"
#include "acoustics/data/Transducer.h"
#include "acoustics/math/Decibel.h"
#include "acoustics/math/Environment.h"
#include "acoustics/math/Polar.h"
#include "acoustics/math/Time.h"

namespace vornsys::acoustics {

namespace {
constexpr double kMinDistance = 0.01;  // the level of a receiver never exceeds that at 1 cm
constexpr int kBands = ArrivalBands::kBands;

// The air's loss factor per band over a distance, 10^(loss[k] distance / 20).
void airFactorsPlain(const double* loss, double distance, double* factor) {
  for (int k = 0; k < kBands; ++k) factor[k] = std::pow(10.0, loss[k] * distance / 20.0);
}

#if defined(__x86_64__)
// The same four bands at a time, to within a unit or two in the last place: 10^y as
// 2^n e^x with n the whole number nearest to y log2(10) and |x| <= ln(2) / 2, e^x from
// its Taylor series (the first term left out is below 2e-17), 2^n put into the exponent
// field. Factors below 2^-1020 (a loss of some 6000 dB) are 0.
__attribute__((target("avx2"))) void airFactorsAvx2(const double* loss, double distance, double* factor) {
  // Adding and then subtracting 1.5 * 2^52 rounds z under the default rounding mode, because
  // doubles of that size carry no fraction bits.
  const __m256d shift = _mm256_set1_pd(6755399441055744.0);  // 1.5 * 2^52: rounds to whole
  const __m256d d = _mm256_set1_pd(distance);
  static_assert(kBands % 4 == 0, "whole vectors of bands");
  for (int k = 0; k < kBands; k += 4) {
    const __m256d y = _mm256_div_pd(_mm256_mul_pd(_mm256_loadu_pd(loss + k), d), _mm256_set1_pd(20.0));
    const __m256d z = _mm256_mul_pd(y, _mm256_set1_pd(3.321928094887362));  // log2(10)
    const __m256d n = _mm256_sub_pd(_mm256_add_pd(z, shift), shift);
    // For example, y = -1 gives z of about -3.3219 and n = -3, so x is about -0.2231. Then e^x is
    // about 0.8, and 0.8 * 2^-3 = 0.1 = 10^-1.
    const __m256d x = _mm256_mul_pd(_mm256_sub_pd(z, n), _mm256_set1_pd(0.6931471805599453));
    __m256d e = _mm256_set1_pd(1.0 / 6227020800.0);  // 1 / 13!
    const double inverseFactorials[] = {
        1.0 / 479001600, 1.0 / 39916800, 1.0 / 3628800, 1.0 / 362880, 1.0 / 40320, 1.0 / 5040, 1.0 / 720,
        1.0 / 120,       1.0 / 24,       1.0 / 6,       0.5,          1.0,         1.0};
    // This is Horner's rule: the series is evaluated from the 1/13! term inward and ends with the
    // constant 1.
    for (const double c : inverseFactorials) e = _mm256_add_pd(_mm256_set1_pd(c), _mm256_mul_pd(x, e));
    const __m256d tiny = _mm256_cmp_pd(z, _mm256_set1_pd(-1020.0), _CMP_LT_OQ);
    // In the tiny lanes n is replaced by 0 before it goes into the exponent field, where such a
    // value would not fit. Those lanes are zeroed on the store.
    const __m256d safeN = _mm256_blendv_pd(n, _mm256_setzero_pd(), tiny);
    // n is converted to int32 and then to int64, biased by 1023 and shifted into bits 52 to 62,
    // which forms the double 2^n.
    const __m256i exponent = _mm256_slli_epi64(
        _mm256_add_epi64(_mm256_cvtepi32_epi64(_mm256_cvtpd_epi32(safeN)), _mm256_set1_epi64x(1023)), 52);
    const __m256d value = _mm256_mul_pd(e, _mm256_castsi256_pd(exponent));
    _mm256_storeu_pd(factor + k, _mm256_blendv_pd(value, _mm256_setzero_pd(), tiny));
  }
}
#endif

void airFactors(const double* loss, double distance, double* factor) {
#if defined(__x86_64__)
  // The CPU check runs once, and later calls reuse its result.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    airFactorsAvx2(loss, distance, factor);
    return;
  }
#endif
  airFactorsPlain(loss, distance, factor);
}

}  // namespace

ClusterDrivers::ClusterDrivers(const LoudspeakerClusterImpl& cluster) {
  Environment& environment = Environment::instance();
  speedOfSoundInv_ = environment.getSpeedOfSoundInv();
  airLoss_ = environment.getAirLossCoefficients(ThirdOctave);

  double clusterGain = 1.0;
  std::size_t beams = 0;
  {
    // The gain, delay, beam count and cap are read together under the cluster's lock, so they come
    // from one state.
    std::lock_guard<std::recursive_timed_mutex> lock(cluster.getClusterLock());
    clusterGain = cluster.getGain(Decibel::UnitMagnitude);
    delaySeconds_ = cluster.getDelay(Time::Seconds);
    beams = cluster.getNumBeams();
    cap_ = cluster.getMultiBeamCap();
  }
  // The inverses are composed from the ones each placement keeps with its transform,
  // so no matrix is inverted here and a driver's transform chain can't fail.
  const math::Matrix4x4T<double> clusterInv = cluster.getTransformInv();
  for (const auto& module : cluster.getModules()) {
    if (module->isMuted()) continue;
    const math::Matrix4x4T<double> moduleInv = module->getTransformInv();
    const auto moduleIndex = static_cast<std::uint64_t>(module->getIndex());
    for (const auto& transducer : module->getDescendants<Transducer>()) {
      addDriver(cluster, clusterInv, moduleInv, moduleIndex, transducer, clusterGain, beams);
    }
  }
}

void ClusterDrivers::addDriver(const LoudspeakerClusterImpl& cluster, const math::Matrix4x4T<double>& clusterInv,
                               const math::Matrix4x4T<double>& moduleInv, std::uint64_t moduleIndex,
                               const std::shared_ptr<Transducer>& transducer, double clusterGain, std::size_t beams) {
  auto polar = transducer->getPolar().lock();
  if (!polar) return;  // no directivity data: the driver contributes nothing
  Driver driver;
  driver.worldToDriver = transducer->getTransformInv() * moduleInv * clusterInv;
  driver.polar = std::move(polar);
  driver.gain = transducer->getGain() * clusterGain;
  const auto transducerIndex = static_cast<std::uint64_t>(transducer->getIndex());
  for (std::size_t b = 0; b < beams; ++b) {
    // Each beam starts from a neutral EQ (magnitude 1, delay 0), which the cluster then modifies
    // for this module and transducer.
    CepstralBasis eq(CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay, 1.0, 0.0);
    cluster.applyBeamEQ(eq, b, moduleIndex, transducerIndex);
    CepstralBasis applied(eq);
    CepstralBasis::convert(applied, CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay);
    // The converted copy is used only if it holds exactly one value per band. Otherwise the beam
    // stores factor 1 and delay 0, so every beam adds kBands entries and addBands can find beam b
    // at b * kBands.
    const bool complete = applied.isComplete() && applied.values().size() == kBands;
    for (int k = 0; k < kBands; ++k) {
      driver.beamMagnitude.push_back(complete ? applied.values()[k] : 1.0);
      driver.beamDelay.push_back(complete ? applied.times()[k] : 0.0);
    }
    driver.beamEQ.push_back(std::move(eq));
  }
  drivers_.push_back(std::move(driver));
}

bool ClusterDrivers::driverResponse(const Driver& driver, const math::Vector3T<double>& local,
                                    CepstralBasis& r) const {
  r = driver.polar->getDirectivity(local);
  // A directivity with no values, or with values and times of different lengths, makes the caller
  // skip this driver at this point.
  if (r.values().empty() || r.times().empty() || r.values().size() != r.times().size()) {
    return false;
  }
  if (r.gain() != CepstralBasis::GainMagnitude || r.time() != CepstralBasis::TimeDelay) {
    CepstralBasis::convert(r, CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay);
  }
  const std::uint64_t bands = r.values().size();
  double* values = r.values().data();
  double* delays = r.times().data();
  double distance = local.Length();  // 0 when the receiver sits on the driver
  const double flight = distance * speedOfSoundInv_;
  // Only a positive cluster delay is added. For example, 3.43 m at 343 m/s is 0.01 s of flight,
  // and a cluster delay of 0.005 s makes 0.015 s on every band.
  const double delay = flight + (delaySeconds_ > 0.0 ? delaySeconds_ : 0.0);
  if (delay != 0.0) {
    for (std::uint64_t k = 0; k < bands; ++k) delays[k] += delay;
  }
  // The delay above uses the true distance; only the level is limited. A receiver sitting on the
  // driver therefore gets gain / 0.01, which is 100 times the gain.
  distance = std::max(distance, kMinDistance);
  // A gain factor of 0 silences the driver; only a factor of exactly 1 is skipped.
  const double scale = driver.gain / distance;
  // Air absorption is applied only when there is one coefficient per band. Without it, a driver at
  // 2 m has its level scaled by gain * 0.5.
  if (!airLoss_.empty() && airLoss_.size() == bands) {
    for (std::uint64_t k = 0; k < bands; ++k) {
      values[k] *= scale * std::pow(10.0, airLoss_[k] * distance / 20.0);
    }
  } else {
    for (std::uint64_t k = 0; k < bands; ++k) values[k] *= scale;
  }
  return true;
}

void ClusterDrivers::addArrivals(const math::Vector3T<double>& point, std::vector<Arrival>& out) const {
  CepstralBasis response(CepstralBasis::GainMagnitude, CepstralBasis::TimeDelay);
  for (const Driver& driver : drivers_) {
    const math::Vector3T<double> local = driver.worldToDriver.TransformPoint(point);
    if (!driverResponse(driver, local, response)) continue;
    // A driver without beam EQ gives one arrival. Otherwise it gives one arrival per beam, each
    // combined with that beam's EQ and scaled by the cap.
    if (driver.beamEQ.empty()) {
      out.emplace_back(local, point, response);
      continue;
    }
    for (const CepstralBasis& eq : driver.beamEQ) {
      CepstralBasis beamResponse = response;
      CepstralBasis::math(beamResponse, CepstralBasis::OpCombine, eq);
      for (auto& value : beamResponse.values()) value *= cap_;
      out.emplace_back(local, point, std::move(beamResponse));
    }
  }
}

std::size_t ClusterDrivers::arrivalsPerPoint() const {
  std::size_t count = 0;
  // Drivers without beam EQ still count as one arrival. Drivers whose directivity fails at a point
  // give fewer, so this count is a maximum.
  for (const Driver& driver : drivers_) count += std::max<std::size_t>(1, driver.beamEQ.size());
  return count;
}

void ClusterDrivers::addBands(const math::Vector3T<double>& point, ArrivalBands& out) const {
  // Checked once for all drivers: air loss is used only with one coefficient per band.
  const bool airLoss = airLoss_.size() == static_cast<std::uint64_t>(kBands);
  for (const Driver& driver : drivers_) {
    const math::Vector3T<double> local = driver.worldToDriver.TransformPoint(point);
    double values[kBands];
    double delays[kBands];
    driver.polar->getDirectivity(local, values, delays);
    // As driverResponse does it, operation for operation.
    double distance = local.Length();
    const double flight = distance * speedOfSoundInv_;
    const double delay = flight + (delaySeconds_ > 0.0 ? delaySeconds_ : 0.0);
    if (delay != 0.0) {
      for (int k = 0; k < kBands; ++k) delays[k] += delay;
    }
    distance = std::max(distance, kMinDistance);
    const double scale = driver.gain / distance;
    if (airLoss) {
      double factor[kBands];
      // airFactors may take the AVX2 path, whose factors can differ from std::pow in the last
      // place or two.
      airFactors(airLoss_.data(), distance, factor);
      for (int k = 0; k < kBands; ++k) values[k] *= scale * factor[k];
    } else {
      for (int k = 0; k < kBands; ++k) values[k] *= scale;
    }
    if (driver.beamEQ.empty()) {
      // append returns the new row's index, and derive fills that row's total delay and initial
      // phase from the band magnitudes and delays.
      const int row = out.append(FrequencyMask::kAllBands);
      std::copy(values, values + kBands, out.magnitude(row));
      ArrivalBands::derive(values, delays, out.totalDelay(row), out.initialPhase(row));
      continue;
    }
    for (std::size_t b = 0; b < driver.beamEQ.size(); ++b) {
      // Beam b's EQ values start at b * kBands in the flattened vectors, as addDriver laid them
      // out.
      const double* eqMagnitude = driver.beamMagnitude.data() + b * kBands;
      const double* eqDelay = driver.beamDelay.data() + b * kBands;
      const int row = out.append(FrequencyMask::kAllBands);
      double* magnitude = out.magnitude(row);
      double beamDelays[kBands];
      for (int k = 0; k < kBands; ++k) {
        double v = values[k];
        v *= eqMagnitude[k];
        // The magnitude is the directivity times gain over distance, the air factor, the beam EQ
        // magnitude and the cap. The EQ delay is added on top of the flight and cluster delay.
        magnitude[k] = v * cap_;
        beamDelays[k] = delays[k] + 1.0 * eqDelay[k];
      }
      ArrivalBands::derive(magnitude, beamDelays, out.totalDelay(row), out.initialPhase(row));
    }
  }
}

}  // namespace vornsys::acoustics

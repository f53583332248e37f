#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "acoustics/engine/EngineFactory.h"
#include "acoustics/engine/FieldPoints.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "acoustics/engine/PropChangeCollection.h"
#include "acoustics/engine/PropsChangedListener.h"
#include "acoustics/math/DataSetList.h"
#include "acoustics/math/SpeedOfSoundFollower.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::acoustics {

class Clusters;
class EngineThread;
class LoudspeakerClusterImpl;
class Surfaces;
struct CalcRequest;
struct SetCalculation;

// The engine: surfaces, arrays and field-point sets, the calculation pipeline on the
// engine's worker pool, and the results with their listeners.
//
// The arrays it holds belong to the venue and outlive it when a new project replaces the
// engine, so nothing the engine owns stays reachable from them or from the process-wide
// environment once it is gone: its change record stops listening to every array, and it
// keeps its arrays' beams in step with the air only while they are its own.
class VornAcousticsImpl : public IVornAcoustics, public PropsChangedListener, public SpeedOfSoundFollower {
 public:
  enum DiagMode : unsigned { DiagFlat = 0, DiagStripeY = 1, DiagStripeX = 2 };

  static constexpr int kDefaultSettleStepMs = 300;
  // Points summed by one pool job at most: small jobs keep every pool thread busy to
  // the end of a set.
  static constexpr std::size_t kMaxChunkPoints = 16;

  // One step of the settle wait of automatic calculation, on the top job's pool thread;
  // it returns early when the flag is set. Normally a sleep of the step length; a test
  // gives one that it ends itself, so it decides which changes fall into which step
  // instead of racing the clock.
  using SettleStep = std::function<void(const std::atomic<bool>& cancel)>;

  // settleStepMs: the length of one settle step of automatic calculation.
  // poolThreads: the worker pool's size; -1 sizes it from the processor (benchmarks
  // choose it to measure how the calculation scales).
  explicit VornAcousticsImpl(int settleStepMs = kDefaultSettleStepMs, int poolThreads = -1);
  explicit VornAcousticsImpl(SettleStep settleStep, int poolThreads = -1);
  ~VornAcousticsImpl() override;
  VornAcousticsImpl(const VornAcousticsImpl&) = delete;
  VornAcousticsImpl& operator=(const VornAcousticsImpl&) = delete;

  // An engine whose last reference may go on one of its own pool threads (a listener
  // holding it inside a callback): the deletion then moves to a thread of its own, as
  // the destructor waits for the pool.
  static std::shared_ptr<VornAcousticsImpl> create(int settleStepMs = kDefaultSettleStepMs, int poolThreads = -1);
  static std::shared_ptr<VornAcousticsImpl> create(SettleStep settleStep, int poolThreads = -1);

  LibVersion GetLibVersion() const override;
  void StartEngine() override;
  void StopEngine() override;
  void AddSurface(std::weak_ptr<ISurface> surface) override;
  void RemoveSurface(std::weak_ptr<ISurface> surface) override;
  void AddCluster(std::shared_ptr<LoudspeakerCluster> cluster) override;
  void RemoveCluster(std::shared_ptr<LoudspeakerCluster> cluster) override;
  void AddFieldPoints(std::uint64_t id, std::shared_ptr<FieldPoints> points) override;
  void RemoveFieldPoints(std::uint64_t id) override;
  void SetAutocalc(bool on) override;
  bool GetAutocalc() const override;
  void Calculate(bool wait) override;
  std::shared_ptr<FieldPointsData> GetData(std::uint64_t id) const override;
  void AddListener(CalcListener* listener) override;
  void RemoveListener(CalcListener* listener) override;
  bool AnyJobsRunning() const override;
  std::uint64_t GetChangeVersion() const override;
  std::shared_ptr<IncomingChange> AnnounceChange() override;
  void CalculateAsked(std::uint64_t version) override;

  void onPropsChanged(PropChangeCollection& changes) override;
  void onSpeedOfSoundChanged() override;

  static std::shared_ptr<VornAcousticsImpl> GetEngine(EngineFactory::EngineId id);
  std::uint64_t AddJob(std::function<void()> job, std::function<void()> completion);
  void WaitForAll(int ms) const;
  void WaitForJob(std::uint64_t id, int ms) const;
  std::shared_ptr<FieldPointsData> makeDiagData(std::uint64_t id, DiagMode mode) const;

 private:
  // asked: a request made with Calculate, not one that follows a change; version: the
  // change version it was asked for (0 for none).
  void onCalcNeeded(PropChangeCollection& changes, bool wait, bool asked, std::uint64_t version);
  void waitForRequest(const CalcRequest& request, std::uint64_t topJobId) const;
  bool claimPreparation(CalcRequest& request, bool asked, std::uint64_t version);
  // The calculation of the generation has read the change version its inputs cover.
  void coverVersion(std::uint64_t generation, std::uint64_t covered);
  void endPreparation(std::uint64_t generation);
  void runTopJob(const std::shared_ptr<CalcRequest>& request, std::atomic<bool>& cancel);
  bool settle(const CalcRequest& request, std::atomic<bool>& cancel) const;
  std::vector<std::uint64_t> registeredSetIds() const;
  std::shared_ptr<SetCalculation> collectSource(const std::shared_ptr<CalcRequest>& request, std::uint64_t setId,
                                                const std::atomic<bool>& cancel) const;
  void queueChunks(const std::shared_ptr<SetCalculation>& set);
  void runChunk(SetCalculation& set, std::size_t first, std::size_t last, std::atomic<bool>& cancel) const;
  void completeChunk(SetCalculation& set);
  bool isPathFree(const math::Vec3& point, const math::Vec3& source) const;

  // Steps, results and cancellation, all taken under stepsLock_ so that a step can only
  // be opened or closed for the calculation that is current.
  bool openStep(std::uint64_t generation);
  void closeStep(std::uint64_t generation);
  // A current calculation that found nothing to compute has run to its end all the same.
  void endWithoutSteps(std::uint64_t generation);
  // A calculation asked for has run to its end: the listeners hear which requests it
  // answers and which change version its results cover. Called with the steps lock held.
  void answerAsked(std::uint64_t covered);
  void publish(std::uint64_t generation, std::uint64_t setId, std::shared_ptr<FieldPointsData> setData);
  bool isCurrent(std::uint64_t generation) const;
  // Discards queued jobs, tells running ones to stop and ends the open steps with
  // OnCalcEnd(true); waitForRunning also waits, without limit, for the running jobs.
  void cancelCalculation(bool waitForRunning);
  void reportError(const std::string& what);

  std::unique_ptr<EngineThread> engineThread_;
  std::unique_ptr<Surfaces> surfaces_;
  std::unique_ptr<Clusters> clusters_;
  DataSetList results_;
  PropChangeCollection changes_;
  std::atomic<bool> autocalc_{false};
  mutable std::recursive_timed_mutex registryLock_;
  std::unordered_map<std::uint64_t, FieldPoints> registry_;

  const SettleStep settleStep_;
  mutable std::recursive_timed_mutex stepsLock_;
  std::uint64_t generation_ = 0;
  // The generation of the request whose top job hasn't finished settling yet. It counts
  // only while that generation is current, so a cancelled request stops holding back new
  // ones at once, not only when its job object is finally deleted.
  std::optional<std::uint64_t> preparingGeneration_;
  // A calculation asked for with Calculate has yet to run to its end: set when one is
  // asked for, kept across the generations of the calculations started again after
  // changes, cleared when a current calculation ends uncancelled.
  bool askedPending_ = false;
  // The highest change version asked for so far; the end of a calculation asked for
  // answers it.
  std::uint64_t askedVersion_ = 0;
  // The change version the inputs of the current generation's calculation cover, read
  // by its top job just before it collects them.
  std::uint64_t coveredVersion_ = 0;
  std::unordered_set<CalcListener*> errorListeners_;
};

}  // namespace vornsys::acoustics

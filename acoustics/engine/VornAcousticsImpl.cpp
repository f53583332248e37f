#include "acoustics/engine/VornAcousticsImpl.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

#include "acoustics/cluster/ClusterDrivers.h"
#include "acoustics/cluster/Clusters.h"
#include "acoustics/cluster/LoudspeakerClusterImpl.h"
#include "acoustics/engine/CalcListener.h"
#include "acoustics/engine/CalcRequest.h"
#include "acoustics/engine/DeletionThreads.h"
#include "acoustics/engine/EngineThread.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/IncomingChange.h"
#include "acoustics/engine/SetCalculation.h"
#include "acoustics/engine/Surfaces.h"
#include "acoustics/math/CepstralBasis.h"
#include "acoustics/math/Environment.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/Utility/Math/Ray.h"

namespace vornsys::acoustics {

namespace {

// A settle step of the given length, slept in short slices so that a cancelled
// calculation doesn't hold its pool thread for a whole step.
VornAcousticsImpl::SettleStep sleepFor(int stepMs) {
  const int ms = std::max(1, stepMs);
  return [ms](const std::atomic<bool>& cancel) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cancel.load() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 10)));
    }
  };
}

const FieldPoints& emptyFieldPoints() {
  static const FieldPoints empty;
  return empty;
}

// One contributing cluster as a chunk sees it: where its direct sound comes from, and
// its drivers with everything that stays the same from point to point.
struct ChunkSource {
  math::Vec3 source;
  std::unique_ptr<ClusterDrivers> drivers;
};

// The clusters a set hears (all unmuted ones, or the one its filter names), with their
// drivers read once for a chunk; maxArrivals becomes the most arrivals a point can get.
std::vector<ChunkSource> chunkSources(const Clusters& clusters, std::uint64_t filter, std::size_t& maxArrivals) {
  std::vector<ChunkSource> sources;
  for (const auto& cluster : clusters.getClusters()) {
    if (!cluster || cluster->isMuted()) continue;
    if (filter != FieldPoints::kAllClusters && cluster->getUid() != filter) continue;
    ChunkSource source{cluster->getSourcePoint(), std::make_unique<ClusterDrivers>(*cluster)};
    maxArrivals += source.drivers->arrivalsPerPoint();
    sources.push_back(std::move(source));
  }
  return sources;
}

}  // namespace

VornAcousticsImpl::VornAcousticsImpl(int settleStepMs, int poolThreads)
    : VornAcousticsImpl(sleepFor(settleStepMs), poolThreads) {}

VornAcousticsImpl::VornAcousticsImpl(SettleStep settleStep, int poolThreads)
    : engineThread_(std::make_unique<EngineThread>(poolThreads)),
      surfaces_(std::make_unique<Surfaces>()),
      clusters_(std::make_unique<Clusters>()),
      settleStep_(std::move(settleStep)) {
  if (!engineThread_ || !surfaces_ || !clusters_) throw std::bad_alloc();
  changes_.addListener(this);
  changes_.addProp(&Environment::instance());
  Environment::instance().addSpeedFollower(this);
}

VornAcousticsImpl::~VornAcousticsImpl() {
  Environment::instance().removeSpeedFollower(this);
  changes_.removeListener(this);
  changes_.removeProp(&Environment::instance());
  cancelCalculation(true);
  engineThread_->waitForAll(250);
  engineThread_->stop();
  // A completion that ran just before the cancellation may still have handed in jobs;
  // with the thread paused they are dropped here, while the members their function
  // objects refer to still exist.
  while (engineThread_->getNumQueuedJobs() > 0 || engineThread_->anyJobsRunning()) {
    engineThread_->removeAllJobsNow(-1);
  }
  for (const auto& cluster : clusters_->getClusters()) changes_.removeProp(cluster.get());
  clusters_->clearAll();
  surfaces_->clearAll();
}

std::shared_ptr<VornAcousticsImpl> VornAcousticsImpl::create(int settleStepMs, int poolThreads) {
  return create(sleepFor(settleStepMs), poolThreads);
}

std::shared_ptr<VornAcousticsImpl> VornAcousticsImpl::create(SettleStep settleStep, int poolThreads) {
  return std::shared_ptr<VornAcousticsImpl>(new VornAcousticsImpl(std::move(settleStep), poolThreads),
                                            [](VornAcousticsImpl* engine) {
                                              // The destructor waits for the pool; on a pool thread it would wait for
                                              // itself. The thread it runs on instead is joined by the end of the
                                              // program at the latest, so it never outlives the statics the
                                              // destructor uses.
                                              if (juce::ThreadPoolJob::getCurrentThreadPoolJob() != nullptr) {
                                                DeletionThreads::instance().run([engine] { delete engine; });
                                              } else {
                                                delete engine;
                                              }
                                            });
}

LibVersion VornAcousticsImpl::GetLibVersion() const { return LibVersion{1, 0, 1, 0}; }

void VornAcousticsImpl::StartEngine() { engineThread_->start(); }

void VornAcousticsImpl::StopEngine() { engineThread_->stop(); }

void VornAcousticsImpl::AddSurface(std::weak_ptr<ISurface> surface) {
  surfaces_->addSurface(std::move(surface));
  changes_.onPropChange(PropChange::ChangeSurfaceAdded);
}

void VornAcousticsImpl::RemoveSurface(std::weak_ptr<ISurface> surface) {
  surfaces_->removeSurface(std::move(surface));
  changes_.onPropChange(PropChange::ChangeSurfaceRemoved);
}

void VornAcousticsImpl::AddCluster(std::shared_ptr<LoudspeakerCluster> cluster) {
  auto impl = std::dynamic_pointer_cast<LoudspeakerClusterImpl>(cluster);
  if (!impl) return;
  changes_.addProp(impl.get());
  clusters_->addCluster(impl);
  // Out of every engine, nobody kept its beams in step with the air.
  impl->followSpeedOfSound();
  changes_.onPropChange(PropChange::ChangeClusterAdded);
}

// On the thread that changed the air, before the change reaches the change record: the
// calculation it starts reads delays for the new speed.
void VornAcousticsImpl::onSpeedOfSoundChanged() {
  for (const auto& cluster : clusters_->getClusters()) cluster->followSpeedOfSound();
}

void VornAcousticsImpl::RemoveCluster(std::shared_ptr<LoudspeakerCluster> cluster) {
  auto impl = std::dynamic_pointer_cast<LoudspeakerClusterImpl>(cluster);
  if (!impl) return;
  clusters_->removeCluster(impl);
  changes_.onPropChange(PropChange::ChangeClusterRemoved);
  changes_.removeProp(impl.get());
  if (!clusters_->empty()) return;
  cancelCalculation(true);
  // Nothing makes a sound any more: a calculation asked for has nothing left to compute.
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  answerAsked(changes_.version().settled());
}

void VornAcousticsImpl::AddFieldPoints(std::uint64_t id, std::shared_ptr<FieldPoints> points) {
  if (!points) return;
  {
    std::lock_guard<std::recursive_timed_mutex> lock(registryLock_);
    const auto found = registry_.find(id);
    const FieldPoints& registered = found != registry_.end() ? found->second : emptyFieldPoints();
    if (*points == registered) return;
    // An empty set never replaces points: the registry keeps what it had.
    if (points->getNumPoints() > 0) registry_[id] = *points;
  }
  changes_.onPropChange(PropChange::ChangeFieldPoints);
}

void VornAcousticsImpl::RemoveFieldPoints(std::uint64_t id) {
  std::lock_guard<std::recursive_timed_mutex> lock(registryLock_);
  registry_.erase(id);
}

void VornAcousticsImpl::SetAutocalc(bool on) {
  autocalc_.store(on);
  if (!on) {
    {
      // A calculation asked for runs on to its end: it was asked for whatever automatic
      // calculation did meanwhile, and what it has computed so far would otherwise be
      // left on the maps half done. Decided under the steps lock, so a calculation that
      // ends just now is not mistaken for one still running.
      std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
      if (askedPending_) return;
    }
    // Only what automatic calculation started runs: it stops.
    cancelCalculation(true);
    return;
  }
  bool anySet = false;
  {
    std::lock_guard<std::recursive_timed_mutex> lock(registryLock_);
    anySet = !registry_.empty();
  }
  if (anySet && (!results_.hasData() || changes_.hasAnythingChanged())) onPropsChanged(changes_);
}

bool VornAcousticsImpl::GetAutocalc() const { return autocalc_.load(); }

void VornAcousticsImpl::Calculate(bool wait) { onCalcNeeded(changes_, wait, true, 0); }

void VornAcousticsImpl::CalculateAsked(std::uint64_t version) { onCalcNeeded(changes_, false, true, version); }

std::uint64_t VornAcousticsImpl::GetChangeVersion() const { return changes_.version().newest(); }

std::shared_ptr<IncomingChange> VornAcousticsImpl::AnnounceChange() { return changes_.version().announce(); }

std::shared_ptr<FieldPointsData> VornAcousticsImpl::GetData(std::uint64_t id) const { return results_.getData(id); }

void VornAcousticsImpl::AddListener(CalcListener* listener) {
  if (listener == nullptr) return;
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  results_.addCalcDataListener(listener);
  errorListeners_.insert(listener);
}

void VornAcousticsImpl::RemoveListener(CalcListener* listener) {
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  results_.removeCalcDataListener(listener);
  errorListeners_.erase(listener);
}

bool VornAcousticsImpl::AnyJobsRunning() const { return engineThread_->anyJobsRunning(); }

void VornAcousticsImpl::onPropsChanged(PropChangeCollection& changes) {
  if (!GetAutocalc()) {
    // Decided under the steps lock, so a calculation asked for just now is not taken for
    // one that has ended and cancelled.
    std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
    if (!askedPending_) {
      // Stopping the jobs without ending their steps would leave the calculation open
      // until some later request; the listener hears the cancellation now instead.
      cancelCalculation(false);
      return;
    }
  }
  // A calculation asked for and not yet ended would otherwise be lost to the change, and
  // the maps it was to bring would never come: it starts again with the change, once the
  // changes settle.
  onCalcNeeded(changes, false, false, 0);
}

std::shared_ptr<VornAcousticsImpl> VornAcousticsImpl::GetEngine(EngineFactory::EngineId id) {
  return std::dynamic_pointer_cast<VornAcousticsImpl>(EngineFactory::GetEngine(id));
}

std::uint64_t VornAcousticsImpl::AddJob(std::function<void()> job, std::function<void()> completion) {
  return engineThread_->addJob(std::move(job), std::move(completion));
}

void VornAcousticsImpl::WaitForAll(int ms) const { engineThread_->waitForAll(ms); }

void VornAcousticsImpl::WaitForJob(std::uint64_t id, int ms) const { engineThread_->waitForJobToFinish(id, ms); }

// ---- the request ----

void VornAcousticsImpl::onCalcNeeded(PropChangeCollection& changes, bool wait, bool asked, std::uint64_t version) {
  if (clusters_->empty()) {
    // Nothing makes a sound: a calculation asked for has nothing to compute, and ends now.
    if (asked) {
      std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
      askedPending_ = true;
      askedVersion_ = std::max(askedVersion_, version);
      answerAsked(changes.version().settled());
    }
    return;
  }
  StartEngine();
  auto request = std::make_shared<CalcRequest>();
  request->wait = wait;
  request->settle = GetAutocalc() || !asked;
  if (!claimPreparation(*request, asked, version)) return;
  // Taken outside the steps lock: a change being raised holds the collection's lock
  // while it reaches the engine.
  request->changeStamp = changes.getChangeStamp();
  const std::uint64_t topJob =
      engineThread_->addCancelableJob([this, request](std::atomic<bool>& cancel) { runTopJob(request, cancel); },
                                      nullptr, [this](const std::string& what) { reportError(what); });
  if (topJob == 0) {
    endPreparation(request->generation);
    return;
  }
  if (wait) waitForRequest(*request, topJob);
}

bool VornAcousticsImpl::claimPreparation(CalcRequest& request, bool asked, std::uint64_t version) {
  // Check and claim under one lock, so two requests can't both find no preparation.
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  // Also when it joins a calculation being prepared: that one computes what was asked,
  // as it collects the field points only once its preparation has ended. A calculation
  // past its preparation is cancelled below; so whichever calculation ends next, for the
  // generation current then, answers this request.
  if (asked) {
    askedPending_ = true;
    askedVersion_ = std::max(askedVersion_, version);
  }
  // A calculation being prepared takes this change into account in its settle wait.
  if (preparingGeneration_ == generation_) return false;
  cancelCalculation(false);
  request.generation = generation_;
  preparingGeneration_ = generation_;
  return true;
}

void VornAcousticsImpl::endPreparation(std::uint64_t generation) {
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  if (preparingGeneration_ == generation) preparingGeneration_.reset();
}

void VornAcousticsImpl::waitForRequest(const CalcRequest& request, std::uint64_t topJobId) const {
  engineThread_->waitForJobToFinish(topJobId, -1);
  std::uint64_t id = 0;
  for (std::size_t i = 0; request.jobIdAt(i, id); ++i) {
    if (id != 0) engineThread_->waitForJobToFinish(id, -1);
  }
}

// ---- the top job ----

void VornAcousticsImpl::runTopJob(const std::shared_ptr<CalcRequest>& request, std::atomic<bool>& cancel) {
  const bool settled = isCurrent(request->generation) && (!request->settle || settle(*request, cancel));
  // Ended on every path while the job still counts as running, so whoever waits for
  // the engine finds no preparation left. From here on a change must start a new
  // calculation: a change arriving between the reset below and the end of the job
  // would otherwise be lost.
  endPreparation(request->generation);
  if (!settled) return;
  // Read before the change marks are cleared and the inputs collected: every change up to
  // it is in what this calculation reads. A change that arrives meanwhile may be read as
  // well, and is then only not counted; one still on its way holds the version back.
  coverVersion(request->generation, changes_.version().settled());
  changes_.resetChanges();

  bool stepOpen = false;
  try {
    for (const std::uint64_t setId : registeredSetIds()) {
      auto set = collectSource(request, setId, cancel);
      if (!set) continue;
      // One step spans the queuing of all sets, so the listener sees one start and one
      // end for the whole calculation however fast single chunks finish.
      if (!stepOpen && !(stepOpen = openStep(request->generation))) return;
      queueChunks(set);
    }
  } catch (...) {
    // A calculation that failed has ended too: whoever asked for it is not left waiting.
    if (stepOpen) {
      closeStep(request->generation);
    } else {
      endWithoutSteps(request->generation);
    }
    throw;
  }
  if (stepOpen) {
    closeStep(request->generation);
  } else {
    endWithoutSteps(request->generation);
  }
}

bool VornAcousticsImpl::settle(const CalcRequest& request, std::atomic<bool>& cancel) const {
  std::uint64_t stamp = request.changeStamp;
  for (int round = 1;; ++round) {
    if (cancel.load()) return false;
    settleStep_(cancel);
    if (cancel.load()) return false;
    if (round > 99) return true;
    const std::uint64_t now = changes_.getChangeStamp();
    if (now == stamp) return true;
    stamp = now;
  }
}

std::vector<std::uint64_t> VornAcousticsImpl::registeredSetIds() const {
  std::lock_guard<std::recursive_timed_mutex> lock(registryLock_);
  std::vector<std::uint64_t> ids;
  ids.reserve(registry_.size());
  for (const auto& entry : registry_) ids.push_back(entry.first);
  return ids;
}

std::shared_ptr<SetCalculation> VornAcousticsImpl::collectSource(const std::shared_ptr<CalcRequest>& request,
                                                                 std::uint64_t setId,
                                                                 const std::atomic<bool>& cancel) const {
  if (cancel.load()) return nullptr;
  auto set = std::make_shared<SetCalculation>();
  set->setId = setId;
  set->request = request;
  std::lock_guard<std::recursive_timed_mutex> lock(registryLock_);
  const auto found = registry_.find(setId);
  if (found == registry_.end() || found->second.getNumPoints() == 0 || cancel.load()) {
    return nullptr;
  }
  std::lock_guard<std::recursive_timed_mutex> dataLock(set->setData->getDataLock());
  *set->setData = found->second;
  return set;
}

void VornAcousticsImpl::queueChunks(const std::shared_ptr<SetCalculation>& set) {
  const std::size_t n = set->setData->getNumPoints();
  if (n == 0) return;
  set->pointCount = n;
  // Sizing the data set before any chunk runs keeps the chunks to their own entries.
  const std::atomic<bool> never{false};
  set->dataSet->sumPointBands(n, 0, 0, never, 1, {});

  const std::size_t threads = static_cast<std::size_t>(std::max(1, engineThread_->getNumThreads()));
  const std::size_t chunk = std::clamp<std::size_t>(n / threads, 1, kMaxChunkPoints);
  const std::size_t count = (n + chunk - 1) / chunk;
  set->chunksLeft.store(static_cast<int>(count));
  const std::uint64_t generation = set->request->generation;
  for (std::size_t first = 0; first < n; first += chunk) {
    const std::size_t last = std::min(n, first + chunk);
    // The step opens before the job is queued, so a fast chunk can't close it first.
    if (!openStep(generation)) return;
    const std::uint64_t id = engineThread_->addCancelableJob(
        [this, set, first, last](std::atomic<bool>& cancel) { runChunk(*set, first, last, cancel); },
        [this, set] { completeChunk(*set); },
        [this, set](const std::string& what) {
          set->failed.store(true);
          reportError(what);
        });
    if (set->request->wait) set->request->addJobId(id);
  }
}

// ---- the chunks ----

void VornAcousticsImpl::runChunk(SetCalculation& set, std::size_t first, std::size_t last,
                                 std::atomic<bool>& cancel) const {
  if (cancel.load() || !isCurrent(set.request->generation)) return;
  std::vector<FieldPoint> points;
  set.setData->getPoints(first, last - first, points);
  std::size_t maxArrivals = 0;
  const std::vector<ChunkSource> sources = chunkSources(*clusters_, set.setData->getClusterFilter(), maxArrivals);
  if (cancel.load()) return;
  // Each point's arrivals are made into the thread's own rows and summed at once, so
  // nothing is held from one point to the next.
  const auto collect = [&](unsigned long index, ArrivalBands& rows) {
    const FieldPoint& p = points[index - first];
    const math::Vec3 point(p.x, p.y, p.z);
    for (const ChunkSource& s : sources) {
      if (isPathFree(point, s.source)) s.drivers->addBands(point, rows);
    }
    return static_cast<unsigned long long>(p.id);
  };
  set.dataSet->sumPointBands(set.pointCount, first, first + points.size(), cancel,
                             static_cast<unsigned long>(maxArrivals), collect);
}

bool VornAcousticsImpl::isPathFree(const math::Vec3& point, const math::Vec3& source) const {
  const math::Vec3 d = source - point;
  const double distance = d.Length();
  if (math::FuzzyIsZero(distance)) return true;
  return !surfaces_->rayHitsAny(math::Ray(point, d), distance);
}

void VornAcousticsImpl::completeChunk(SetCalculation& set) {
  const std::uint64_t generation = set.request->generation;
  if (!isCurrent(generation)) return;
  if (set.chunksLeft.fetch_sub(1) == 1 && !set.failed.load()) {
    set.setData->setDataSet(set.dataSet);
    publish(generation, set.setId, set.setData);
  }
  closeStep(generation);
}

// ---- steps, results, cancellation ----

bool VornAcousticsImpl::openStep(std::uint64_t generation) {
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  if (generation != generation_) return false;
  results_.onCalcStepStart();
  return true;
}

void VornAcousticsImpl::closeStep(std::uint64_t generation) {
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  if (generation == generation_ && results_.onCalcStepEnd()) answerAsked(coveredVersion_);
}

void VornAcousticsImpl::endWithoutSteps(std::uint64_t generation) {
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  if (generation == generation_) answerAsked(coveredVersion_);
}

void VornAcousticsImpl::coverVersion(std::uint64_t generation, std::uint64_t covered) {
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  if (generation == generation_) coveredVersion_ = covered;
}

void VornAcousticsImpl::answerAsked(std::uint64_t covered) {
  if (!askedPending_) return;
  askedPending_ = false;
  results_.onAskedCalcEnd(askedVersion_, covered);
}

void VornAcousticsImpl::publish(std::uint64_t generation, std::uint64_t setId,
                                std::shared_ptr<FieldPointsData> setData) {
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  if (generation == generation_) results_.addData(setId, std::move(setData));
}

bool VornAcousticsImpl::isCurrent(std::uint64_t generation) const {
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  return generation == generation_;
}

void VornAcousticsImpl::cancelCalculation(bool waitForRunning) {
  {
    std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
    ++generation_;
    engineThread_->cancelAllJobs();
    results_.onMaybeCancelSteps();
  }
  // Never waits under the steps lock: a finishing job's completion needs it.
  if (waitForRunning) engineThread_->removeAllJobsNow(-1);
}

void VornAcousticsImpl::reportError(const std::string& what) {
  std::lock_guard<std::recursive_timed_mutex> lock(stepsLock_);
  for (CalcListener* listener : errorListeners_) listener->OnCalcError(what);
}

// ---- diagnostic data ----

std::shared_ptr<FieldPointsData> VornAcousticsImpl::makeDiagData(std::uint64_t id, DiagMode mode) const {
  auto data = std::make_shared<FieldPointsData>();
  auto dataSet = std::make_shared<DataSetImpl>();
  {
    std::lock_guard<std::recursive_timed_mutex> lock(registryLock_);
    const auto found = registry_.find(id);
    if (found != registry_.end()) *data = found->second;
  }
  std::vector<FieldPoint> points;
  data->getPoints(0, data->getNumPoints(), points);
  SetCalculation::ArrivalLists lists;
  lists.reserve(points.size());
  for (const FieldPoint& p : points) {
    lists.emplace_back(p.id, std::vector<Arrival>());
    double level = 0.0;
    if (mode == DiagStripeY) {
      if (p.y < -3.0 || p.y > 3.0) continue;
      level = -p.x;
    } else if (mode == DiagStripeX) {
      if (p.x < 0.0 || p.x > 6.0) continue;
      level = -p.y;
    }
    const math::Vec3 at(p.x, p.y, p.z);
    lists.back().second.emplace_back(at, at, CepstralBasis(CepstralBasis::GainDecibel, level));
  }
  const std::atomic<bool> never{false};
  const unsigned long one = 1;
  dataSet->sumArrivalData(lists, 0, lists.size(), never, one);
  data->setDataSet(dataSet);
  return data;
}

}  // namespace vornsys::acoustics

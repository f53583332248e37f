#include "src/views/Adapters/SplAdapter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <sstream>

#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "acoustics/engine/IncomingChange.h"
#include "acoustics/math/DataSet.h"
#include "src/Utility/AllocatorTuning.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/Math/FuzzyEqual.h"
#include "src/data/EngineHost.h"
#include "src/data/Field/AudioEngineHandler.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/Field/FieldGenerator.h"
#include "src/data/LoudspeakerClusterNode.h"
#include "src/data/Node.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/TreeIterT.h"
#include "src/data/Venue.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Render/FieldEntity.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"

namespace vornsys {

namespace {

using field::FieldChunk;
using field::FieldMessage;
using ChunkLock = std::lock_guard<std::recursive_timed_mutex>;

constexpr int kTickMilliseconds = 50;
constexpr int kContinuationsPerTick = 100;
constexpr int kMessagesPerTick = 10;
constexpr double kLevelMargin = 6.0;
constexpr double kHighestFitTop = 132.0;
constexpr double kLowestFitBottom = 36.0;
constexpr double kLowestFrequency = 5.0;

void LogError(const QString& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }

Node::Ptr RootNode() {
  Venue* venue = ProjectDefinition::instance()->venue();
  return venue ? venue->rootNode() : nullptr;
}

// Whether the node hangs in the current venue: a change reported for a node removed
// meanwhile (a drag released after its surface was deleted) must not build a map.
bool InVenue(const std::shared_ptr<Node>& node) {
  // A removed node keeps its parent pointer, so the venue is asked, not the node.
  const Node::Ptr root = RootNode();
  return root && (root == node || root->FindDescendantById(node->GetId()) == node);
}

bool IsArray(const std::shared_ptr<Node>& node) {
  return std::dynamic_pointer_cast<LoudspeakerClusterNode>(node) != nullptr;
}

// An array that holds no acoustics cluster has no sound of its own to show.
bool IsArrayWithCluster(const std::shared_ptr<Node>& node) {
  auto array = std::dynamic_pointer_cast<LoudspeakerClusterNode>(node);
  return array && array->cluster();
}

bool IsKnownMode(int mode) {
  return mode == SplTypes::Octave || mode == SplTypes::ThirdOctave || mode == SplTypes::AllBands ||
         mode == SplTypes::VocalBands;
}

// Whether a result was computed for the chunk's current grid. Every tessellation hands
// out new point ids, so an equal first id settles it at once; otherwise the positions
// decide, since the engine keeps the set it holds (old ids and all) when it is handed
// points at the same places. Called with the chunk's lock held.
bool ComputedForGrid(const acoustics::FieldPointsData& result, const FieldChunk& chunk) {
  const std::size_t count = chunk.fieldPoints.getNumPoints();
  if (count != static_cast<std::size_t>(chunk.columns) * static_cast<std::size_t>(chunk.rows)) return false;
  if (result.getNumPoints() != count) return false;
  if (count == 0 || result.getPoint(0).id == chunk.fieldPoints.getPoint(0).id) return true;
  return static_cast<const acoustics::FieldPoints&>(result) == chunk.fieldPoints;
}

std::vector<math::Vec3> PositionsOf(const acoustics::FieldPointsData& result, std::size_t count) {
  std::vector<acoustics::FieldPoint> points;
  result.getPoints(0, count, points);
  std::vector<math::Vec3> positions;
  positions.reserve(points.size());
  for (const auto& p : points) positions.emplace_back(p.x, p.y, p.z);
  return positions;
}

std::string FormatPosition(const math::Vec3& p) {
  std::ostringstream text;
  text << "(" << p.x << "," << p.y << "," << p.z << ")";
  return text.str();
}

}  // namespace

const double SplAdapter::DEFAULT_LOW_SPL = 80.0;
const double SplAdapter::DEFAULT_HIGH_SPL = 110.0;
std::uint64_t SplAdapter::Pairing::eventIndex_ = 1;

// ---- Pairing ----------------------------------------------------------------------

std::uint64_t SplAdapter::Pairing::NextEvent() { return eventIndex_++; }

bool SplAdapter::Pairing::QuadChangedTestAndSet(const QuadPoints& points) {
  double moved = 0.0;
  for (std::size_t k = 0; k < points.corners.size(); ++k) {
    const math::Vec3 d = points.corners[k] - quadPoints.corners[k];
    const double squared = d.Dot(d);
    moved += squared < 25.0 * DBL_EPSILON ? 0.0 : std::sqrt(squared);
  }
  quadPoints = points;
  return !(moved < 25.0 * DBL_EPSILON);
}

void SplAdapter::Pairing::ClearEntity() {
  if (entity) entity->Clear();
  meshGrid = GridStamp{};
  shownLowest = 0.0;
  shownHighest = -1.0;
}

SplAdapter::GridStamp SplAdapter::GridStamp::Of(const FieldChunk& chunk) {
  const std::size_t count = chunk.fieldPoints.getNumPoints();
  return {count > 0 ? chunk.fieldPoints.getPoint(0).id : 0, count};
}

bool SplAdapter::GridCopy::Take(const FieldChunk& chunk, const acoustics::FieldPointsData& result, GridCopy& copy) {
  {
    ChunkLock lock(chunk.mutex);
    if (!ComputedForGrid(result, chunk)) return false;
    copy.stamp = GridStamp::Of(chunk);
    copy.columns = chunk.columns;
    copy.rows = chunk.rows;
    copy.triangles = chunk.triangles;
    copy.columnIndices.assign(chunk.columnIndices.begin(), chunk.columnIndices.end());
    copy.rowIndices.assign(chunk.rowIndices.begin(), chunk.rowIndices.end());
  }
  // The positions are the result's own: equal to the grid's, as just checked.
  copy.positions = PositionsOf(result, copy.stamp.count);
  return true;
}

// ---- construction -----------------------------------------------------------------

SplAdapter::SplAdapter(SplPropertiesControl* panel, QObject* parent)
    : AdapterBase(parent), fieldMessenger_(fieldManager_.uiMessenger()), splPropertiesControl_(panel) {
  colorAdapter_.SetSplRange(DEFAULT_LOW_SPL, DEFAULT_HIGH_SPL);
  colorAdapter_.SetMode(3);
  taskQueue_.Start();
  connect(&messageTimer_, &QTimer::timeout, this, &SplAdapter::ProcessFieldMessages);
  if (!messageTimer_.isActive()) messageTimer_.start(kTickMilliseconds);
  FillUIPanel();
}

SplAdapter::~SplAdapter() {
  taskQueue_.Stop();
  messageTimer_.stop();
  splPropertiesControl_ = nullptr;
  Clean(true);
  // The engine handler must not outlive its hold on this adapter's exchange: the main
  // window detaches it first at shut-down, and any other owner that forgot is covered.
  if (auto handler = engineHandler_.lock()) {
    if (handler->IsAttachedTo(fieldManager_.audioMessenger())) handler->StopAndDetach();
  }
}

void SplAdapter::setEngineHandler(std::weak_ptr<field::AudioEngineHandler> handler) {
  engineHandler_ = std::move(handler);
}

std::shared_ptr<acoustics::IVornAcoustics> SplAdapter::Engine() {
  // The engine of the project's venue, which is replaced with every new project.
  Venue* venue = ProjectDefinition::instance()->venue();
  const auto host = venue ? venue->engineHost() : nullptr;
  return host ? host->engine() : nullptr;
}

// ---- messenger --------------------------------------------------------------------

std::shared_ptr<FieldMessage> SplAdapter::GetFieldMessage() { return fieldMessenger_->GetFieldMessage(); }

void SplAdapter::PostFieldMessage(int kind, const FieldMessage::Chunks& chunks) {
  fieldMessenger_->PostFieldMessage(kind, chunks);
}

void SplAdapter::PostFieldMessage(int kind, const FieldMessage::Chunks& chunks,
                                  std::shared_ptr<acoustics::IncomingChange> change) {
  fieldMessenger_->PostFieldMessage(kind, chunks, std::move(change));
}

void SplAdapter::PostFieldMessage(int kind, const FieldMessage::Nodes& nodes) {
  fieldMessenger_->PostFieldMessage(kind, nodes);
}

void SplAdapter::PostFieldMessage(int kind) { fieldMessenger_->PostFieldMessage(kind); }

void SplAdapter::PostFieldMessage(int kind, std::uint64_t version, std::uint64_t covered,
                                  std::weak_ptr<acoustics::IVornAcoustics> engine) {
  fieldMessenger_->PostFieldMessage(kind, version, covered, std::move(engine));
}

std::shared_ptr<FieldMessage> SplAdapter::GetOwnership(const FieldMessage::Chunks& chunks) {
  return fieldMessenger_->GetOwnership(chunks);
}

// ---- pairings ---------------------------------------------------------------------

SplAdapter::Pairing* SplAdapter::LookupByNode(const std::shared_ptr<Node>& node) {
  if (!node) return nullptr;
  for (Pairing& pairing : pairings_) {
    if (pairing.node == node) return &pairing;
  }
  return nullptr;
}

SplAdapter::Pairing* SplAdapter::LookupByChunk(const std::shared_ptr<FieldChunk>& chunk) {
  if (!chunk) return nullptr;
  for (Pairing& pairing : pairings_) {
    if (pairing.chunk == chunk) return &pairing;
  }
  return nullptr;
}

SplAdapter::Pairing* SplAdapter::LookupPairing(const std::shared_ptr<Node>& node,
                                               const std::shared_ptr<FieldChunk>& chunk,
                                               const std::shared_ptr<view::FieldEntity>& entity) {
  for (Pairing& pairing : pairings_) {
    if ((node && pairing.node == node) || (chunk && pairing.chunk == chunk) || (entity && pairing.entity == entity)) {
      return &pairing;
    }
  }
  return nullptr;
}

SplAdapter::Pairing* SplAdapter::UpdatePairing(SplType type, const std::shared_ptr<Node>& node,
                                               const std::shared_ptr<FieldChunk>& chunk,
                                               const std::shared_ptr<view::FieldEntity>& entity) {
  if (Pairing* existing = LookupPairing(node, chunk, entity)) return existing;
  Pairing pairing;
  pairing.type = type;
  pairing.node = node;
  pairing.chunk = chunk;
  pairing.entity = entity;
  pairings_.push_back(std::move(pairing));
  return &pairings_.back();
}

void SplAdapter::RemovePairing(const std::shared_ptr<Node>& node, const std::shared_ptr<FieldChunk>& chunk,
                               const std::shared_ptr<view::FieldEntity>& entity) {
  const auto matches = [&](const Pairing& p) {
    return (node && p.node == node) || (chunk && p.chunk == chunk) || (entity && p.entity == entity) ||
           (p.node == node && p.chunk == chunk && p.entity == entity);
  };
  for (auto it = std::find_if(pairings_.begin(), pairings_.end(), matches); it != pairings_.end();
       it = std::find_if(pairings_.begin(), pairings_.end(), matches)) {
    pairings_.erase(it);
  }
}

int SplAdapter::SpeakerCount() const {
  return static_cast<int>(
      std::count_if(pairings_.begin(), pairings_.end(), [](const Pairing& p) { return IsArray(p.node); }));
}

std::shared_ptr<view::FieldEntity> SplAdapter::MakeFieldEntity(const std::shared_ptr<Node>& node,
                                                               const std::shared_ptr<FieldChunk>& chunk) {
  const QString name = QString("FieldEntity for %1").arg(node ? QString::fromStdString(node->name()) : "null");
  auto entity = std::make_shared<view::FieldEntity>(name.toStdString());
  entity->setVisible(false);
  const int destination = chunk ? chunk->destination : FieldChunk::None;
  if (destination == FieldChunk::PlanView || destination == FieldChunk::AllViews) {
    emit EntityUpdate(false, true, entity);
  }
  if (destination == FieldChunk::SideView || destination == FieldChunk::AllViews) {
    emit EntityUpdate(true, true, entity);
  }
  return entity;
}

SplAdapter::Pairing* SplAdapter::MakeSpeakerPairing(const std::shared_ptr<Node>& node) {
  auto chunk = std::make_shared<FieldChunk>(FieldChunk::SideView);
  auto entity = MakeFieldEntity(node, chunk);
  if (!entity) {
    LogError("Chunk or field entity not allocated in process speaker");
    return nullptr;
  }
  return UpdatePairing(LoudspeakerPlane, node, chunk, entity);
}

void SplAdapter::RemovePairingFromSystem(Pairing* pairing, bool post) {
  if (!pairing) return;
  // The pairing goes below; keep what it names.
  const int type = pairing->type;
  const auto node = pairing->node;
  const auto chunk = pairing->chunk;
  const auto entity = pairing->entity;
  if (entity) {
    emit EntityUpdate(true, false, entity);
    emit EntityUpdate(false, false, entity);
  }
  if (post) {
    if (chunk) PostFieldMessage(FieldMessage::RemoveChunks, FieldMessage::Chunks{chunk});
    if (type == LoudspeakerPlane && node) PostFieldMessage(FieldMessage::SpeakerRemoved, FieldMessage::Nodes{node});
  }
  RemovePairing(node, chunk, entity);
  if (SpeakerCount() == 0) HandleEntityVisibilities(nullptr);
}

// ---- scene changes ----------------------------------------------------------------

void SplAdapter::VenueChanged(VenueChangeType change, const std::shared_ptr<Node>& node) {
  if (change == Cleared) {
    // The project closes: a calculation asked for in it goes with it, and so do its
    // requests still queued.
    askedRequest_ = 0;
    Clean(false);
    return;
  }
  if (change != Added && change != Changed && change != Removed) return;
  if (!node) return;
  if (change != Removed && !InVenue(node)) return;
  const NodeAction action = change == Added ? Add : change == Changed ? Update : Remove;
  // Nothing is asked for again here: what the edit changes for the engine advances its
  // change version, at once or, for the grids it moves, when they are queued; a
  // calculation held ends only once its results cover that version.
  if (IsArray(node)) {
    ProcessSpeaker(action, node, true);
  } else if (std::dynamic_pointer_cast<QuadNode>(node)) {
    ProcessSurface(action, node, true);
  }
}

void SplAdapter::ProcessSurface(NodeAction action, const std::shared_ptr<Node>& node, bool post) {
  if (action == Remove) {
    RemovePairingFromSystem(LookupByNode(node), post);
    return;
  }
  if (action != Add && action != Update) return;
  auto surface = std::dynamic_pointer_cast<QuadNode>(node);
  if (!surface) {
    HandleEntityVisibilities(nullptr);
    return;
  }
  Pairing* pairing = LookupByNode(node);
  NodeAction tesselation = Update;
  if (pairing) {
    pairing->nodeChangedEvent = Pairing::NextEvent();
  } else {
    auto chunk = std::make_shared<FieldChunk>(FieldChunk::PlanView);
    auto entity = MakeFieldEntity(node, chunk);
    if (!entity) {
      LogError("Chunk or field entity not allocated in process surface");
      return;
    }
    pairing = UpdatePairing(Surface, node, chunk, entity);
    if (!pairing) {
      LogError("UpdatePairing not allocated in process surface");
      return;
    }
    tesselation = Add;
  }
  // The map lies at the listeners' ears; whether the height is switched on for the
  // surface's own display plays no part here.
  const math::Vec3 ear(0.0, 0.0, surface->listenerHeight());
  const auto corners = surface->points();
  EnqueueTesselation(pairing, Settings()->splResolution(), surface->transform(), tesselation, post, corners[0] + ear,
                     corners[1] + ear, corners[2] + ear, corners[3] + ear);
  if (EditsReachThePlanes()) TesselateAllSpeakers();
  HandleEntityVisibilities(nullptr);
}

void SplAdapter::EnsureSideSplPlaneAdded() {
  if (sideSplPlaneChunk_) {
    // Its corners follow the extent of the scene. A new grid would take away the result
    // its map shows: the map would keep its colours through a range change, and a range
    // fitted without it would recolour every other map.
    if (EditsReachThePlanes()) TesselateSpeakerIfQuadChanged(LookupByChunk(sideSplPlaneChunk_), Update, true);
    return;
  }
  Pairing* plane = MakeSpeakerPairing(nullptr);
  if (!plane) {
    LogError("Cannot obtain median plane spl pairing");
    return;
  }
  sideSplPlaneChunk_ = plane->chunk;
  TesselateSpeakerIfQuadChanged(plane, Add, true);
}

bool SplAdapter::EditsReachThePlanes() const { return autoCalculate_ || calculationAsked(); }

void SplAdapter::ProcessSpeaker(NodeAction action, const std::shared_ptr<Node>& node, bool post) {
  if (action == Remove) {
    RemovePairingFromSystem(LookupByNode(node), post);
    if (SpeakerCount() > 0) return;
    // The last array is gone: no shared plane, and no surface map without a source.
    RemovePairingFromSystem(LookupByChunk(sideSplPlaneChunk_), true);
    sideSplPlaneChunk_.reset();
    for (Pairing& pairing : pairings_) pairing.ClearEntity();
    return;
  }
  if (action != Add && action != Update) return;
  EnsureSideSplPlaneAdded();
  if (!IsArrayWithCluster(node)) return;

  Pairing* pairing = LookupByNode(node);
  const bool added = pairing == nullptr;
  if (added) {
    pairing = MakeSpeakerPairing(node);
    if (!pairing) {
      LogError("UpdatePairing not allocated in process speaker");
      return;
    }
  }
  if (post) {
    PostFieldMessage(added ? FieldMessage::SpeakerAdded : FieldMessage::SpeakerChanged, FieldMessage::Nodes{node});
  }
  if (!added) {
    pairing->nodeChangedEvent = Pairing::NextEvent();
    if (EditsReachThePlanes()) TesselateSpeakerIfQuadChanged(pairing, Update, post);
    return;
  }
  TesselateSpeakerIfQuadChanged(pairing, Add, post);
  if (SpeakerCount() == 1) HandleEntityVisibilities(nullptr);
}

void SplAdapter::SpeakerYawChanged(const std::shared_ptr<Node>& node) {
  Pairing* pairing = LookupByNode(node);
  if (!pairing || !pairing->entity) return;
  pairing->ClearEntity();
  ProcessSpeaker(Update, node, true);
}

void SplAdapter::ChangeSpeakerSelection(const std::shared_ptr<Node>& node) {
  const bool anotherPlane = node != selectedSpeaker_;
  selectedSpeaker_ = node;
  HandleEntityVisibilities(nullptr);
  // Another side plane is on show now. An automatic range fitted only after calculations
  // would keep the range of whichever plane the last one found shown, so the same maps
  // would be coloured differently after an edit than after loading the project.
  if (anotherPlane && GetAutoAdjustSplRange()) RunAutomaticRangeFitBehindQueuedWork();
}

void SplAdapter::ReloadSplFromVenue(bool keepSelection) {
  const std::shared_ptr<Node> selected = selectedSpeaker_;
  Clean(false);
  const Node::Ptr root = RootNode();
  if (!root) {
    LogError("Missing root node in update SPL maps");
    return;
  }
  for (TreeIterT<Node::Ptr> it(root); it.current; ++it) {
    if (std::dynamic_pointer_cast<QuadNode>(it.current)) ProcessSurface(Add, it.current, true);
  }
  for (TreeIterT<Node::Ptr> it(root); it.current; ++it) {
    if (IsArray(it.current)) ProcessSpeaker(Add, it.current, true);
  }
  if (keepSelection) {
    selectedSpeaker_ = selected;
    // The restored selection decides which side plane shows.
    HandleEntityVisibilities(nullptr);
  }
  emit RebuildAll();
}

void SplAdapter::Clean(bool quiet) {
  if (!RootNode()) {
    LogError("Missing root node in clean SPL maps");
    return;
  }
  while (!pairings_.empty()) {
    const std::size_t before = pairings_.size();
    Pairing& last = pairings_.back();
    if (last.type == LoudspeakerPlane && last.node) {
      ProcessSpeaker(Remove, last.node, true);
    } else if (last.type == Surface && last.node) {
      ProcessSurface(Remove, last.node, true);
    } else {
      RemovePairingFromSystem(&last, true);
    }
    // A pairing the node lookups cannot reach still has to go.
    if (pairings_.size() == before) RemovePairingFromSystem(&pairings_.back(), true);
  }
  selectedSpeaker_.reset();
  sideSplPlaneChunk_.reset();
  if (!quiet && splPropertiesControl_) {
    splPropertiesControl_->frequencyText_ = QString();
    FillUIPanel();
  }
}

// ---- tessellation -----------------------------------------------------------------

void SplAdapter::EnqueueTesselation(Pairing* pairing, double resolution, const math::Mat4& transform,
                                    NodeAction action, bool post, const math::Vec3& c1, const math::Vec3& c2,
                                    const math::Vec3& c3, const math::Vec3& c4) {
  if (!pairing || !pairing->chunk) return;
  const std::shared_ptr<FieldChunk> chunk = pairing->chunk;
  ++pairing->pendingTesselations;
  if (chunk->destination == FieldChunk::SideView) {
    // An array's own plane sums that array alone; the shared plane keeps every array.
    auto array = std::dynamic_pointer_cast<LoudspeakerClusterNode>(pairing->node);
    if (array && array->cluster()) {
      ChunkLock lock(chunk->mutex);
      chunk->clusterFilter = array->cluster()->getUid();
    }
  }
  // A task that fails runs no continuation of the queue's own; so the task catches its
  // failure and its continuation gives back what was held for it, or the map would wait
  // for this grid for good.
  auto failure = std::make_shared<std::string>();
  // The new grid is a change to the engine's inputs from now on, though it reaches the
  // engine only once built and posted: announced now, a calculation that reads its inputs
  // before then does not count it as covered. The continuation carries it to the engine
  // side, or lets go of it where the grid never goes there.
  std::shared_ptr<acoustics::IncomingChange> change;
  if (post) {
    if (auto engine = Engine()) change = engine->AnnounceChange();
  }
  const Tesselator tesselate = tesselator_ ? tesselator_ : Tesselator(field::FieldGenerator::TesselateQuad);
  taskQueue_.EnqueueTask(
      [chunk, resolution, transform, c1, c2, c3, c4, failure, tesselate] {
        try {
          tesselate(chunk, resolution, transform.TransformPoint(c1), transform.TransformPoint(c2),
                    transform.TransformPoint(c3), transform.TransformPoint(c4));
        } catch (std::exception const& error) {
          *failure = error.what();
        } catch (...) {
          *failure = "unknown failure";
        }
        if (!failure->empty()) {
          // The grid it holds, and any result for it, lie where the surface or plane no
          // longer is: the chunk is left without one until a grid is built.
          chunk->Clear();
          return;
        }
        ChunkLock lock(chunk->mutex);
        chunk->transform = math::Mat4();
      },
      [this, chunk, action, post, failure, change]() mutable {
        // A chunk whose pairing went while it was tessellated stays away from the
        // engine: its removal has been posted already, and announcing it now would bring
        // its points back for good.
        Pairing* owner = LookupByChunk(chunk);
        if (!owner) return;
        if (owner->pendingTesselations > 0) --owner->pendingTesselations;
        if (!failure->empty()) {
          LogError(QStringLiteral("Could not build the SPL grid of %1: %2")
                       .arg(QString::fromStdString(owner->node ? owner->node->name() : std::string("the side plane")))
                       .arg(QString::fromStdString(*failure)));
          // Forgotten, so that the next look at the plane builds it again.
          owner->quadPoints = QuadPoints{};
          // No map until a grid is built; the engine side, told of the empty chunk,
          // takes the old place's points out instead of computing them again.
          owner->ClearEntity();
          if (post && owner->announced) {
            PostFieldMessage(FieldMessage::ChunksUpdated, FieldMessage::Chunks{chunk}, std::move(change));
          }
          return;
        }
        if (!post) return;
        // A chunk whose first grid failed was never announced, and the engine handler
        // would drop every result for it: the first grid built announces it.
        const bool announce = action == Add || !owner->announced;
        PostFieldMessage(announce ? FieldMessage::AddChunks : FieldMessage::ChunksUpdated,
                         FieldMessage::Chunks{chunk}, std::move(change));
        owner->announced = true;
      });
}

void SplAdapter::TesselateSpeakerIfQuadChanged(Pairing* pairing, NodeAction action, bool post) {
  if (!pairing) {
    LogError("TesselateSpeaker called on nullptr");
    return;
  }
  if (!medialPlaneProvider_) return;
  const QuadPoints plane = medialPlaneProvider_(std::dynamic_pointer_cast<LoudspeakerClusterNode>(pairing->node));
  if (!pairing->QuadChangedTestAndSet(plane)) return;
  const auto& c = plane.corners;
  EnqueueTesselation(pairing, Settings()->splResolution(), math::Mat4(), action, post, c[0], c[1], c[2], c[3]);
}

void SplAdapter::FollowVenueExtent() {
  for (Pairing& pairing : pairings_) {
    const bool plane = IsArray(pairing.node) || (pairing.chunk && pairing.chunk == sideSplPlaneChunk_);
    // A plane whose grid could not be built is tried again at the next edit or request,
    // not on every tick.
    if (!plane || pairing.quadPoints.corners == QuadPoints{}.corners) continue;
    TesselateSpeakerIfQuadChanged(&pairing, Update, true);
  }
}

void SplAdapter::TesselateAllSpeakers() {
  for (Pairing& pairing : pairings_) {
    if (IsArray(pairing.node) || (pairing.chunk && pairing.chunk == sideSplPlaneChunk_)) {
      TesselateSpeakerIfQuadChanged(&pairing, Update, true);
    }
  }
}

// ---- results ----------------------------------------------------------------------

void SplAdapter::ProcessFieldMessages() {
  if (EditsReachThePlanes()) FollowVenueExtent();
  taskQueue_.ExecuteContinuations(kContinuationsPerTick);
  for (int handled = 0; handled < kMessagesPerTick; ++handled) {
    const std::shared_ptr<FieldMessage> message = GetFieldMessage();
    if (!message) break;
    if (message->kind == FieldMessage::ChunksUpdated) {
      TakeResults(message);
    } else if (message->kind == FieldMessage::AskedCalculationEnded) {
      TakeAskedCalculationEnd(message->version, message->covered);
    } else if (message->kind == FieldMessage::CalculationDone) {
      if (Settings()->splAutoAdjustRange()) RunAutomaticRangeFitBehindQueuedWork();
      // Behind the summations of the calculation's results: by then the results they
      // replace are freed, and their pages go back to the system.
      taskQueue_.EnqueueTask([] { AllocatorTuning::ReturnFreePages(); }, [] {});
    }
    // Releasing the message gives its chunks back to the exchange.
  }
}

void SplAdapter::TakeResults(const std::shared_ptr<FieldMessage>& message) {
  for (const auto& chunk : message->chunks) {
    if (!chunk) continue;
    chunk->TakePendingResult();
    if (Pairing* pairing = LookupByChunk(chunk)) {
      pairing->resultReturnedEvent = Pairing::NextEvent();
    } else {
      LogError("Unknown chunk returned from engine");
    }
    UpdateChunkToEntity(chunk);
  }
}

SplAdapter::LevelCache SplAdapter::LevelCache::Sum(const std::shared_ptr<acoustics::FieldPointsData>& data,
                                                   int bandMode, double hz) {
  LevelCache cache{data, bandMode, hz, {}, 0.0, -1.0, {}};
  if (!data) return cache;
  std::vector<std::pair<unsigned long long, double>> values;
  {
    std::lock_guard<std::recursive_timed_mutex> lock(data->getDataLock());
    const auto set = data->getDataSet();
    if (set) set->GetSPL(values, static_cast<acoustics::Bandwidth>(bandMode), hz);
  }
  cache.levels.reserve(values.size());
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -std::numeric_limits<double>::infinity();
  for (const auto& value : values) {
    cache.levels.push_back(value.second);
    if (!std::isfinite(value.second)) continue;
    lowest = std::min(lowest, value.second);
    highest = std::max(highest, value.second);
  }
  if (lowest <= highest) {
    cache.lowest = lowest;
    cache.highest = highest;
  }
  return cache;
}

void SplAdapter::RequestLevels(Pairing& pairing, const std::shared_ptr<acoustics::FieldPointsData>& result, int mode,
                               double frequency, bool withGrid) {
  // Already on its way.
  if (pairing.requestedLevels.Matches(result, mode, frequency) && (pairing.gridRequested || !withGrid)) return;
  pairing.requestedLevels = LevelCache{result, mode, frequency, {}, 0.0, -1.0, {}};
  pairing.gridRequested = withGrid;
  auto summed = std::make_shared<LevelCache>();
  auto failure = std::make_shared<std::string>();
  const std::shared_ptr<FieldChunk> chunk = pairing.chunk;
  const LevelCache asked = pairing.requestedLevels;
  taskQueue_.EnqueueTask(
      [summed, chunk, result, mode, frequency, withGrid, failure] {
        try {
          *summed = LevelCache::Sum(result, mode, frequency);
          // A grid the result no longer belongs to is not copied; the map then waits for a
          // result of the new grid.
          if (withGrid && result) GridCopy::Take(*chunk, *result, summed->grid);
        } catch (std::exception const& error) {
          *failure = error.what();
        } catch (...) {
          *failure = "unknown failure";
        }
      },
      [this, summed, chunk, failure, asked] {
        if (failure->empty()) {
          TakeLevels(chunk, std::move(*summed));
        } else {
          DropLevelsRequest(chunk, asked, *failure);
        }
      });
}

// A summation that failed: the request is given back, so the same result can be asked
// for again.
void SplAdapter::DropLevelsRequest(const std::shared_ptr<FieldChunk>& chunk, const LevelCache& asked,
                                   const std::string& why) {
  LogError(QStringLiteral("Could not sum the SPL levels of a map: %1").arg(QString::fromStdString(why)));
  Pairing* pairing = LookupByChunk(chunk);
  if (!pairing || !pairing->requestedLevels.Matches(asked.result, asked.mode, asked.frequency)) return;
  pairing->requestedLevels = LevelCache{};
  pairing->gridRequested = false;
}

void SplAdapter::TakeLevels(const std::shared_ptr<FieldChunk>& chunk, LevelCache levels) {
  Pairing* pairing = LookupByChunk(chunk);
  // The pairing went meanwhile, or a newer result, band or frequency was asked for since.
  if (!pairing || !pairing->requestedLevels.Matches(levels.result, levels.mode, levels.frequency)) return;
  pairing->requestedLevels = LevelCache{};
  pairing->gridRequested = false;
  // A grid copied earlier for the same result stays while this summation brought none.
  if (levels.grid.stamp.count == 0 && pairing->levelCache.result == levels.result) {
    levels.grid = std::move(pairing->levelCache.grid);
  }
  pairing->levelCache = std::move(levels);
  UpdateChunkToEntity(chunk);
}

void SplAdapter::UpdateChunkToEntity(const std::shared_ptr<FieldChunk>& chunk) {
  if (!chunk) return;
  Pairing* pairing = LookupByChunk(chunk);
  // The surface or plane has moved and its new grid is still being built: whatever
  // result the chunk holds shows the old place.
  if (pairing && pairing->pendingTesselations > 0) return;
  const bool newResult = pairing && pairing->resultShownEvent < pairing->resultReturnedEvent;

  // One short hold of the chunk's lock: the result, whether it belongs to the grid the
  // chunk holds now (a result of an older tessellation, even one of the same size as
  // after a move, would draw the map where the surface no longer is), and which grid
  // that is. The grid itself was copied on the worker, checked there in the same way;
  // an equal stamp says it is still the grid the chunk holds.
  const int mode = Settings()->splOctaveMode();
  const double frequency = Settings()->splFrequencyCenter();
  std::shared_ptr<acoustics::FieldPointsData> result;
  GridStamp grid;
  bool hasTriangles = false;
  math::Mat4 transform;
  {
    ChunkLock lock(chunk->mutex);
    result = chunk->currentResult;
    if (!result || !ComputedForGrid(*result, *chunk)) return;
    grid = GridStamp::Of(*chunk);
    hasTriangles = !chunk->triangles.empty();
    transform = chunk->transform;
  }
  if (!pairing) {
    LogError("Cannot find pairing in UpdateChunkToEntity");
    return;
  }
  // A newer result for the grid the mesh was built from changes only the levels.
  const bool meshNeeded = newResult && pairing->meshGrid != grid;
  LevelCache& levels = pairing->levelCache;
  // Levels not yet summed for this result, band and frequency (or the grid not yet
  // copied): the worker does it and calls back here; until then the map shows what it
  // showed.
  if (!levels.Matches(result, mode, frequency) || (meshNeeded && levels.grid.stamp != grid)) {
    RequestLevels(*pairing, result, mode, frequency, meshNeeded && levels.grid.stamp != grid);
    return;
  }
  double low = 0.0, high = 0.0;
  GetSplRange(low, high);
  if (pairing->entity && !levels.levels.empty() && grid.count > 0 && hasTriangles) {
    view::FieldEntity& entity = *pairing->entity;
    if (meshNeeded) {
      GridCopy copy = std::move(levels.grid);
      levels.grid = GridCopy{};
      entity.SetMesh(std::move(copy.positions), std::move(copy.triangles), std::move(copy.columnIndices),
                     std::move(copy.rowIndices), copy.columns, copy.rows);
      pairing->meshGrid = grid;
    }
    const SplColorAdapter colors = colorAdapter_;
    entity.SetSplValues(levels.levels, low - kLevelMargin, high + kLevelMargin,
                        [colors](double level) { return colors.GetColor(level); });
    entity.setTransform(transform);
    pairing->shownLowest = levels.lowest;
    pairing->shownHighest = levels.highest;
  }
  pairing->resultShownEvent = Pairing::NextEvent();
  HandleEntityVisibilities(pairing);
}

void SplAdapter::RerenderChunks() {
  for (Pairing& pairing : pairings_) {
    if (!pairing.chunk) continue;
    UpdateChunkToEntity(pairing.chunk);
    if (pairing.entity) pairing.entity->setDirty(true);
  }
}

void SplAdapter::HandleEntityVisibilities(Pairing* pairing) {
  const bool on = showSplMap_ && SpeakerCount() > 0;
  const auto apply = [this, on](Pairing& p) {
    if (!p.entity) return;
    bool visible = false;
    if (auto surface = std::dynamic_pointer_cast<QuadNode>(p.node)) {
      visible = on && surface->visible() && p.nodeChangedEvent < p.resultReturnedEvent &&
                p.resultReturnedEvent < p.resultShownEvent;
    } else {
      visible = on && p.node == selectedSpeaker_;
    }
    if (visible != p.entity->visible()) p.entity->setVisible(visible);
  };
  if (pairing) {
    apply(*pairing);
    return;
  }
  for (Pairing& p : pairings_) apply(p);
}

void SplAdapter::HandleEntityVisibility(const std::shared_ptr<Node>& node) {
  Pairing* pairing = LookupByNode(node);
  if (!pairing) {
    LogError("Null entity visibility in HandleEntityVisibility");
    return;
  }
  HandleEntityVisibilities(pairing);
}

// ---- SPL range --------------------------------------------------------------------

void SplAdapter::UpdateStoredSplRange() {
  storedMinSpl_ = std::numeric_limits<double>::max();
  storedMaxSpl_ = -std::numeric_limits<double>::max();
  for (const Pairing& pairing : pairings_) {
    if (pairing.chunk && pairing.entity && pairing.entity->visible()) UpdateStoredSplRange(pairing.chunk);
  }
}

void SplAdapter::UpdateStoredSplRange(const std::shared_ptr<FieldChunk>& chunk) {
  const Pairing* pairing = LookupByChunk(chunk);
  // The extremes of the levels the map shows, not of the result its chunk holds: a chunk
  // whose grid is being replaced holds none while its map still shows the last one, and a
  // range fitted without that map would recolour every other map but not it. A fit that
  // must wait for levels still being summed is queued behind them.
  if (!pairing || pairing->shownLowest > pairing->shownHighest) return;
  storedMinSpl_ = std::min(storedMinSpl_, pairing->shownLowest);
  storedMaxSpl_ = std::max(storedMaxSpl_, pairing->shownHighest);
}

void SplAdapter::AdjustSplRange() { RunAutomaticRangeFit(); }

void SplAdapter::RunAutomaticRangeFitBehindQueuedWork() {
  // Tasks and continuations run in order: the fit comes after every summation queued so
  // far, so it sees the levels the maps are about to show. The automatic range may have
  // been switched off meanwhile, and a range chosen by hand: that choice is kept.
  const auto fit = [this] {
    if (GetAutoAdjustSplRange()) RunAutomaticRangeFit();
  };
  taskQueue_.EnqueueTask([] {}, fit);
}

void SplAdapter::RunAutomaticRangeFit() {
  UpdateStoredSplRange();
  if (!(storedMaxSpl_ > splRangeSpan_)) return;
  const double top = std::round(std::min(storedMaxSpl_, kHighestFitTop));
  const double bottom = std::max(kLowestFitBottom, top - splRangeSpan_);
  SetSplRange(bottom, top);
  if (splPropertiesControl_) splPropertiesControl_->updateMinMaxBoundProperties(bottom, top);
  UpdateColorbar();
}

void SplAdapter::UpdateColorbar() {
  if (!splPropertiesControl_) {
    LogError("Missing splPropertiesControl_");
    return;
  }
  double low = 0.0, high = 0.0;
  GetSplRange(low, high);
  colorAdapter_.SetSplRange(low, high);
  splPropertiesControl_->setColorbarRange(low, high);
  const SplColorAdapter colors = colorAdapter_;
  splPropertiesControl_->setColorFunction([colors](double level) { return colors.GetColor(level); });
}

void SplAdapter::FillUIPanel() {
  if (!splPropertiesControl_) {
    LogError("Missing splPropertiesControl_");
    return;
  }
  const ProjectSettings* settings = Settings();
  const auto key = [](PropertyFieldId::FieldId id) { return PropertyFieldId::ItemString(id); };
  splPropertiesControl_->updateBoundPropertyValue(key(PropertyFieldId::Spl_Mode),
                                                  static_cast<int>(settings->splOctaveMode()));
  splPropertiesControl_->updateBoundPropertyValue(key(PropertyFieldId::Spl_Freq), settings->splFrequencyCenter());
  splPropertiesControl_->updateBoundPropertyValue(key(PropertyFieldId::Spl_Min_dB), settings->splLowValue());
  splPropertiesControl_->updateBoundPropertyValue(key(PropertyFieldId::Spl_Max_dB), settings->splHighValue());
  splPropertiesControl_->updateBoundPropertyValue(key(PropertyFieldId::Spl_Auto_Adjust),
                                                  settings->splAutoAdjustRange());
  splPropertiesControl_->updateBoundPropertyValue(key(PropertyFieldId::Spl_Res), settings->splResolution());
  UpdateColorbar();
}

// ---- engine control ---------------------------------------------------------------

void SplAdapter::ShowSPLMap(bool show) {
  if (auto engine = Engine()) {
    if (show) {
      engine->StartEngine();
    } else {
      engine->StopEngine();
    }
  }
  showSplMap_ = show;
  PostFieldMessage(show ? FieldMessage::MapShown : FieldMessage::MapHidden);
  HandleEntityVisibilities(nullptr);
}

void SplAdapter::SetAutoCalculate(bool on) {
  if (auto engine = Engine()) engine->SetAutocalc(on);
  autoCalculate_ = on;
  if (on) TesselateAllSpeakers();
}

void SplAdapter::RecalculateSPL() {
  TesselateAllSpeakers();
  AskForCalculation();
}

void SplAdapter::AskForCalculation() {
  const auto engine = Engine();
  if (!engine) return;
  askedRequest_ = ++lastRequest_;
  askedVersion_ = engine->GetChangeVersion();
  RequestCalculationBehindQueuedWork(askedRequest_, askedVersion_);
}

void SplAdapter::RequestCalculationBehindQueuedWork(std::uint64_t request, std::uint64_t version) {
  // Bound now to the engine of the project it is asked in: should that engine be replaced
  // before the request is taken, the request reaches no other.
  std::weak_ptr<acoustics::IVornAcoustics> engine = Engine();
  // Behind every tessellation queued so far, so the engine side has all their points
  // before it is asked to calculate. A request asked again meanwhile is left to the newer
  // one, queued behind it; one of a project closed since is left altogether.
  taskQueue_.EnqueueTask([] {},
                         [this, request, version, engine] {
                           if (request == askedRequest_)
                             PostFieldMessage(FieldMessage::Calculate, version, 0, engine);
                         });
}

void SplAdapter::TakeAskedCalculationEnd(std::uint64_t asked, std::uint64_t covered) {
  // An end that answers an older version leaves the calculation held: a newer request is
  // on its way and will be answered in turn.
  if (!calculationAsked() || asked < askedVersion_) return;
  // Every change made until now is in the maps only when the results cover the version as
  // it stands: a change made after the engine read its inputs (one still on its way then,
  // or one made after the engine ended but before its end was heard here) is not. Only
  // then is the calculation asked for again; a change nothing calculated depends on leaves
  // the version, and so the calculation, alone.
  const auto engine = Engine();
  if (!engine || covered >= engine->GetChangeVersion()) {
    askedRequest_ = 0;
    return;
  }
  AskForCalculation();
}

// ---- settings ---------------------------------------------------------------------

void SplAdapter::onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) {
  if (event != PropertyValueChanged) return;
  switch (PropertyFieldId::ItemId(name)) {
    case PropertyFieldId::Spl_Mode: {
      const int mode = value.userType() == qMetaTypeId<SplTypes::Mode>()
                           ? static_cast<int>(value.value<SplTypes::Mode>())
                           : value.toInt();
      // A value that is no band mode would make the engine sum nothing.
      if (!IsKnownMode(mode)) return;
      SetOctaveMode(static_cast<SplTypes::Mode>(mode));
      if (GetAutoAdjustSplRange()) RunAutomaticRangeFitBehindQueuedWork();
      break;
    }
    case PropertyFieldId::Spl_Freq:
      SetFrequencyCenter(value.toDouble());
      if (GetAutoAdjustSplRange()) RunAutomaticRangeFitBehindQueuedWork();
      break;
    case PropertyFieldId::Spl_Min_dB: {
      double low = 0.0, high = 0.0;
      GetSplRange(low, high);
      SetSplRange(value.toDouble(), high);
      break;
    }
    case PropertyFieldId::Spl_Max_dB: {
      double low = 0.0, high = 0.0;
      GetSplRange(low, high);
      SetSplRange(low, value.toDouble());
      break;
    }
    case PropertyFieldId::Spl_Adjust_Spl_Range:
      RunAutomaticRangeFit();
      break;
    case PropertyFieldId::Spl_Auto_Adjust:
      SetAutoAdjustRange(value.toBool());
      break;
    case PropertyFieldId::Spl_Relative_Or_Absolute:
      Settings()->setSplRelative(!value.toBool());
      break;
    case PropertyFieldId::Spl_Res: {
      // Only the three offered spacings; any other would build grids nobody chose.
      const double spacing = value.toDouble();
      if (SplTypes::isValidResolution(spacing)) SetSplDensity(spacing);
      break;
    }
    default:
      break;
  }
}

SplTypes::Mode SplAdapter::GetOctaveMode() const { return Settings()->splOctaveMode(); }
double SplAdapter::GetFrequencyCenter() const { return Settings()->splFrequencyCenter(); }

void SplAdapter::GetSplRange(double& low, double& high) const {
  low = Settings()->splLowValue();
  high = Settings()->splHighValue();
}

bool SplAdapter::GetSplRelativeOrAbsolute() const { return Settings()->splRelative(); }
bool SplAdapter::GetAutoAdjustSplRange() const { return Settings()->splAutoAdjustRange(); }
double SplAdapter::GetSplDensity() const { return Settings()->splResolution(); }

void SplAdapter::SetOctaveMode(SplTypes::Mode mode) {
  if (mode == Settings()->splOctaveMode()) return;
  Settings()->setSplOctaveMode(mode);
  RerenderChunks();
}

void SplAdapter::SetFrequencyCenter(double hz) {
  if (hz < kLowestFrequency || math::FuzzyEqual(hz, Settings()->splFrequencyCenter())) return;
  Settings()->setSplFrequencyCenter(hz);
  RerenderChunks();
}

void SplAdapter::SetSplRange(double low, double high) {
  ProjectSettings* settings = Settings();
  if (math::FuzzyEqual(low, settings->splLowValue()) && math::FuzzyEqual(high, settings->splHighValue())) return;
  low = std::min(low, high);
  settings->setSplLowValue(low);
  settings->setSplHighValue(high);
  colorAdapter_.SetSplRange(low, high);
  RerenderChunks();
  UpdateColorbar();
}

void SplAdapter::SetSplDensity(double resolution) {
  if (math::FuzzyEqual(resolution, Settings()->splResolution())) return;
  Settings()->setSplResolution(resolution);
  // Every grid is new; a calculation held computes them, as each advances the engine's
  // change version.
  ReloadSplFromVenue(true);
}

void SplAdapter::SetAutoAdjustRange(bool on) {
  Settings()->setSplAutoAdjustRange(on);
  if (on) RunAutomaticRangeFit();
}

void SplAdapter::SetSplRelativeOrAbsolute(bool relative) { Settings()->setSplRelative(relative); }

void SplAdapter::NextSplColor() {
  const int scheme = colorAdapter_.Mode();
  colorAdapter_.SetMode(scheme <= 3 ? scheme + 1 : 1);
  RerenderChunks();
  UpdateColorbar();
}

// ---- diagnostics ------------------------------------------------------------------

void SplAdapter::DebugDumpState() { PostFieldMessage(FieldMessage::DebugDump); }

std::string SplAdapter::DebugFormatPairing(const Pairing* pairing, bool) const {
  if (!pairing) return "[null]";
  std::string nodePosition, entityPosition, chunkPosition;
  if (auto physical = std::dynamic_pointer_cast<PhysicalNode>(pairing->node)) {
    nodePosition = FormatPosition(physical->transform().TransformPoint(math::Vec3()));
  }
  if (pairing->entity) entityPosition = FormatPosition(pairing->entity->transform().TransformPoint(math::Vec3()));
  if (pairing->chunk) {
    ChunkLock lock(pairing->chunk->mutex);
    if (pairing->chunk->fieldPoints.getNumPoints() > 0) {
      const auto p = pairing->chunk->fieldPoints.getPoint(0);
      chunkPosition = FormatPosition(math::Vec3(p.x, p.y, p.z));
    }
  }
  return QString("[Node %1%5, Ent %2%6, Chunk %3%7 : %4]")
      .arg(pairing->node ? pairing->node->GetId() : 0)
      .arg(pairing->entity ? pairing->entity->GetId() : 0)
      .arg(pairing->chunk ? pairing->chunk->id : 0)
      .arg(pairing->node ? QString::fromStdString(pairing->node->name()) : QString("null"))
      .arg(QString::fromStdString(nodePosition), QString::fromStdString(entityPosition),
           QString::fromStdString(chunkPosition))
      .toStdString();
}

std::string SplAdapter::DebugFormatIndent(const std::string&, const std::string&) const { return {}; }
void SplAdapter::DebugDump(const std::string&, const std::string&) const {}
void SplAdapter::DebugDump(const std::string&, const std::string&, const std::shared_ptr<FieldChunk>&) const {}
void SplAdapter::DebugDump(const std::string&, const std::string&, const Pairing*) const {}
void SplAdapter::DebugDump(const std::string&, const std::string&, const std::shared_ptr<Node>&) const {}

}  // namespace vornsys

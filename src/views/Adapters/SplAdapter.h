#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Vector3T.h"
#include "src/data/Field/FieldManager.h"
#include "src/data/Field/IFieldMessenger.h"
#include "src/data/SplTypes.h"
#include "src/data/ThreadedTaskQueue/ThreadedTaskQueue.h"
#include "src/views/Adapters/AdapterBase.h"
#include "src/views/Adapters/SplColorAdapter.h"
#include "src/views/Adapters/VenueChangeType.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"
#include "src/views/Render/Entity.h"

namespace vornsys {

class Node;
class LoudspeakerClusterNode;
class SplPropertiesControl;

namespace acoustics {
class FieldPointsData;
class IncomingChange;
class IVornAcoustics;
}  // namespace acoustics

namespace field {
class AudioEngineHandler;
struct FieldChunk;
}  // namespace field

namespace view {
class FieldEntity;
}

// The SPL coverage maps on the user-interface thread. Every surface and every loudspeaker
// array's side plane gets a pairing of its node, the field chunk holding its receiver
// points and the field entity drawing its map. Scene changes re-tessellate chunks on the
// adapter's own worker; the continuations, back here, tell the engine side through the
// field-message exchange, and results come back through it every 50 ms and become the
// entities' textures.
class SplAdapter : public AdapterBase, public field::IFieldMessenger, public IBindablePropertyEventListener {
  Q_OBJECT

 public:
  enum SplType : int { Surface = 1, LoudspeakerPlane = 2 };
  enum NodeAction : int { Add = 1, Remove = 2, Update = 3 };

  // Four corners in world coordinates.
  struct QuadPoints {
    std::array<math::Vec3, 4> corners;
  };

  // Which tessellation a chunk's grid came from: every tessellation hands out new point
  // ids, so its first id and its point count name it.
  struct GridStamp {
    std::uint64_t firstPointId = 0;
    std::size_t count = 0;

    bool operator==(const GridStamp& other) const {
      return firstPointId == other.firstPointId && count == other.count;
    }
    bool operator!=(const GridStamp& other) const { return !(*this == other); }
    // Called with the chunk's lock held.
    static GridStamp Of(const field::FieldChunk& chunk);
  };

  // A copy of a chunk's grid, for a map whose mesh is to be built from it.
  struct GridCopy {
    GridStamp stamp;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::vector<math::Vec3> positions;
    std::vector<std::array<std::int32_t, 3>> triangles;
    std::vector<int> columnIndices;
    std::vector<int> rowIndices;

    // Copies the chunk's grid (in one hold of its lock, and only when the result was
    // computed for that grid) and the result's point positions; any thread. False, and
    // nothing copied, when the result belongs to another grid.
    static bool Take(const field::FieldChunk& chunk, const acoustics::FieldPointsData& result, GridCopy& copy);
  };

  // The levels read from one result for one band mode and frequency, kept so that a
  // colour-range or scheme change recolours without summing the bands again. The bands
  // are summed on the adapter's worker: on a large grid that costs a whole tick's budget.
  struct LevelCache {
    std::shared_ptr<acoustics::FieldPointsData> result;
    int mode = 0;
    double frequency = 0.0;
    std::vector<double> levels;
    // Extremes of the finite levels; lowest > highest when there is none.
    double lowest = 0.0;
    double highest = -1.0;
    // The grid the result was computed for, copied on the worker along with the summation
    // when the map's mesh is to be rebuilt; taken (emptied) when the mesh is set. Copying a
    // large grid, and filling freshly allocated lists with it, is then no part of a tick.
    GridCopy grid;

    bool Matches(const std::shared_ptr<acoustics::FieldPointsData>& data, int bandMode, double hz) const {
      return result && result == data && mode == bandMode && frequency == hz;
    }
    // Sums the result's bands; any thread.
    static LevelCache Sum(const std::shared_ptr<acoustics::FieldPointsData>& data, int bandMode, double hz);
  };

  // One map: the node it is laid on, its grid of receiver points and the entity drawing it.
  struct Pairing {
    int type = 0;
    std::shared_ptr<Node> node;
    std::shared_ptr<field::FieldChunk> chunk;
    std::shared_ptr<view::FieldEntity> entity;
    std::uint64_t nodeChangedEvent = 0;
    std::uint64_t resultReturnedEvent = 0;
    std::uint64_t resultShownEvent = 0;
    QuadPoints quadPoints;
    // Tessellations queued and not yet back: until then any result the chunk receives
    // belongs to the grid being replaced.
    int pendingTesselations = 0;
    // Whether the engine side has been told of the chunk (its first grid built and
    // posted).
    bool announced = false;
    // The levels the map shows (or is about to show), and the summation queued for it:
    // only the newest request is taken when it comes back.
    LevelCache levelCache;
    LevelCache requestedLevels;
    // Whether that summation also copies the grid.
    bool gridRequested = false;
    // The grid the entity's mesh was built from: a newer result for the same grid needs
    // no new mesh, only new levels.
    GridStamp meshGrid;
    // The extremes of the finite levels the entity's colours were made from; lowest >
    // highest while it shows none. An automatic range is fitted to these: while a grid is
    // replaced, or levels are summed anew, the map goes on showing the levels it had.
    double shownLowest = 0.0;
    double shownHighest = -1.0;

    // Stores the corners; true when they moved from the stored ones.
    bool QuadChangedTestAndSet(const QuadPoints& points);
    void ClearEntity();
    // A fresh event stamp: unique, increasing, never 0.
    static std::uint64_t NextEvent();
    static std::uint64_t eventIndex_;
  };

  static const double DEFAULT_LOW_SPL;
  static const double DEFAULT_HIGH_SPL;

  explicit SplAdapter(SplPropertiesControl* panel, QObject* parent = nullptr);
  ~SplAdapter() override;

  // ---- field messenger: forwarded to the user-interface side of the exchange ----
  std::shared_ptr<field::FieldMessage> GetFieldMessage() override;
  void PostFieldMessage(int kind, const field::FieldMessage::Chunks& chunks) override;
  void PostFieldMessage(int kind, const field::FieldMessage::Chunks& chunks,
                        std::shared_ptr<acoustics::IncomingChange> change) override;
  void PostFieldMessage(int kind, const field::FieldMessage::Nodes& nodes) override;
  void PostFieldMessage(int kind) override;
  void PostFieldMessage(int kind, std::uint64_t version, std::uint64_t covered,
                        std::weak_ptr<acoustics::IVornAcoustics> engine) override;
  std::shared_ptr<field::FieldMessage> GetOwnership(const field::FieldMessage::Chunks& chunks) override;

  // The audio side's end of the exchange, for the engine handler.
  field::IFieldMessenger* audioMessenger() { return fieldManager_.audioMessenger(); }
  // The engine handler the owner starts on audioMessenger(): should it still be attached
  // when the adapter goes, the adapter detaches it before its exchange is destroyed.
  void setEngineHandler(std::weak_ptr<field::AudioEngineHandler> handler);
  field::FieldManager& fieldManager() { return fieldManager_; }

  // ---- pairings and scene changes ----
  void VenueChanged(VenueChangeType change, const std::shared_ptr<Node>& node);
  void ProcessSurface(NodeAction action, const std::shared_ptr<Node>& node, bool post);
  void ProcessSpeaker(NodeAction action, const std::shared_ptr<Node>& node, bool post);
  void SpeakerYawChanged(const std::shared_ptr<Node>& node);
  void ChangeSpeakerSelection(const std::shared_ptr<Node>& node);
  void ReloadSplFromVenue(bool keepSelection);
  void Clean(bool quiet);
  void EnqueueTesselation(Pairing* pairing, double resolution, const math::Mat4& transform, NodeAction action,
                          bool post, const math::Vec3& c1, const math::Vec3& c2, const math::Vec3& c3,
                          const math::Vec3& c4);
  void TesselateSpeakerIfQuadChanged(Pairing* pairing, NodeAction action, bool post);
  void TesselateAllSpeakers();
  // The planes span the venue's extent as the loudspeaker page's items show it, and an
  // edit reaches those items only after it has been told here (a removed item is still
  // there then, another page's surface is mirrored afterwards, a module count is told
  // nobody). So while edits reach the planes, every tick lays again each plane whose
  // corners have moved since, before anything the engine side reported is taken.
  void FollowVenueExtent();
  void EnsureSideSplPlaneAdded();
  Pairing* MakeSpeakerPairing(const std::shared_ptr<Node>& node);
  std::shared_ptr<view::FieldEntity> MakeFieldEntity(const std::shared_ptr<Node>& node,
                                                     const std::shared_ptr<field::FieldChunk>& chunk);
  Pairing* UpdatePairing(SplType type, const std::shared_ptr<Node>& node,
                         const std::shared_ptr<field::FieldChunk>& chunk,
                         const std::shared_ptr<view::FieldEntity>& entity);
  Pairing* LookupPairing(const std::shared_ptr<Node>& node, const std::shared_ptr<field::FieldChunk>& chunk,
                         const std::shared_ptr<view::FieldEntity>& entity);
  void RemovePairing(const std::shared_ptr<Node>& node, const std::shared_ptr<field::FieldChunk>& chunk,
                     const std::shared_ptr<view::FieldEntity>& entity);
  void RemovePairingFromSystem(Pairing* pairing, bool post);
  int SpeakerCount() const;

  // ---- results and display ----
  void ProcessFieldMessages();
  void UpdateChunkToEntity(const std::shared_ptr<field::FieldChunk>& chunk);
  virtual void RerenderChunks();
  void HandleEntityVisibilities(Pairing* pairing);
  void HandleEntityVisibility(const std::shared_ptr<Node>& node);
  void UpdateStoredSplRange();
  void UpdateStoredSplRange(const std::shared_ptr<field::FieldChunk>& chunk);
  void AdjustSplRange();
  void UpdateColorbar();
  void FillUIPanel();

  // ---- engine control ----
  void ShowSPLMap(bool show);
  void SetAutoCalculate(bool on);
  void RecalculateSPL();

  // ---- settings ----
  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;
  SplTypes::Mode GetOctaveMode() const;
  double GetFrequencyCenter() const;
  void GetSplRange(double& low, double& high) const;
  bool GetSplRelativeOrAbsolute() const;
  bool GetAutoAdjustSplRange() const;
  double GetSplDensity() const;
  void SetOctaveMode(SplTypes::Mode mode);
  void SetFrequencyCenter(double hz);
  void SetSplRange(double low, double high);
  void SetSplDensity(double resolution);
  void SetAutoAdjustRange(bool on);
  void SetSplRelativeOrAbsolute(bool relative);
  void NextSplColor();

  // ---- diagnostics ----
  void DebugDumpState();
  std::string DebugFormatPairing(const Pairing* pairing, bool verbose) const;
  std::string DebugFormatIndent(const std::string& first, const std::string& second) const;
  void DebugDump(const std::string& first, const std::string& second) const;
  void DebugDump(const std::string& first, const std::string& second,
                 const std::shared_ptr<field::FieldChunk>& chunk) const;
  void DebugDump(const std::string& first, const std::string& second, const Pairing* pairing) const;
  void DebugDump(const std::string& first, const std::string& second, const std::shared_ptr<Node>& node) const;

  // ---- state, read by the pages, the test interface and tests ----
  const std::list<Pairing>& pairings() const { return pairings_; }
  const std::shared_ptr<field::FieldChunk>& sideSplPlaneChunk() const { return sideSplPlaneChunk_; }
  const std::shared_ptr<Node>& selectedSpeaker() const { return selectedSpeaker_; }
  bool autoCalculate() const { return autoCalculate_; }
  // Whether a calculation asked for with "Recalculate" is held: from the request until
  // the engine side reports the end of a calculation whose results cover the engine's
  // change version as it stands when the end is heard.
  bool calculationAsked() const { return askedRequest_ != 0; }
  // Whether a summation, tessellation or range fit is still queued or running.
  bool workQueued() const { return !taskQueue_.Idle(); }
  bool showSplMap() const { return showSplMap_; }
  double storedMinSpl() const { return storedMinSpl_; }
  double storedMaxSpl() const { return storedMaxSpl_; }
  const SplColorAdapter& colorAdapter() const { return colorAdapter_; }

  // The plane provider: the four world corners of the vertical plane through an array
  // (an empty pointer asks for the default plane). Installed by the main window.
  std::function<QuadPoints(const std::shared_ptr<LoudspeakerClusterNode>&)> medialPlaneProvider_;

  // Builds a chunk's grid on the worker from the step and four world corners. Each
  // tessellation task takes a copy when it is queued; replaceable so that a build that
  // fails (out of memory on a huge grid) can be tried.
  using Tesselator = std::function<void(std::shared_ptr<field::FieldChunk>, double, const math::Vec3&,
                                        const math::Vec3&, const math::Vec3&, const math::Vec3&)>;
  Tesselator tesselator_;

 signals:
  void RebuildAll();
  void EntityUpdate(bool sideView, bool add, vornsys::view::EntityPtr entity);

 private:
  Pairing* LookupByNode(const std::shared_ptr<Node>& node);
  Pairing* LookupByChunk(const std::shared_ptr<field::FieldChunk>& chunk);
  void TakeResults(const std::shared_ptr<field::FieldMessage>& message);
  void RequestLevels(Pairing& pairing, const std::shared_ptr<acoustics::FieldPointsData>& result, int mode,
                     double frequency, bool withGrid);
  void TakeLevels(const std::shared_ptr<field::FieldChunk>& chunk, LevelCache levels);
  void DropLevelsRequest(const std::shared_ptr<field::FieldChunk>& chunk, const LevelCache& asked,
                         const std::string& why);
  void RunAutomaticRangeFit();
  void RunAutomaticRangeFitBehindQueuedWork();
  // Whether an edit reaches the grids of the side planes at once: with automatic
  // calculation, and while a calculation asked for has yet to end (the engine starts it
  // again with the edit). Otherwise the planes keep the grids of the last calculation, so
  // their maps, and a range fitted to them, stay those of that calculation until the next
  // "Recalculate".
  bool EditsReachThePlanes() const;
  // Asks for a calculation of the engine's change version as it stands now (every grid
  // queued so far counted in), or asks again for the one held: held until the end of a
  // calculation covers the version current when the end is heard.
  void AskForCalculation();
  // Asks the engine side, once every tessellation queued so far has reached it, to
  // calculate for the version; unless it was asked again meanwhile, or the project closed.
  void RequestCalculationBehindQueuedWork(std::uint64_t request, std::uint64_t version);
  void TakeAskedCalculationEnd(std::uint64_t asked, std::uint64_t covered);
  static std::shared_ptr<acoustics::IVornAcoustics> Engine();

  QTimer messageTimer_;
  field::FieldManager fieldManager_;
  field::IFieldMessenger* fieldMessenger_;
  std::list<Pairing> pairings_;
  SplColorAdapter colorAdapter_;
  SplPropertiesControl* splPropertiesControl_;
  std::shared_ptr<field::FieldChunk> sideSplPlaneChunk_;
  std::shared_ptr<Node> selectedSpeaker_;
  bool autoCalculate_ = false;
  bool showSplMap_ = true;
  double storedMinSpl_ = 0.0;
  double storedMaxSpl_ = 0.0;
  const double splRangeSpan_ = 30.0;
  std::weak_ptr<field::AudioEngineHandler> engineHandler_;
  // The newest request for the calculation asked for: its number on this side (0 while
  // none is held) and the change version it asks for. An end that answers an older
  // version, or one of an engine replaced since (whose versions never reach those of its
  // successor), releases nothing.
  std::uint64_t askedRequest_ = 0;
  std::uint64_t askedVersion_ = 0;
  std::uint64_t lastRequest_ = 0;
  ThreadedTaskQueue taskQueue_;
};

}  // namespace vornsys

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vornsys {
class Node;
}
namespace vornsys::acoustics {
class IncomingChange;
class IVornAcoustics;
}  // namespace vornsys::acoustics

namespace vornsys::field {

struct FieldChunk;

// One message between the user-interface side and the audio side of the SPL maps. It
// keeps its chunks and nodes alive, and tells its poster when it goes (onRelease), which
// is how the exchange hands back the ownership its taker held.
struct FieldMessage {
  enum Kind : int {
    Ownership = 0,
    AddChunks = 1,
    RemoveChunks = 2,
    ChunksUpdated = 3,
    SpeakerAdded = 4,
    SpeakerRemoved = 5,
    SpeakerChanged = 6,
    MapShown = 7,
    MapHidden = 8,
    // A calculation asked for: the change version it is asked for and the engine it is
    // meant for.
    Calculate = 9,
    CalculationDone = 11,
    DebugDump = 12,
    // The end of a calculation asked for: the highest version asked for that it answers,
    // and the version its results cover.
    AskedCalculationEnded = 13,
  };
  using Chunks = std::vector<std::shared_ptr<FieldChunk>>;
  using Nodes = std::vector<std::shared_ptr<Node>>;
  using ReleaseFunction = std::function<void(FieldMessage*)>;

  FieldMessage(ReleaseFunction release, int kindValue, const Chunks& chunkList);
  FieldMessage(ReleaseFunction release, int kindValue, const Nodes& nodeList);
  ~FieldMessage();
  FieldMessage(const FieldMessage&) = delete;
  FieldMessage& operator=(const FieldMessage&) = delete;

  // Messages of these kinds may be taken only by a side that can own all their chunks.
  static bool NeedsOwnership(int kind) { return kind == AddChunks || kind == RemoveChunks || kind == ChunksUpdated; }

  int kind;
  Nodes nodes;
  Chunks chunks;
  // A chunk message's change to the engine's inputs, announced when the change was made;
  // let go of with the message, once the engine side has handed the points over (or the
  // message was dropped on the way).
  std::shared_ptr<acoustics::IncomingChange> change;
  // A request's change version, or the one an end answers.
  std::uint64_t version = 0;
  // The change version an end's results cover.
  std::uint64_t covered = 0;
  // Held weakly: a request queued for an engine that has since been replaced must neither
  // keep it alive nor reach its successor.
  std::weak_ptr<acoustics::IVornAcoustics> engine;
  ReleaseFunction onRelease;
};

}  // namespace vornsys::field

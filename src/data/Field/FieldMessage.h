#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace vornsys {
class Node;
}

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
    Calculate = 9,
    CalculationDone = 11,
    DebugDump = 12,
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
  ReleaseFunction onRelease;
};

}  // namespace vornsys::field

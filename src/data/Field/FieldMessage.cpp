/*
 * Builds a field message that holds either chunks or nodes, and passes it to its release function
 * when it is destroyed.
 */
#include "src/data/Field/FieldMessage.h"

#include "src/data/Field/FieldChunk.h"
#include "src/data/Node.h"

namespace vornsys::field {

FieldMessage::FieldMessage(ReleaseFunction release, int kindValue, const Chunks& chunkList)
    : kind(kindValue), chunks(chunkList), onRelease(std::move(release)) {}

FieldMessage::FieldMessage(ReleaseFunction release, int kindValue, const Nodes& nodeList)
    : kind(kindValue), nodes(nodeList), onRelease(std::move(release)) {}

FieldMessage::~FieldMessage() {
  // Destructors must not throw: a failing release is swallowed.
  try {
    // An empty release function is skipped. The callback runs before the message's chunks and
    // nodes are let go.
    if (onRelease) onRelease(this);
  } catch (...) {
  }
}

}  // namespace vornsys::field

#pragma once

#include <memory>

#include "src/data/Node.h"

namespace vornsys::acoustics {
class IVornAcoustics;
}

namespace vornsys {

class EngineHost;

// The top node of a venue's tree. It knows the engine host the venue was given, so a
// surface or an array finds the engine to register with through the tree it was added
// to: a node only takes part in the calculation while it is in a venue with an engine.
class VenueRootNode : public Node {
 public:
  void setEngineHost(std::weak_ptr<EngineHost> host) { engineHost_ = std::move(host); }
  std::shared_ptr<EngineHost> engineHost() const { return engineHost_.lock(); }

  // The engine of the venue whose tree holds the node; empty when the node is in no
  // venue, the venue has no host or the host has no engine.
  static std::shared_ptr<acoustics::IVornAcoustics> EngineFor(const Node& node);

 private:
  std::weak_ptr<EngineHost> engineHost_;
};

}  // namespace vornsys

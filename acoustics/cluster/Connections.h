#pragma once

#include <string>
#include <vector>

#include "acoustics/cluster/Connection.h"

namespace vornsys::acoustics {

// The connection list of one component, in archive order, with the owner's name.
class Connections {
 public:
  Connections() = default;
  Connections(std::vector<Connection> connectionsValue, std::string ownerValue)
      : connections(std::move(connectionsValue)), owner(std::move(ownerValue)) {}

  std::vector<Connection> connections;
  std::string owner;
};

}  // namespace vornsys::acoustics

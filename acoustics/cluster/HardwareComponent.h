#pragma once

#include <string>
#include <vector>

#include "acoustics/cluster/BOM.h"
#include "acoustics/cluster/Connections.h"
#include "acoustics/cluster/DXFFace.h"
#include "acoustics/cluster/Node.h"
#include "acoustics/cluster/Placement.h"
#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Vector3T.h"

namespace vornsys::acoustics {

// A physical part as the catalogue describes it; a node of the acoustics tree with its
// own placement relative to its parent.
class HardwareComponent : public virtual Node, public virtual Placement {
 public:
  ~HardwareComponent() override = default;

  virtual const std::string& getName() const = 0;
  virtual const std::string& getFamily() const = 0;
  virtual const std::string& getDescription() const = 0;
  virtual double getWeight() const = 0;
  // The local box with its two corners mapped by the placement's transform.
  virtual math::BBoxT<double> getBounds() const = 0;
  virtual double getHeight() const = 0;
  virtual double getWidth() const = 0;
  virtual double getDepth() const = 0;
  virtual const math::Vector3T<double>& getCenterOfGravity() const = 0;
  virtual const std::vector<DXFFace>& getDXFFaces() const = 0;
  virtual const Connections& getConnections() const = 0;
  virtual const BOM& getBOM() const = 0;
};

}  // namespace vornsys::acoustics

#pragma once

#include <memory>
#include <string>

#include "acoustics/cluster/Node.h"
#include "acoustics/cluster/Placement.h"

namespace vornsys::acoustics {

class Polar;

// One driver: its placement in the model's frame, its gain factor and the directivity
// data of its type (set once the model's tree is built).
class Transducer : public Node, public Placement {
 public:
  Transducer(std::string name, int index, int transformerId, int polarId)
      : name_(std::move(name)), index_(index), polarId_(polarId), transformerId_(transformerId) {}
  // A copy for another module: new node id, no children, the same placement values.
  Transducer(const Transducer& other)
      : Node(),
        Placement(other),
        name_(other.name_),
        index_(other.index_),
        gain_(other.gain_),
        polarId_(other.polarId_),
        transformerId_(other.transformerId_),
        polar_(other.polar_) {}
  Transducer& operator=(const Transducer&) = delete;

  const std::string& getName() const { return name_; }
  int getIndex() const { return index_; }
  double getGain() const { return gain_; }
  void setGain(double gain) { gain_ = gain; }
  int getPolarId() const { return polarId_; }
  int getTransformerId() const { return transformerId_; }
  std::weak_ptr<Polar> getPolar() const { return polar_; }
  void setPolar(std::weak_ptr<Polar> polar) { polar_ = std::move(polar); }

 private:
  std::string name_;
  int index_;
  double gain_ = 1.0;
  int polarId_;
  int transformerId_;
  std::weak_ptr<Polar> polar_;
};

}  // namespace vornsys::acoustics

#pragma once

#include <string>

#include "acoustics/cluster/Node.h"

namespace vornsys::acoustics {

// The feed of a group of drivers; in a model's tree the drivers are its children.
class Transformer : public Node {
 public:
  Transformer(int id, std::string name, int tap) : name_(std::move(name)), id_(id), tap_(tap) {}

  const std::string& getName() const { return name_; }
  int getId() const { return id_; }
  // 0, 25, 70 or 100; -1 when the archive named no known kind.
  int getTap() const { return tap_; }

 private:
  std::string name_;
  int id_;
  int tap_;
};

}  // namespace vornsys::acoustics

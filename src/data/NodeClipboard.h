#pragma once

#include <string>
#include <vector>

#include "src/data/PropertyMap.h"

namespace vornsys {

// The application's own copy buffer of nodes. It holds records, not nodes, so every
// paste makes new nodes with new ids, and a project change does not empty it.
class NodeClipboard {
 public:
  struct NODE_REC_TYPE {
    std::string type;
    PropertyMap properties;
    std::vector<NODE_REC_TYPE> children;

    bool operator==(const NODE_REC_TYPE& o) const {
      return type == o.type && properties == o.properties && children == o.children;
    }
  };

  static NodeClipboard* instance();

  bool isEmpty() const { return records_.empty(); }
  bool isCutOperation() const { return cut_; }
  std::vector<NODE_REC_TYPE> getClipboard() const { return records_; }
  void setClipboard(std::vector<NODE_REC_TYPE> records, bool cut);

 private:
  NodeClipboard() = default;

  std::vector<NODE_REC_TYPE> records_;
  bool cut_ = false;
};

}  // namespace vornsys

/*
 * Process-wide clipboard singleton; setting it replaces the stored records and the cut flag
 * together.
 */
#include "src/data/NodeClipboard.h"

namespace vornsys {

NodeClipboard* NodeClipboard::instance() {
  static NodeClipboard clipboard;
  return &clipboard;
}

void NodeClipboard::setClipboard(std::vector<NODE_REC_TYPE> records, bool cut) {
  records_ = std::move(records);
  cut_ = cut;
}

}  // namespace vornsys

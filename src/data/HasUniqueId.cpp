/*
 * Draws a fresh id for every new object, copies included.
 */
#include "src/data/HasUniqueId.h"

#include "src/data/UniqueId.h"

namespace vornsys {

HasUniqueId::HasUniqueId() : id_(UniqueId::Generate()) {}

HasUniqueId::HasUniqueId(const HasUniqueId&) : id_(UniqueId::Generate()) {}

}  // namespace vornsys

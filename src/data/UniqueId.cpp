/*
 * Hands out ids from one process-wide atomic counter, starting at zero.
 */
#include "src/data/UniqueId.h"

#include <atomic>

namespace vornsys {

namespace {
std::atomic<std::uint64_t> nextId{0};
}  // namespace

std::uint64_t UniqueId::Generate() { return nextId.fetch_add(1); }

}  // namespace vornsys

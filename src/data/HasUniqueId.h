#pragma once

#include <cstdint>

namespace vornsys {

// Base of everything that is referred to by id; the id is taken once, at construction,
// and never changes. A copy is a new object and so takes an id of its own.
class HasUniqueId {
 public:
  HasUniqueId();
  HasUniqueId(const HasUniqueId&);
  HasUniqueId& operator=(const HasUniqueId&) { return *this; }

  std::uint64_t GetId() const { return id_; }

 private:
  const std::uint64_t id_;
};

}  // namespace vornsys

#pragma once

#include <QString>

namespace vornsys {

// Checks of broken invariants: each logs the failure with logStdEx and throws
// std::logic_error; a passing check has no effect.

// A null pointer means an object that must exist was not created or set:
// "Expected resource not created or set properly".
void CheckAlloc(const void* pointer);

template <typename SmartPointer>
auto CheckAlloc(SmartPointer const& pointer) -> decltype(pointer.get(), void()) {
  CheckAlloc(static_cast<const void*>(pointer.get()));
}

// An empty text where one is required: "Expected string variable was empty".
void CheckTextEmpty(QString const& text);

}  // namespace vornsys

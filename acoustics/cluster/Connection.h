#pragma once

#include <cstdint>
#include <string>

#include "src/Utility/Math/Matrix4x4T.h"

namespace vornsys::acoustics {

// One mechanical attachment point: which model may attach, on which side, and the
// transform that maps an anchor's location to the attached component's location.
class Connection {
 public:
  // Bit values of the side; the archive's words are above, below, left, right, front, back.
  using Position = int32_t;
  static constexpr Position Above = 1;
  static constexpr Position Below = 2;
  static constexpr Position Left = 16;
  static constexpr Position Right = 32;
  static constexpr Position Front = 256;
  static constexpr Position Back = 512;
  // A request of this type matches every type.
  static constexpr int32_t AnyType = 7;

  Connection() = default;
  Connection(std::string nameValue, Position positionValue, int32_t typeValue,
             math::Matrix4x4T<double> transformValue)
      : name(std::move(nameValue)), position(positionValue), type(typeValue), transform(transformValue) {}
  virtual ~Connection() = default;
  Connection(const Connection&) = default;
  Connection& operator=(const Connection&) = default;
  Connection(Connection&&) = default;
  Connection& operator=(Connection&&) = default;

  std::string name;
  Position position = 0;
  int32_t type = 1;
  math::Matrix4x4T<double> transform;
};

}  // namespace vornsys::acoustics

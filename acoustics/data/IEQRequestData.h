#pragma once

namespace vornsys::acoustics {

// Base of the table requests; a table serves the request kind it recognises by the
// dynamic type and answers zeros to any other.
class IEQRequestData {
 public:
  virtual ~IEQRequestData() = default;
};

}  // namespace vornsys::acoustics

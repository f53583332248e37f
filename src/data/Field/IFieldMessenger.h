#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "src/data/Field/FieldMessage.h"

namespace vornsys::field {

// One side's end of the field-message exchange.
class IFieldMessenger {
 public:
  virtual ~IFieldMessenger() = default;
  // The next message this side may take, or empty.
  virtual std::shared_ptr<FieldMessage> GetFieldMessage() = 0;
  virtual void PostFieldMessage(int kind, const FieldMessage::Chunks& chunks) = 0;
  // A chunk message that carries the change it makes to the engine's inputs.
  virtual void PostFieldMessage(int kind, const FieldMessage::Chunks& chunks,
                                std::shared_ptr<acoustics::IncomingChange> change) = 0;
  virtual void PostFieldMessage(int kind, const FieldMessage::Nodes& nodes) = 0;
  virtual void PostFieldMessage(int kind) = 0;
  // A message of a kind that names change versions (a request's, or those of an end) and
  // the engine it concerns.
  virtual void PostFieldMessage(int kind, std::uint64_t version, std::uint64_t covered,
                                std::weak_ptr<acoustics::IVornAcoustics> engine) = 0;
  // A token through which this side owns all the chunks until it is destroyed, or empty
  // when they cannot all be owned now.
  virtual std::shared_ptr<FieldMessage> GetOwnership(const FieldMessage::Chunks& chunks) = 0;
};

}  // namespace vornsys::field

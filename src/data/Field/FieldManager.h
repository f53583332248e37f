#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <set>

#include "src/data/Field/FieldMessage.h"
#include "src/data/Field/IFieldMessenger.h"

namespace vornsys::field {

// The mailbox between the user-interface side and the audio side of the SPL maps. A
// message about chunks is handed to a side only when that side can own all its chunks,
// so the two sides never work on one chunk at the same time; ownership lasts as long as
// the message (or token) that carried it. A chunk is known from its AddChunks message
// until its RemoveChunks message has been handled; messages naming chunks it does not
// know are dropped. A calculation request waits behind older chunk messages.
class FieldManager {
 public:
  // One side's end of the exchange; audioSide tells which side it is.
  class Messenger : public IFieldMessenger {
   public:
    Messenger(FieldManager* manager, bool audioSide);
    ~Messenger() override = default;

    std::shared_ptr<FieldMessage> GetFieldMessage() override;
    void PostFieldMessage(int kind, const FieldMessage::Chunks& chunks) override;
    void PostFieldMessage(int kind, const FieldMessage::Chunks& chunks,
                          std::shared_ptr<acoustics::IncomingChange> change) override;
    void PostFieldMessage(int kind, const FieldMessage::Nodes& nodes) override;
    void PostFieldMessage(int kind) override;
    void PostFieldMessage(int kind, std::uint64_t version, std::uint64_t covered,
                          std::weak_ptr<acoustics::IVornAcoustics> engine) override;
    std::shared_ptr<FieldMessage> GetOwnership(const FieldMessage::Chunks& chunks) override;

   private:
    FieldManager* manager_;
    bool audioSide_;
    // Gives back what the taker (the other side) owned through the message.
    FieldMessage::ReleaseFunction onRelease_;
  };

  FieldManager();
  ~FieldManager();
  FieldManager(const FieldManager&) = delete;
  FieldManager& operator=(const FieldManager&) = delete;

  IFieldMessenger* uiMessenger() { return &uiMessenger_; }
  IFieldMessenger* audioMessenger() { return &audioMessenger_; }

  void PostFieldMessage(bool audioSide, const std::shared_ptr<FieldMessage>& message);
  std::shared_ptr<FieldMessage> GetFieldMessage(bool audioSide);
  bool TryGetOwnership(bool audioSide, const FieldMessage::Chunks& chunks);
  std::shared_ptr<FieldMessage> GetOwnership(bool audioSide, const FieldMessage::Chunks& chunks);
  void ReleaseOwnership(bool audioSide, const FieldMessage::Chunks& chunks);
  void ReleaseOwnership(bool audioSide, const FieldMessage* message);
  void ReleaseOwnership(bool audioSide, const std::shared_ptr<FieldChunk>& chunk);
  // Called with the lock held.
  bool AlreadyManaged(const std::shared_ptr<FieldChunk>& chunk) const;
  bool CanGet(bool audioSide, const std::shared_ptr<FieldMessage>& message);
  void GetOwnershipFails(int& audioFails, int& uiFails) const;

 private:
  using ChunkSet = std::set<std::shared_ptr<FieldChunk>>;
  using Queue = std::list<std::shared_ptr<FieldMessage>>;

  ChunkSet& OwnedBy(bool audioSide) { return audioSide ? audioOwnedChunks_ : uiOwnedChunks_; }
  // Takes the chunks the exchange does not know out of a chunk message; true when the
  // message named chunks and none is left. Called with the lock held.
  bool DropUnknownChunks(FieldMessage& message) const;
  void Dump() const;

  int audioOwnershipFails_ = 0;
  int uiOwnershipFails_ = 0;
  mutable std::recursive_mutex mutex_;
  Messenger uiMessenger_;
  Messenger audioMessenger_;
  // The sets are declared before the queues so that messages still queued at
  // destruction find intact sets when their release functions run.
  ChunkSet unownedChunks_;
  ChunkSet uiOwnedChunks_;
  ChunkSet audioOwnedChunks_;
  Queue uiQueue_;
  Queue audioQueue_;
  std::atomic<int> uiPending_{0};
  std::atomic<int> audioPending_{0};
};

}  // namespace vornsys::field

#include "src/data/Field/FieldManager.h"

#include <QDebug>
#include <algorithm>

#include "src/data/Field/FieldChunk.h"

namespace vornsys::field {

using Lock = std::lock_guard<std::recursive_mutex>;

// ---- Messenger ----------------------------------------------------------------------

FieldManager::Messenger::Messenger(FieldManager* manager, bool audioSide)
    : manager_(manager),
      audioSide_(audioSide),
      onRelease_([manager, audioSide](FieldMessage* message) { manager->ReleaseOwnership(!audioSide, message); }) {}

std::shared_ptr<FieldMessage> FieldManager::Messenger::GetFieldMessage() {
  return manager_->GetFieldMessage(audioSide_);
}

void FieldManager::Messenger::PostFieldMessage(int kind, const FieldMessage::Chunks& chunks) {
  manager_->PostFieldMessage(audioSide_, std::make_shared<FieldMessage>(onRelease_, kind, chunks));
}

void FieldManager::Messenger::PostFieldMessage(int kind, const FieldMessage::Chunks& chunks,
                                               std::shared_ptr<acoustics::IncomingChange> change) {
  auto message = std::make_shared<FieldMessage>(onRelease_, kind, chunks);
  message->change = std::move(change);
  manager_->PostFieldMessage(audioSide_, message);
}

void FieldManager::Messenger::PostFieldMessage(int kind, const FieldMessage::Nodes& nodes) {
  manager_->PostFieldMessage(audioSide_, std::make_shared<FieldMessage>(onRelease_, kind, nodes));
}

void FieldManager::Messenger::PostFieldMessage(int kind) { PostFieldMessage(kind, FieldMessage::Chunks{}); }

void FieldManager::Messenger::PostFieldMessage(int kind, std::uint64_t version, std::uint64_t covered,
                                               std::weak_ptr<acoustics::IVornAcoustics> engine) {
  auto message = std::make_shared<FieldMessage>(onRelease_, kind, FieldMessage::Chunks{});
  message->version = version;
  message->covered = covered;
  message->engine = std::move(engine);
  manager_->PostFieldMessage(audioSide_, message);
}

std::shared_ptr<FieldMessage> FieldManager::Messenger::GetOwnership(const FieldMessage::Chunks& chunks) {
  return manager_->GetOwnership(audioSide_, chunks);
}

// ---- FieldManager -------------------------------------------------------------------

FieldManager::FieldManager() : uiMessenger_(this, false), audioMessenger_(this, true) {}

FieldManager::~FieldManager() {
  // Queued messages go first, while the sets their release functions touch still exist.
  Queue ui, audio;
  {
    Lock lock(mutex_);
    ui.swap(uiQueue_);
    audio.swap(audioQueue_);
  }
}

void FieldManager::PostFieldMessage(bool audioSide, const std::shared_ptr<FieldMessage>& message) {
  if (!message) return;
  Lock lock(mutex_);
  switch (message->kind) {
    case FieldMessage::DebugDump:
      Dump();
      break;
    case FieldMessage::AddChunks:
      for (const auto& chunk : message->chunks) {
        if (chunk && !AlreadyManaged(chunk)) unownedChunks_.insert(chunk);
      }
      break;
    case FieldMessage::RemoveChunks:
    case FieldMessage::ChunksUpdated:
      // A chunk the exchange never registered or has forgotten is of no concern to the
      // other side; a message left with none could never be taken and would hold back
      // every calculation request behind it. A chunk a side owns right now stays owned,
      // so a removal waits until that side has let go.
      if (DropUnknownChunks(*message)) return;
      break;
    default:
      break;
  }
  if (audioSide) {
    uiQueue_.push_back(message);
    ++uiPending_;
  } else {
    audioQueue_.push_back(message);
    ++audioPending_;
  }
}

bool FieldManager::DropUnknownChunks(FieldMessage& message) const {
  if (message.chunks.empty()) return false;
  auto& chunks = message.chunks;
  chunks.erase(
      std::remove_if(chunks.begin(), chunks.end(),
                     [this](const std::shared_ptr<FieldChunk>& chunk) { return !chunk || !AlreadyManaged(chunk); }),
      chunks.end());
  return chunks.empty();
}

std::shared_ptr<FieldMessage> FieldManager::GetFieldMessage(bool audioSide) {
  // Messages dropped here are destroyed after the lock is given up: their release
  // functions come back into the exchange.
  Queue dropped;
  Lock lock(mutex_);
  Queue& queue = audioSide ? audioQueue_ : uiQueue_;
  std::atomic<int>& pending = audioSide ? audioPending_ : uiPending_;
  if (pending.load() == 0) return nullptr;
  bool chunkMessageWaits = false;
  for (auto it = queue.begin(); it != queue.end();) {
    const std::shared_ptr<FieldMessage> message = *it;
    if (FieldMessage::NeedsOwnership(message->kind)) {
      // Its chunks were forgotten since it was posted (their removal went through): no
      // one may work on them any more. Only the queue holds the message until it is
      // handed out, so its list may still be trimmed.
      if (DropUnknownChunks(*message)) {
        dropped.push_back(message);
        it = queue.erase(it);
        --pending;
        continue;
      }
      if (!TryGetOwnership(audioSide, message->chunks)) {
        chunkMessageWaits = true;  // blocked: stays in place
        ++it;
        continue;
      }
    } else if (message->kind == FieldMessage::Calculate && chunkMessageWaits) {
      // A calculation goes after the chunk messages posted before it, so the engine
      // side has every queued grid before it calculates.
      ++it;
      continue;
    }
    queue.remove(message);
    --pending;
    return message;
  }
  return nullptr;
}

bool FieldManager::TryGetOwnership(bool audioSide, const FieldMessage::Chunks& chunks) {
  Lock lock(mutex_);
  ChunkSet& owned = OwnedBy(audioSide);
  FieldMessage::Chunks taken;
  for (const auto& chunk : chunks) {
    if (unownedChunks_.erase(chunk) > 0) {
      owned.insert(chunk);
      taken.push_back(chunk);
    } else if (owned.count(chunk) == 0) {
      ++(audioSide ? audioOwnershipFails_ : uiOwnershipFails_);
      ReleaseOwnership(audioSide, taken);
      return false;
    }
  }
  return true;
}

std::shared_ptr<FieldMessage> FieldManager::GetOwnership(bool audioSide, const FieldMessage::Chunks& chunks) {
  if (!TryGetOwnership(audioSide, chunks)) return nullptr;
  return std::make_shared<FieldMessage>(
      [this, audioSide](FieldMessage* token) { ReleaseOwnership(audioSide, token->chunks); }, FieldMessage::Ownership,
      chunks);
}

void FieldManager::ReleaseOwnership(bool audioSide, const FieldMessage::Chunks& chunks) {
  Lock lock(mutex_);
  ChunkSet& owned = OwnedBy(audioSide);
  for (const auto& chunk : chunks) {
    if (owned.erase(chunk) > 0) unownedChunks_.insert(chunk);
  }
}

void FieldManager::ReleaseOwnership(bool audioSide, const FieldMessage* message) {
  if (!message) return;
  if (message->kind != FieldMessage::RemoveChunks) {
    ReleaseOwnership(audioSide, message->chunks);
    return;
  }
  // A removal that was taken and handled is the end of its chunks: the exchange forgets
  // them (instead of keeping every removed map alive for its own lifetime), and later
  // messages naming them are dropped.
  Lock lock(mutex_);
  for (const auto& chunk : message->chunks) {
    // From every set: the side may also have taken an older message for the chunk that
    // it gives back later, and that must not bring the chunk back.
    unownedChunks_.erase(chunk);
    uiOwnedChunks_.erase(chunk);
    audioOwnedChunks_.erase(chunk);
  }
}

void FieldManager::ReleaseOwnership(bool audioSide, const std::shared_ptr<FieldChunk>& chunk) {
  ReleaseOwnership(audioSide, FieldMessage::Chunks{chunk});
}

bool FieldManager::AlreadyManaged(const std::shared_ptr<FieldChunk>& chunk) const {
  return unownedChunks_.count(chunk) > 0 || uiOwnedChunks_.count(chunk) > 0 || audioOwnedChunks_.count(chunk) > 0;
}

bool FieldManager::CanGet(bool audioSide, const std::shared_ptr<FieldMessage>& message) {
  if (!message) return false;
  if (!FieldMessage::NeedsOwnership(message->kind)) return true;
  return TryGetOwnership(audioSide, message->chunks);
}

void FieldManager::GetOwnershipFails(int& audioFails, int& uiFails) const {
  Lock lock(mutex_);
  audioFails = audioOwnershipFails_;
  uiFails = uiOwnershipFails_;
}

void FieldManager::Dump() const {
  qDebug() << "Dump SPL FieldManager:";
  qDebug() << "   ui message count: " << uiPending_.load();
  qDebug() << "   audio message count: " << audioPending_.load();
  const std::pair<const char*, const ChunkSet*> sets[] = {{"unowned chunks", &unownedChunks_},
                                                          {"ui owned chunks", &uiOwnedChunks_},
                                                          {"audio owned chunks", &audioOwnedChunks_}};
  for (const auto& [name, set] : sets) {
    for (const auto& chunk : *set) qDebug() << "  " << QString(name) << ": " << chunk->id;
  }
}

}  // namespace vornsys::field

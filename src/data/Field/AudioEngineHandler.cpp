#include "src/data/Field/AudioEngineHandler.h"

#include <QDebug>
#include <chrono>
#include <exception>

#include "acoustics/engine/FieldPoints.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/data/EngineHost.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/Field/IFieldMessenger.h"

namespace vornsys::field {

namespace {

using Lock = std::lock_guard<std::recursive_timed_mutex>;
constexpr int kMessagesPerPass = 10;

}  // namespace

AudioEngineHandler::AudioEngineHandler(std::shared_ptr<const EngineHost> host) : host_(std::move(host)) {
  if (auto engine = CurrentEngine()) engine->AddListener(this);
}

std::shared_ptr<acoustics::IVornAcoustics> AudioEngineHandler::CurrentEngine() const {
  return host_ ? host_->engine() : nullptr;
}

AudioEngineHandler::~AudioEngineHandler() {
  if (auto engine = CurrentEngine()) engine->RemoveListener(this);
  Stop();
  if (thread_ && thread_->joinable()) thread_->join();
}

void AudioEngineHandler::Start(IFieldMessenger* messenger) {
  {
    Lock lock(mutex_);
    messenger_ = messenger;
  }
  if (!thread_) {
    stop_ = false;
    thread_ = std::make_unique<std::thread>([this] { MessageProcessor(); });
  }
}

void AudioEngineHandler::Stop() {
  stop_.exchange(true);
  if (auto engine = CurrentEngine()) engine->StopEngine();
}

void AudioEngineHandler::StopAndDetach() {
  Stop();
  if (thread_ && thread_->joinable()) thread_->join();
  thread_.reset();
  Lock lock(mutex_);
  messenger_ = nullptr;
}

void AudioEngineHandler::ReconnectListener() {
  if (auto engine = CurrentEngine()) engine->AddListener(this);
}

void AudioEngineHandler::MessageProcessor() {
  while (!stop_) {
    try {
      for (int taken = 0; taken < kMessagesPerPass && !stop_; ++taken) {
        IFieldMessenger* messenger = nullptr;
        {
          Lock lock(mutex_);
          messenger = messenger_;
        }
        if (!messenger) break;
        std::shared_ptr<FieldMessage> message = messenger->GetFieldMessage();
        if (!message) break;
        ProcessMessage(message);
        // Dropping the message here gives its chunks back to the exchange, and lets go of
        // the change it carried: the engine holds the points now.
      }
      std::this_thread::sleep_for(passInterval_.load());
    } catch (const std::exception& e) {
      DuskwrenLogger::instance()->logStdEx(e, "../../src/data/Field/AudioEngineHandler", "MessageProcessor", 175);
      std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
  }
}

void AudioEngineHandler::ProcessMessage(const std::shared_ptr<FieldMessage>& message) {
  if (!message) return;
  switch (message->kind) {
    case FieldMessage::AddChunks:
      for (const auto& chunk : message->chunks) {
        {
          Lock lock(mutex_);
          chunks_.insert(chunk);
        }
        ProcessChunk(chunk);
      }
      break;
    case FieldMessage::RemoveChunks:
      for (const auto& chunk : message->chunks) {
        if (!chunk) continue;
        if (auto engine = CurrentEngine()) engine->RemoveFieldPoints(chunk->id);
        Lock lock(mutex_);
        chunks_.erase(chunk);
      }
      break;
    case FieldMessage::ChunksUpdated:
      for (const auto& chunk : message->chunks) ProcessChunk(chunk);
      break;
    case FieldMessage::Calculate: {
      // A request made for an engine since replaced (another project, or the same one
      // cleared) was asked of nobody the current engine serves: it is dropped. Compared
      // by owner, so the handler never holds a replaced engine itself.
      const auto engine = CurrentEngine();
      const bool meantForIt =
          engine && !message->engine.owner_before(engine) && !engine.owner_before(message->engine);
      if (meantForIt) engine->CalculateAsked(message->version);
      break;
    }
    case FieldMessage::DebugDump: {
      qDebug() << "Dump SPL EngineHandler:";
      Lock lock(mutex_);
      for (const auto& chunk : chunks_) qDebug() << "  chunk: " << chunk->id;
      break;
    }
    default:
      break;
  }
}

void AudioEngineHandler::ProcessChunk(const std::shared_ptr<FieldChunk>& chunk) {
  if (!chunk) return;
  std::shared_ptr<acoustics::FieldPoints> copy;
  {
    std::lock_guard<std::recursive_timed_mutex> chunkLock(chunk->mutex);
    copy = std::make_shared<acoustics::FieldPoints>(chunk->fieldPoints);
    copy->setClusterFilter(chunk->clusterFilter);
  }
  // Never under mutex_: handing points over can make the engine cancel work under the
  // result-list lock that OnData is called with.
  auto engine = CurrentEngine();
  if (!engine) return;
  // A chunk left without points (its grid could not be built) has nothing to compute.
  // The engine keeps what it holds when it is handed an empty set, and that lies where
  // the map no longer is: it is taken out until a grid is handed over again.
  if (copy->getNumPoints() == 0) {
    engine->RemoveFieldPoints(chunk->id);
  } else {
    engine->AddFieldPoints(chunk->id, copy);
  }
}

void AudioEngineHandler::RecalcAllChunks() {
  std::set<std::shared_ptr<FieldChunk>> snapshot;
  IFieldMessenger* messenger = nullptr;
  {
    Lock lock(mutex_);
    snapshot = chunks_;
    messenger = messenger_;
  }
  for (const auto& chunk : snapshot) {
    std::shared_ptr<FieldMessage> token;
    if (messenger && !stop_) token = messenger->GetOwnership({chunk});
    ProcessChunk(chunk);
  }
}

std::shared_ptr<FieldChunk> AudioEngineHandler::FindChunk(std::uint64_t id) const {
  for (const auto& chunk : chunks_) {
    if (chunk->id == id) return chunk;
  }
  return nullptr;
}

bool AudioEngineHandler::IsAttachedTo(const IFieldMessenger* messenger) const {
  Lock lock(mutex_);
  return messenger != nullptr && messenger_ == messenger;
}

bool AudioEngineHandler::KnowsChunk(std::uint64_t id) const {
  Lock lock(mutex_);
  return FindChunk(id) != nullptr;
}

void AudioEngineHandler::OnCalcStart() {}

void AudioEngineHandler::OnCalcEnd(bool cancelled) {
  if (cancelled) return;
  Lock lock(mutex_);
  if (messenger_) messenger_->PostFieldMessage(FieldMessage::CalculationDone);
}

void AudioEngineHandler::OnAskedCalcEnd(std::uint64_t asked, std::uint64_t covered) {
  Lock lock(mutex_);
  if (messenger_) messenger_->PostFieldMessage(FieldMessage::AskedCalculationEnded, asked, covered, {});
}

void AudioEngineHandler::OnData(std::uint64_t id) {
  Lock lock(mutex_);
  std::shared_ptr<FieldChunk> chunk = FindChunk(id);
  if (!chunk) return;
  auto engine = CurrentEngine();
  if (!engine) return;
  const auto result = engine->GetData(id);
  chunk->OfferPendingResult(result);
  if (messenger_) messenger_->PostFieldMessage(FieldMessage::ChunksUpdated, FieldMessage::Chunks{chunk});
  // Should this be the engine's last share, the engine itself moves its destruction off
  // its own worker threads.
}

void AudioEngineHandler::OnCalcError(const std::string& what) {
  DuskwrenLogger::instance()->log(LogLevel::Error,
                                  QString("Calculation failed: %1").arg(QString::fromStdString(what)));
}

}  // namespace vornsys::field

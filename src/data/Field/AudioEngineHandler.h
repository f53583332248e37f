#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "acoustics/engine/CalcListener.h"
#include "src/data/Field/FieldMessage.h"

namespace vornsys::acoustics {
class IVornAcoustics;
}
namespace vornsys {
class EngineHost;
}

namespace vornsys::field {

struct FieldChunk;
class IFieldMessenger;

// The audio side of the SPL maps: its thread turns the user-interface side's field
// messages into engine calls, and as the engine's calculation listener it stores results
// into the chunks and tells the user-interface side. It asks the engine host it was given
// for the engine every time, since the engine is replaced with every new project; a
// calculation request names the engine it was made for, and goes to no other.
class AudioEngineHandler : public acoustics::CalcListener {
 public:
  // Registers with the host's current engine; the host (possibly none) is kept for good.
  explicit AudioEngineHandler(std::shared_ptr<const EngineHost> host);
  ~AudioEngineHandler() override;
  AudioEngineHandler(const AudioEngineHandler&) = delete;
  AudioEngineHandler& operator=(const AudioEngineHandler&) = delete;

  // Sets the messenger and starts the message thread unless it runs already.
  void Start(IFieldMessenger* messenger);
  // Raises the stop flag and pauses the engine; does not wait.
  void Stop();
  // Stops, waits for the message thread and forgets the messenger: afterwards nothing of
  // this handler reaches the exchange, which may then be destroyed.
  void StopAndDetach();
  void ReconnectListener();

  void OnCalcStart() override;
  void OnCalcEnd(bool cancelled) override;
  void OnData(std::uint64_t id) override;
  void OnCalcError(const std::string& what) override;
  void OnAskedCalcEnd(std::uint64_t asked, std::uint64_t covered) override;

  void MessageProcessor();
  void ProcessMessage(const std::shared_ptr<FieldMessage>& message);
  void ProcessChunk(const std::shared_ptr<FieldChunk>& chunk);
  void RecalcAllChunks();

  // Whether the handler's messenger is this one: the owner of an exchange detaches the
  // handler before the exchange goes.
  bool IsAttachedTo(const IFieldMessenger* messenger) const;

  // For tests and diagnostics: whether the handler hands a chunk's points to the engine.
  bool KnowsChunk(std::uint64_t id) const;

  // Passes between message-thread passes; shortened only by tests.
  void setPassInterval(std::chrono::milliseconds interval) { passInterval_ = interval; }

 private:
  std::shared_ptr<FieldChunk> FindChunk(std::uint64_t id) const;
  std::shared_ptr<acoustics::IVornAcoustics> CurrentEngine() const;

  const std::shared_ptr<const EngineHost> host_;

  std::atomic<bool> stop_{false};
  std::unique_ptr<std::thread> thread_;
  IFieldMessenger* messenger_ = nullptr;
  std::set<std::shared_ptr<FieldChunk>> chunks_;
  mutable std::recursive_timed_mutex mutex_;
  std::atomic<std::chrono::milliseconds> passInterval_{std::chrono::milliseconds(100)};
};

}  // namespace vornsys::field

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "src/data/Field/AudioEngineHandler.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/Field/FieldManager.h"
#include "tests/src/data/SceneNodes/SceneFixture.h"

namespace vornsys::testing {
namespace {

using field::FieldChunk;
using field::FieldMessage;

// An engine handler on the test's engine host, reconnected with every fresh engine as the
// application object wires it, and fed through an exchange of the test's own; the handler
// is always detached before the exchange goes.
class EngineHandlerTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    handler_ = std::make_shared<field::AudioEngineHandler>(Host());
    std::weak_ptr<field::AudioEngineHandler> handler = handler_;
    Host()->setOnEngineReplaced([handler] {
      if (auto live = handler.lock()) live->ReconnectListener();
    });
    handler_->setPassInterval(std::chrono::milliseconds(5));
    handler_->Start(exchange_.audioMessenger());
  }
  void TearDown() override {
    handler_->StopAndDetach();
    Host()->setOnEngineReplaced(nullptr);
    handler_.reset();
    SceneTest::TearDown();
  }

  // Waits for the next message to the user-interface side of one of the kinds.
  std::shared_ptr<FieldMessage> Await(std::initializer_list<int> kinds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto message = exchange_.uiMessenger()->GetFieldMessage()) {
        for (int kind : kinds) {
          if (message->kind == kind) return message;
        }
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
  }

  static std::shared_ptr<FieldChunk> ChunkInFrontOfTheArray() {
    auto chunk = std::make_shared<FieldChunk>(FieldChunk::PlanView);
    for (int i = 0; i < 5; ++i) chunk->AddPoint(5.0 + 3 * i, 0.0, 1.2);
    chunk->columns = 5;
    chunk->rows = 1;
    return chunk;
  }

  field::FieldManager exchange_;
  std::shared_ptr<field::AudioEngineHandler> handler_;
};

TEST_F(EngineHandlerTest, ResultsReachTheChunkAndBothMessagesArePosted) {
  venue_.rootNode()->AddChild(MakeArray(3, 1));
  auto chunk = ChunkInFrontOfTheArray();
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::AddChunks, {chunk});
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::Calculate, 1, 0, Engine());

  auto ready = Await({FieldMessage::ChunksUpdated});
  ASSERT_TRUE(ready) << "no results-ready message";
  ASSERT_EQ(ready->chunks.size(), 1u);
  EXPECT_EQ(ready->chunks[0], chunk);
  ASSERT_TRUE(chunk->TakePendingResult());
  auto set = chunk->currentResult->getDataSet();
  ASSERT_TRUE(set);
  std::vector<std::pair<unsigned long long, double>> levels;
  set->GetSPL(levels, acoustics::AllBands, 0.0);
  ASSERT_EQ(levels.size(), 5u);
  EXPECT_GT(levels[0].second, levels[4].second) << "the level falls with distance";
  ready.reset();
  EXPECT_TRUE(Await({FieldMessage::CalculationDone})) << "no calculation-done message";
}

TEST_F(EngineHandlerTest, RemovedChunksLeaveTheEngine) {
  venue_.rootNode()->AddChild(MakeArray(1, 1));
  auto chunk = ChunkInFrontOfTheArray();
  auto until = [](auto condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  };
  // Records which field-point sets the engine computes.
  struct Recorder : acoustics::CalcListener {
    void OnCalcStart() override {}
    void OnCalcEnd(bool) override {}
    void OnData(std::uint64_t id) override {
      std::lock_guard<std::mutex> lock(mutex);
      ids.push_back(id);
    }
    bool Saw(std::uint64_t id) {
      std::lock_guard<std::mutex> lock(mutex);
      return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    std::mutex mutex;
    std::vector<std::uint64_t> ids;
  };
  Recorder before, after;
  auto engine = Engine();

  // The handler takes messages in order, so the calculation it is asked for comes after
  // it has handed the chunk's points to the engine.
  engine->AddListener(&before);
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::AddChunks, {chunk});
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::Calculate, 1, 0, Engine());
  ASSERT_TRUE(Await({FieldMessage::ChunksUpdated}));
  EXPECT_TRUE(until([&] { return before.Saw(chunk->id); }));
  engine->RemoveListener(&before);

  // The handler forgets the chunk only after it has taken its points out of the engine.
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::RemoveChunks, {chunk});
  ASSERT_TRUE(until([&] { return !handler_->KnowsChunk(chunk->id); }));
  engine->AddListener(&after);
  engine->Calculate(true);
  engine->RemoveListener(&after);
  EXPECT_FALSE(after.Saw(chunk->id)) << "the chunk's points are no longer in the engine";
}

// A chunk whose grid could not be built holds no points: what the engine still holds for
// it lies where the map used to be, and is taken out rather than computed again.
TEST_F(EngineHandlerTest, AChunkLeftWithoutPointsLeavesTheEngine) {
  venue_.rootNode()->AddChild(MakeArray(1, 1));
  auto emptied = ChunkInFrontOfTheArray();
  auto kept = ChunkInFrontOfTheArray();
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::AddChunks, {emptied, kept});
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::Calculate, 1, 0, Engine());
  ASSERT_TRUE(Await({FieldMessage::CalculationDone}));

  emptied->Clear();
  struct Recorder : acoustics::CalcListener {
    void OnCalcStart() override {}
    void OnCalcEnd(bool) override {}
    void OnData(std::uint64_t id) override {
      std::lock_guard<std::mutex> lock(mutex);
      ids.push_back(id);
    }
    std::vector<std::uint64_t> Ids() {
      std::lock_guard<std::mutex> lock(mutex);
      return ids;
    }
    std::mutex mutex;
    std::vector<std::uint64_t> ids;
  } recorder;
  Engine()->AddListener(&recorder);
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::ChunksUpdated, {emptied});
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::Calculate, 1, 0, Engine());
  const bool done = Await({FieldMessage::CalculationDone}) != nullptr;
  Engine()->RemoveListener(&recorder);
  ASSERT_TRUE(done);
  const auto ids = recorder.Ids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kept->id), 1) << "the run computed the other chunk";
  EXPECT_EQ(std::count(ids.begin(), ids.end(), emptied->id), 0) << "the engine computed the points the chunk lost";
  EXPECT_TRUE(handler_->KnowsChunk(emptied->id)) << "a grid built later is handed over again";
}

TEST_F(EngineHandlerTest, ReconnectedHandlerHearsTheFreshEngine) {
  ASSERT_TRUE(Host()->RecreateEngine());
  venue_.rootNode()->AddChild(MakeArray(1, 1));
  auto chunk = ChunkInFrontOfTheArray();
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::AddChunks, {chunk});
  exchange_.uiMessenger()->PostFieldMessage(FieldMessage::Calculate, 1, 0, Engine());
  EXPECT_TRUE(Await({FieldMessage::ChunksUpdated}));
}

}  // namespace
}  // namespace vornsys::testing

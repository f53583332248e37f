#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "acoustics/engine/ChangeVersion.h"
#include "acoustics/engine/IncomingChange.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/Field/FieldManager.h"

using namespace vornsys::field;

namespace {

class FieldManagerTest : public ::testing::Test {
 protected:
  std::shared_ptr<FieldChunk> NewChunk() { return std::make_shared<FieldChunk>(FieldChunk::PlanView); }
  IFieldMessenger& Ui() { return *exchange_.uiMessenger(); }
  IFieldMessenger& Audio() { return *exchange_.audioMessenger(); }

  FieldManager exchange_;
};

}  // namespace

TEST_F(FieldManagerTest, AMessageGoesToTheOtherSide) {
  exchange_.PostFieldMessage(false, nullptr);
  EXPECT_FALSE(Audio().GetFieldMessage());
  Ui().PostFieldMessage(FieldMessage::Calculate);
  EXPECT_FALSE(Ui().GetFieldMessage());
  auto message = Audio().GetFieldMessage();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->kind, FieldMessage::Calculate);
  EXPECT_TRUE(message->chunks.empty() && message->nodes.empty());
  EXPECT_FALSE(Audio().GetFieldMessage());
}

TEST_F(FieldManagerTest, UpdateWaitsWhileTheOtherSideOwnsItsChunk) {
  auto chunk = NewChunk();
  Ui().PostFieldMessage(FieldMessage::AddChunks, {chunk});
  auto add = Audio().GetFieldMessage();  // the audio side owns the chunk now
  ASSERT_TRUE(add);

  Audio().PostFieldMessage(FieldMessage::ChunksUpdated, {chunk});
  EXPECT_FALSE(Ui().GetFieldMessage());
  EXPECT_FALSE(Ui().GetFieldMessage());
  int audioFails = 0, uiFails = 0;
  exchange_.GetOwnershipFails(audioFails, uiFails);
  EXPECT_EQ(uiFails, 2);

  // Messages that need no chunk overtake the blocked one.
  Audio().PostFieldMessage(FieldMessage::CalculationDone);
  auto done = Ui().GetFieldMessage();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->kind, FieldMessage::CalculationDone);

  add.reset();  // the audio side lets go
  auto update = Ui().GetFieldMessage();
  ASSERT_TRUE(update);
  EXPECT_EQ(update->kind, FieldMessage::ChunksUpdated);
  // While the user interface holds it, the audio side cannot take the chunk.
  Ui().PostFieldMessage(FieldMessage::ChunksUpdated, {chunk});
  EXPECT_FALSE(Audio().GetFieldMessage());
  update.reset();
  EXPECT_TRUE(Audio().GetFieldMessage());
}

TEST_F(FieldManagerTest, UnknownChunksAreLeftOutAndFailedAttemptsGiveBack) {
  auto free = NewChunk();
  auto held = NewChunk();
  auto stranger = NewChunk();
  Ui().PostFieldMessage(FieldMessage::AddChunks, {free, held});
  Audio().GetFieldMessage().reset();
  auto token = Ui().GetOwnership({held});
  ASSERT_TRUE(token);

  // The chunk the exchange never registered is left out when the message is posted.
  Ui().PostFieldMessage(FieldMessage::ChunksUpdated, {free, held, stranger});
  EXPECT_FALSE(Audio().GetFieldMessage());
  // The failed attempt left the free chunk free for the other side.
  EXPECT_TRUE(Ui().GetOwnership({free}));
  EXPECT_TRUE(Ui().GetOwnership({}));
  token.reset();
  auto update = Audio().GetFieldMessage();
  ASSERT_TRUE(update);
  EXPECT_EQ(update->chunks, (FieldMessage::Chunks{free, held}));

  // A message naming only unknown chunks is not queued at all.
  Ui().PostFieldMessage(FieldMessage::ChunksUpdated, {stranger});
  Ui().PostFieldMessage(FieldMessage::RemoveChunks, {stranger});
  Audio().PostFieldMessage(FieldMessage::ChunksUpdated, {stranger});
  EXPECT_FALSE(Audio().GetFieldMessage());
  EXPECT_FALSE(Ui().GetFieldMessage());
}

TEST_F(FieldManagerTest, ACalculationWaitsBehindOlderChunkMessages) {
  auto chunk = NewChunk();
  auto other = NewChunk();
  Ui().PostFieldMessage(FieldMessage::AddChunks, {chunk, other});
  Audio().GetFieldMessage().reset();
  auto result = Ui().GetOwnership({chunk});  // the user interface shows a result for it

  Ui().PostFieldMessage(FieldMessage::ChunksUpdated, {chunk});
  Ui().PostFieldMessage(FieldMessage::Calculate);
  Ui().PostFieldMessage(FieldMessage::ChunksUpdated, {other});
  Ui().PostFieldMessage(FieldMessage::MapShown);
  // The younger update of a free chunk and a message other than a calculation go ahead.
  auto first = Audio().GetFieldMessage();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, FieldMessage::ChunksUpdated);
  EXPECT_EQ(first->chunks, FieldMessage::Chunks{other});
  first.reset();
  auto second = Audio().GetFieldMessage();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->kind, FieldMessage::MapShown);
  EXPECT_FALSE(Audio().GetFieldMessage()) << "the calculation overtook the blocked update";

  result.reset();
  auto update = Audio().GetFieldMessage();
  ASSERT_TRUE(update);
  EXPECT_EQ(update->kind, FieldMessage::ChunksUpdated);
  EXPECT_EQ(update->chunks, FieldMessage::Chunks{chunk});
  auto calculate = Audio().GetFieldMessage();
  ASSERT_TRUE(calculate);
  EXPECT_EQ(calculate->kind, FieldMessage::Calculate);
}

TEST_F(FieldManagerTest, AddingAManagedChunkAgainLeavesItWhereItIs) {
  auto chunk = NewChunk();
  Ui().PostFieldMessage(FieldMessage::AddChunks, {chunk});
  auto token = Ui().GetOwnership({chunk});
  ASSERT_TRUE(token);
  Ui().PostFieldMessage(FieldMessage::AddChunks, {chunk});
  EXPECT_FALSE(Audio().GetFieldMessage());  // still owned by the user-interface side
  token.reset();
  EXPECT_TRUE(Audio().GetFieldMessage());
}

TEST_F(FieldManagerTest, RemovalReachesTheAudioSideAndEndsTheChunk) {
  // Posted while the audio side works on the chunk: the owner may take it; once both
  // messages are gone the exchange has forgotten the chunk and lets it go.
  auto chunk = NewChunk();
  std::weak_ptr<FieldChunk> watched = chunk;
  Ui().PostFieldMessage(FieldMessage::AddChunks, {chunk});
  auto add = Audio().GetFieldMessage();
  Ui().PostFieldMessage(FieldMessage::RemoveChunks, {chunk});
  EXPECT_FALSE(Ui().GetOwnership({chunk}));
  auto removal = Audio().GetFieldMessage();
  ASSERT_TRUE(removal);
  EXPECT_EQ(removal->kind, FieldMessage::RemoveChunks);
  add.reset();
  removal.reset();
  EXPECT_FALSE(Ui().GetOwnership({chunk})) << "a removed chunk is no longer known";
  Ui().PostFieldMessage(FieldMessage::ChunksUpdated, {chunk});
  EXPECT_FALSE(Audio().GetFieldMessage()) << "a later message for a removed chunk is dropped";
  chunk.reset();
  EXPECT_TRUE(watched.expired()) << "the exchange still holds a removed chunk";

  // Posted while the user interface holds a result for it.
  auto other = NewChunk();
  Ui().PostFieldMessage(FieldMessage::AddChunks, {other});
  Audio().GetFieldMessage().reset();
  Audio().PostFieldMessage(FieldMessage::ChunksUpdated, {other});
  auto result = Ui().GetFieldMessage();
  ASSERT_TRUE(result);
  Ui().PostFieldMessage(FieldMessage::RemoveChunks, {other});
  result.reset();
  EXPECT_TRUE(Audio().GetFieldMessage());

  // Posted before its add was taken: both arrive, in order; a result the audio side
  // posted meanwhile is dropped once the removal went through.
  auto late = NewChunk();
  Ui().PostFieldMessage(FieldMessage::AddChunks, {late});
  Ui().PostFieldMessage(FieldMessage::RemoveChunks, {late});
  auto first = Audio().GetFieldMessage();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind, FieldMessage::AddChunks);
  Audio().PostFieldMessage(FieldMessage::ChunksUpdated, {late});
  first.reset();
  auto second = Audio().GetFieldMessage();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->kind, FieldMessage::RemoveChunks);
  second.reset();
  EXPECT_FALSE(Ui().GetFieldMessage());

  // For a chunk that was never added there is nothing to remove.
  Ui().PostFieldMessage(FieldMessage::RemoveChunks, {NewChunk()});
  EXPECT_FALSE(Audio().GetFieldMessage());
}

TEST_F(FieldManagerTest, TwoSidesNeverWorkOnAChunkAtOnce) {
  std::vector<std::shared_ptr<FieldChunk>> chunks;
  for (int i = 0; i < 4; ++i) chunks.push_back(NewChunk());
  Ui().PostFieldMessage(FieldMessage::AddChunks, chunks);
  std::vector<std::atomic<int>> users(chunks.size());
  std::atomic<bool> overlap{false}, stop{false};
  std::atomic<int> handled{0};

  auto work = [&](IFieldMessenger& side, IFieldMessenger& peer) {
    while (!stop) {
      auto message = side.GetFieldMessage();
      if (!message) {
        std::this_thread::yield();
        continue;
      }
      for (const auto& chunk : message->chunks) {
        for (std::size_t i = 0; i < chunks.size(); ++i) {
          if (chunks[i] == chunk && users[i].fetch_add(1) != 0) overlap = true;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      for (const auto& chunk : message->chunks) {
        for (std::size_t i = 0; i < chunks.size(); ++i) {
          if (chunks[i] == chunk) users[i].fetch_sub(1);
        }
      }
      if (!message->chunks.empty() && ++handled < 2000) {
        peer.PostFieldMessage(FieldMessage::ChunksUpdated, {message->chunks[handled % message->chunks.size()]});
      }
    }
  };
  std::thread audio([&] { work(Audio(), Audio()); });
  std::thread ui([&] { work(Ui(), Ui()); });
  // Runs until the two sides have passed the chunks back and forth 2000 times, however
  // slowly a loaded machine lets them; the limit only ends a test that went wrong.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (handled < 2000 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  stop = true;
  audio.join();
  ui.join();
  EXPECT_FALSE(overlap.load());
  EXPECT_GE(handled.load(), 2000);
}

// A chunk message carries the change its grid makes to the engine's inputs: the change
// stays unsettled while the message is queued and while it is being handled, and is let go
// of with the message, also when the message is dropped because its chunk went meanwhile,
// or is still queued when the exchange goes. A change never let go of would keep every
// calculation asked for from covering it.
TEST_F(FieldManagerTest, AChunkMessageLetsGoOfItsChangeWithTheMessage) {
  auto version = std::make_shared<vornsys::acoustics::ChangeVersion>();
  auto chunk = NewChunk();
  Ui().PostFieldMessage(FieldMessage::AddChunks, {chunk}, version->announce());
  const std::uint64_t announced = version->newest();
  EXPECT_LT(version->settled(), announced) << "queued";
  auto taken = Audio().GetFieldMessage();
  ASSERT_TRUE(taken);
  EXPECT_LT(version->settled(), announced) << "being handled";
  taken.reset();
  EXPECT_EQ(version->settled(), announced);

  // Its removal handled, the chunk is forgotten: a later update of it is dropped, change and all.
  Ui().PostFieldMessage(FieldMessage::RemoveChunks, {chunk});
  Audio().GetFieldMessage().reset();
  Ui().PostFieldMessage(FieldMessage::ChunksUpdated, {chunk}, version->announce());
  EXPECT_FALSE(Audio().GetFieldMessage());
  EXPECT_EQ(version->settled(), version->newest());

  {
    FieldManager closing;
    closing.uiMessenger()->PostFieldMessage(FieldMessage::AddChunks, {NewChunk()}, version->announce());
    EXPECT_LT(version->settled(), version->newest());
  }
  EXPECT_EQ(version->settled(), version->newest());
}

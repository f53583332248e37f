/*
 * Checks that the application object holds one engine host, and that the project's venue and the
 * engine handler share its engine, also after the engine is recreated. The second test adds a
 * speaker array to the venue and builds a three-point chunk. It then drives the handler through a
 * local FieldManager: the UI side posts AddChunks and Calculate, and the handler answers from the
 * audio side. The test polls for ChunksUpdated until a 20 second deadline. Cleanup runs before the
 * asserts, so no running handler or stray node is left in the shared venue.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "acoustics/cluster/LoudspeakerCluster.h"
#include "acoustics/engine/IVornAcoustics.h"
#include "src/VornApp.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/EngineHost.h"
#include "src/data/Field/AudioEngineHandler.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/Field/FieldManager.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"

namespace vornsys {
namespace {

using field::FieldMessage;

TEST(AppObjectTest, OwnsOneHostThatTheProjectVenueAndTheHandlerShare) {
  VornApp* app = VornApp::Get();
  ASSERT_TRUE(app);
  ASSERT_TRUE(app->engineHost());
  EXPECT_TRUE(app->engine());
  EXPECT_EQ(app->engine(), app->engineHost()->engine());
  EXPECT_TRUE(app->engineHandler());
  EXPECT_EQ(ProjectDefinition::instance()->venue()->engineHost(), app->engineHost())
      << "the project's surfaces and arrays register with the application's engine";
}

TEST(AppObjectTest, RecreateEngineDestroysTheOldOneAndTheHandlerHearsTheFreshOne) {
  VornApp* app = VornApp::Get();
  ASSERT_TRUE(app);
  // A weak pointer keeps the old engine from being held by the test itself, so its expiry shows
  // RecreateEngine released it.
  std::weak_ptr<acoustics::IVornAcoustics> old = app->engine();
  ASSERT_FALSE(old.expired());
  ASSERT_TRUE(app->RecreateEngine());
  EXPECT_TRUE(old.expired()) << "the previous engine is destroyed";
  ASSERT_TRUE(app->engine());

  // An array in the project's venue and a chunk in front of it: the handler, fed through
  // an exchange of the test's own, brings the chunk results only if the array reached the
  // fresh engine and the handler listens to that engine.
  auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
  array->AddChild(LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT"));
  const Node::Ptr& root = ProjectDefinition::instance()->venue()->rootNode();
  root->AddChild(array);
  auto chunk = std::make_shared<field::FieldChunk>(field::FieldChunk::PlanView);
  // Points at x = 5, 8 and 11, at height 1.2, laid out as one row of three columns.
  for (int i = 0; i < 3; ++i) chunk->AddPoint(5.0 + 3 * i, 0.0, 1.2);
  chunk->columns = 3;
  chunk->rows = 1;

  field::FieldManager exchange;
  auto handler = app->engineHandler();
  // A short pass interval lets results arrive well within the deadline.
  handler->setPassInterval(std::chrono::milliseconds(5));
  handler->Start(exchange.audioMessenger());
  exchange.uiMessenger()->PostFieldMessage(FieldMessage::AddChunks, {chunk});
  exchange.uiMessenger()->PostFieldMessage(FieldMessage::Calculate, 1, 0, app->engine());
  std::shared_ptr<FieldMessage> ready;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ready && std::chrono::steady_clock::now() < deadline) {
    auto message = exchange.uiMessenger()->GetFieldMessage();
    if (message && message->kind == FieldMessage::ChunksUpdated) {
      ready = message;
    } else if (!message) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // This comes before the asserts because a failing ASSERT returns at once and would skip it.
  handler->StopAndDetach();
  root->RemoveChildById(array->GetId());
  ASSERT_TRUE(ready) << "no results from the fresh engine";
  EXPECT_TRUE(chunk->TakePendingResult());
}

}  // namespace
}  // namespace vornsys

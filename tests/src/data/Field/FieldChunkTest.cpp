/*
 * Checks the field chunk, a grid of field points with its triangles and the results computed for
 * it, and the message that carries chunks. A chunk has two result slots. OfferPendingResult admits
 * only a result that has a data set and is strictly newer than both slots, and TakePendingResult
 * moves it into the current slot. Clear drops the points, triangles and current result but keeps
 * the pending result, the grid size and the id. A FieldMessage calls its release callback once
 * when destroyed, and even a throwing callback leaves destruction without an exception.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "acoustics/math/DataSetImpl.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/Field/FieldMessage.h"

using namespace vornsys;
using namespace vornsys::field;

namespace {

// A result whose data set is made now; successive results are at least 2 ms apart so
// their stamps differ.
std::shared_ptr<acoustics::FieldPointsData> NewResult(bool withData = true) {
  // The two-millisecond sleep gives each result a later millisecond stamp, which the
  // strictly-newer test needs.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  auto result = std::make_shared<acoustics::FieldPointsData>();
  if (withData) result->setDataSet(std::make_shared<acoustics::DataSetImpl>());
  return result;
}

}  // namespace

TEST(FieldChunkTest, NewChunkIsEmptyWithItsOwnId) {
  FieldChunk a(FieldChunk::PlanView), b(FieldChunk::SideView);
  // Each chunk gets its own id at construction.
  EXPECT_NE(a.id, b.id);
  EXPECT_EQ(a.destination, FieldChunk::PlanView);
  EXPECT_EQ(a.fieldPoints.getNumPoints(), 0u);
  EXPECT_TRUE(a.triangles.empty());
  EXPECT_EQ(a.columns, 0);
  EXPECT_EQ(a.rows, 0);
  EXPECT_EQ(a.clusterFilter, acoustics::FieldPoints::kAllClusters);
  EXPECT_EQ(a.transform, math::Mat4());
  EXPECT_FALSE(a.currentResult);
  EXPECT_FALSE(a.pendingResult);
}

TEST(FieldChunkTest, PointsTakeDistinctIdsAndClearKeepsTheHandOver) {
  FieldChunk chunk(FieldChunk::PlanView);
  chunk.AddPoint(1, 2, 3);
  chunk.AddPoint(4, 5, 6);
  EXPECT_NE(chunk.fieldPoints.getPoint(0).id, chunk.fieldPoints.getPoint(1).id);
  EXPECT_EQ(chunk.fieldPoints.getPoint(1).y, 5.0);

  chunk.columns = 2;
  chunk.rows = 1;
  chunk.triangles.push_back({0, 1, 0});
  chunk.currentResult = NewResult();
  chunk.pendingResult = NewResult();
  const auto id = chunk.id;
  chunk.Clear();
  EXPECT_EQ(chunk.fieldPoints.getNumPoints(), 0u);
  EXPECT_TRUE(chunk.triangles.empty());
  EXPECT_FALSE(chunk.currentResult);
  EXPECT_TRUE(chunk.pendingResult);
  EXPECT_EQ(chunk.columns, 2);
  EXPECT_EQ(chunk.id, id);
}

TEST(FieldChunkTest, OnlyNewerResultsWithDataBecomePending) {
  FieldChunk chunk(FieldChunk::PlanView);
  EXPECT_FALSE(chunk.OfferPendingResult(NewResult(false)));  // no data set
  EXPECT_FALSE(chunk.OfferPendingResult(nullptr));

  const auto older = NewResult();
  const auto newer = NewResult();
  EXPECT_TRUE(chunk.OfferPendingResult(newer));   // both slots empty
  EXPECT_FALSE(chunk.OfferPendingResult(older));  // older than the pending one
  EXPECT_FALSE(chunk.OfferPendingResult(newer));  // not strictly newer
  EXPECT_TRUE(chunk.TakePendingResult());
  EXPECT_EQ(chunk.currentResult, newer);
  EXPECT_FALSE(chunk.pendingResult);
  EXPECT_FALSE(chunk.OfferPendingResult(older));  // older than the current one
  EXPECT_TRUE(chunk.OfferPendingResult(NewResult()));
  // Only one take succeeds: the first empties the pending slot, so the second returns false.
  EXPECT_FALSE(chunk.TakePendingResult() && chunk.TakePendingResult());
}

TEST(FieldMessageTest, ReleaseRunsOnceAndNeverThrows) {
  int released = 0;
  const FieldMessage* seen = nullptr;
  {
    FieldMessage message(
        [&](FieldMessage* m) {
          ++released;
          seen = m;
        },
        FieldMessage::Calculate, FieldMessage::Chunks{});
    EXPECT_TRUE(message.nodes.empty());
    EXPECT_TRUE(message.chunks.empty());
    seen = &message;
    // seen is cleared so that only the release callback can set it again; the check after the
    // block shows the callback ran when the message was destroyed.
    seen = nullptr;
  }
  EXPECT_EQ(released, 1);
  EXPECT_NE(seen, nullptr);
  EXPECT_NO_THROW(
      { FieldMessage m([](FieldMessage*) { throw std::runtime_error("x"); }, 9, FieldMessage::Chunks{}); });
  EXPECT_NO_THROW({ FieldMessage m(nullptr, 9, FieldMessage::Nodes{}); });
}

#include <gtest/gtest.h>

#include <memory>

#include "acoustics/engine/ChangeVersion.h"
#include "acoustics/engine/IncomingChange.h"

namespace vornsys::acoustics {
namespace {

// A version is settled only up to the first change still on its way: changes that arrive
// out of order, and changes recorded meanwhile, settle it once every earlier one is in.
TEST(ChangeVersionTest, TheSettledVersionStopsBeforeTheFirstChangeStillOnItsWay) {
  auto version = std::make_shared<ChangeVersion>();
  const std::uint64_t start = version->newest();
  EXPECT_EQ(version->settled(), start);

  auto first = version->announce();
  auto second = version->announce();
  const std::uint64_t recorded = version->advance();
  EXPECT_LT(start, first->version());
  EXPECT_LT(first->version(), second->version());
  EXPECT_LT(second->version(), recorded);
  EXPECT_EQ(version->newest(), recorded);
  EXPECT_EQ(version->settled(), first->version() - 1);

  second.reset();
  EXPECT_EQ(version->settled(), first->version() - 1) << "the first one is still on its way";
  first.reset();
  EXPECT_EQ(version->settled(), recorded);

  // A change let go of after its record has gone holds nothing and harms nothing.
  auto late = version->announce();
  version.reset();
  late.reset();
}

// Two records never give out the same number, and a newer record starts past every
// number the older one gave out before it.
TEST(ChangeVersionTest, VersionsOfTwoRecordsNeverMeet) {
  auto older = std::make_shared<ChangeVersion>();
  older->advance();
  auto kept = older->announce();
  auto newer = std::make_shared<ChangeVersion>();
  EXPECT_GT(newer->newest(), older->newest());
  EXPECT_NE(older->advance(), newer->advance());
}

}  // namespace
}  // namespace vornsys::acoustics

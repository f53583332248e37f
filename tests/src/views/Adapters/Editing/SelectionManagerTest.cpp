#include <gtest/gtest.h>

#include <vector>

#include "src/views/Adapters/SelectionManager.h"

namespace vornsys {
namespace {

using Ids = std::vector<unsigned long long>;

// Held ids 30, 5, 1000000000000 and 12 (added out of order), with 1e12 and 5 selected.
class SelectionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (unsigned long long id : {30ULL, 5ULL, 1000000000000ULL, 12ULL}) manager_.addEntity(id);
    manager_.selectEntity(1000000000000ULL, true);
    manager_.selectEntity(5, true);
  }

  SelectionManager manager_;
};

TEST_F(SelectionManagerTest, SelectedIdsComeInAscendingNumericOrder) {
  EXPECT_EQ(manager_.getSetSelected(), (Ids{5, 1000000000000ULL}));
  EXPECT_EQ(manager_.countSelected(), 2u);
}

TEST_F(SelectionManagerTest, WholeSelectionOperations) {
  manager_.invertSelection();
  EXPECT_EQ(manager_.getSetSelected(), (Ids{12, 30}));
  manager_.selectAll();
  EXPECT_EQ(manager_.getSetSelected(), (Ids{5, 12, 30, 1000000000000ULL}));
  manager_.selectNone();
  EXPECT_TRUE(manager_.getSetSelected().empty());
  EXPECT_EQ(manager_.countSelected(), 0u);
}

TEST_F(SelectionManagerTest, ChangesOfSingleIds) {
  // Re-adding a selected id keeps it held but unselected.
  manager_.addEntity(5);
  // An id that is not held is neither selected nor added.
  manager_.selectEntity(7, true);
  // Removing a selected id takes it out of the selection at once.
  manager_.removeEntity(1000000000000ULL);
  manager_.removeEntity(99);  // not held: no effect
  manager_.selectEntity(30, true);
  manager_.selectEntity(30, false);
  manager_.selectEntity(12, true);

  EXPECT_EQ(manager_.getSetSelected(), (Ids{12}));

  struct Case {
    unsigned long long id;
    bool exists;
    bool selected;
  };
  const Case cases[] = {
      {5, true, false},   {12, true, true}, {30, true, false}, {7, false, false}, {1000000000000ULL, false, false},
      {99, false, false},
  };
  for (const Case& c : cases) {
    bool exists = !c.exists;
    bool selected = !c.selected;
    manager_.getEntityState(c.id, exists, selected);
    EXPECT_EQ(exists, c.exists) << c.id;
    EXPECT_EQ(selected, c.selected) << c.id;
  }
}

TEST(SelectionManagerEmptyTest, HasNoSelection) {
  SelectionManager manager;
  manager.selectAll();
  manager.invertSelection();
  EXPECT_TRUE(manager.getSetSelected().empty());
  EXPECT_EQ(manager.countSelected(), 0u);
}

}  // namespace
}  // namespace vornsys

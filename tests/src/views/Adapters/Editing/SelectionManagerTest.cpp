#include "src/views/Adapters/SelectionManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace vornsys {
namespace {

using Ids = std::vector<unsigned long long>;

// Held ids 30, 5, 1000000000000 and 12 (added out of order), with 1e12 and 5 selected.
class SelectionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (unsigned long long id : {30ULL, 5ULL, 1000000000000ULL, 12ULL}) m_manager.addEntity(id);
    m_manager.selectEntity(1000000000000ULL, true);
    m_manager.selectEntity(5, true);
  }

  SelectionManager m_manager;
};

TEST_F(SelectionManagerTest, SelectedIdsComeInAscendingNumericOrder) {
  EXPECT_EQ(m_manager.getSetSelected(), (Ids{5, 1000000000000ULL}));
  EXPECT_EQ(m_manager.countSelected(), 2u);
}

TEST_F(SelectionManagerTest, WholeSelectionOperations) {
  m_manager.invertSelection();
  EXPECT_EQ(m_manager.getSetSelected(), (Ids{12, 30}));
  m_manager.selectAll();
  EXPECT_EQ(m_manager.getSetSelected(), (Ids{5, 12, 30, 1000000000000ULL}));
  m_manager.selectNone();
  EXPECT_TRUE(m_manager.getSetSelected().empty());
  EXPECT_EQ(m_manager.countSelected(), 0u);
}

TEST_F(SelectionManagerTest, ChangesOfSingleIds) {
  // Re-adding a selected id keeps it held but unselected.
  m_manager.addEntity(5);
  // An id that is not held is neither selected nor added.
  m_manager.selectEntity(7, true);
  // Removing a selected id takes it out of the selection at once.
  m_manager.removeEntity(1000000000000ULL);
  m_manager.removeEntity(99);  // not held: no effect
  m_manager.selectEntity(30, true);
  m_manager.selectEntity(30, false);
  m_manager.selectEntity(12, true);

  EXPECT_EQ(m_manager.getSetSelected(), (Ids{12}));

  struct Case {
    unsigned long long id;
    bool exists;
    bool selected;
  };
  const Case cases[] = {
      {5, true, false}, {12, true, true}, {30, true, false}, {7, false, false},
      {1000000000000ULL, false, false}, {99, false, false},
  };
  for (const Case& c : cases) {
    bool exists = !c.exists;
    bool selected = !c.selected;
    m_manager.getEntityState(c.id, exists, selected);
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

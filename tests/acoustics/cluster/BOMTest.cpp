/*
 * Checks how BOM merges, appends and removes parts, using items whose texts all derive from a
 * name. Two items count as the same part when their texts match byte for byte. Adding a matching
 * item raises the stored count by one, whatever count the new item carries. Appending a bill adds
 * each of its items in turn, and appending a bill to itself changes nothing. Removal counts an
 * item down before erasing it. Any index past the end reads one shared default item.
 */
#include <gtest/gtest.h>

#include "acoustics/cluster/BOM.h"

namespace vornsys::acoustics {
namespace {

// The SKU is "SKU-" plus the name and the description is always "part", so two items with the same
// name have equal texts and merge.
BOMInfo Item(const char* name, int count = 1) {
  BOMInfo item(name, std::string("SKU-") + name, "part");
  item.count = count;
  return item;
}

TEST(BOM, AddItemMergesEqualTextsWhateverTheCount) {
  BOM bom;
  bom.addItem(Item("a"));
  bom.addItem(Item("a", 5));  // equal texts: existing count + 1, not + 5
  bom.addItem(Item("b", 3));  // new: keeps its own count
  ASSERT_EQ(bom.getItemCount(), 2u);
  EXPECT_EQ(bom.getItem(0).count, 2);
  EXPECT_EQ(bom.getItem(1).count, 3);

  BOMInfo other = Item("a");
  other.description = "part ";  // byte comparison: a trailing blank is another part
  bom.addItem(other);
  EXPECT_EQ(bom.getItemCount(), 3u);
}

TEST(BOM, AppendAddsEachItemOnceAndIgnoresItself) {
  BOM source;
  source.addItem(Item("a", 3));
  BOM withIt;
  withIt.addItem(Item("a"));
  withIt.append(source);
  // The source item's count of 3 still adds only one to the matching item, giving 2.
  EXPECT_EQ(withIt.getItem(0).count, 2);
  BOM without;
  without.append(source);
  // Into an empty bill the item arrives with its own count of 3.
  EXPECT_EQ(without.getItem(0).count, 3);
  without.append(without);
  EXPECT_EQ(without.getItemCount(), 1u);
  EXPECT_EQ(without.getItem(0).count, 3);
}

TEST(BOM, RemoveCountsDownThenErases) {
  BOM bom;
  bom.addItem(Item("a", 2));
  bom.addItem(Item("b"));
  bom.addItem(Item("c"));
  bom.removeItem(Item("a"));
  EXPECT_EQ(bom.getItem(0).count, 1);
  bom.removeItem(Item("b"));
  ASSERT_EQ(bom.getItemCount(), 2u);
  EXPECT_EQ(bom.getItem(1).name, "c");  // later items move up
  // Removing a part the bill does not hold leaves it unchanged.
  bom.removeItem(Item("zz"));
  EXPECT_EQ(bom.getItemCount(), 2u);

  BOM both;
  both.addItem(Item("a"));
  both.addItem(Item("c"));
  // remove takes each listed item once: "a" drops from count 1 to erased, and "c" is erased, so
  // the bill ends empty.
  bom.remove(both);
  EXPECT_EQ(bom.getItemCount(), 0u);
}

TEST(BOM, OutOfRangeReadsTheDefaultItem) {
  BOM bom;
  bom.addItem(Item("a"));
  bom.addItem(Item("b"));
  // Index 5 is past the two items, so a default item comes back with empty texts and a count of 1.
  const BOMInfo& item = bom.getItemRef(5);
  EXPECT_TRUE(item.name.empty() && item.sku.empty() && item.description.empty());
  EXPECT_EQ(item.count, 1);
  // Both out-of-range reads return the same object.
  EXPECT_EQ(&item, &bom.getItemRef(9));
  EXPECT_EQ(bom.getItem(2).count, 1);
}

}  // namespace
}  // namespace vornsys::acoustics

/*
 * Checks the table model that shows a bill of materials as rows of item, SKU, description and
 * quantity. Rows are padded to at least twenty, so an empty or short bill still shows a page of
 * blank but aligned cells. Each test builds a model with no parent, fills it through load with a
 * BOM, and reads it back through the item-model calls data, headerData, rowCount and flags, plus
 * numberOfBomInfoObjects and getBomInfo. QAbstractItemModelTester in fatal mode checks the general
 * item-model rules while a test runs, and a QSignalSpy counts the resets that load emits.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <stdexcept>
#include <string>

#include "src/data/BOMTableModel/BOMTableModel.h"

namespace vornsys {
namespace {

// Builds a bill whose i-th entry has the texts "Item i", "SKU-i" and "Part i", so every entry
// stays a row of its own with quantity 1.
acoustics::BOM BillOf(int items) {
  acoustics::BOM bom;
  for (int i = 0; i < items; ++i)
    bom.addItem(
        acoustics::BOMInfo("Item " + std::to_string(i), "SKU-" + std::to_string(i), "Part " + std::to_string(i)));
  return bom;
}

// Reads one cell through the model's own index, in the display role unless another is given.
QVariant Cell(const BOMTableModel& model, int row, int column, int role = Qt::DisplayRole) {
  return model.data(model.index(row, column), role);
}

TEST(BOMTableModel, EmptyBillShowsAPageOfEmptyAlignedRows) {
  BOMTableModel model(nullptr);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(model.rowCount(), 20);
  EXPECT_EQ(model.columnCount(), 4);
  EXPECT_EQ(model.numberOfBomInfoObjects(), 0u);
  for (int row = 0; row < 20; ++row) {
    for (int column = 0; column < 4; ++column) {
      EXPECT_FALSE(Cell(model, row, column).isValid());
      // The quantity column (3) is centred and the text columns are left-aligned, all vertically
      // centred, filler rows included.
      const int expected = column == 3 ? (Qt::AlignHCenter | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
      EXPECT_EQ(Cell(model, row, column, Qt::TextAlignmentRole).toInt(), expected);
    }
  }
  // Pins the raw values: AlignLeft 1 plus AlignVCenter 128 gives 129, and AlignHCenter 4 plus 128
  // gives 132.
  EXPECT_EQ(Cell(model, 0, 0, Qt::TextAlignmentRole).toInt(), 129);
  EXPECT_EQ(Cell(model, 0, 3, Qt::TextAlignmentRole).toInt(), 132);
  // A cell has nothing below it.
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
  EXPECT_EQ(model.columnCount(model.index(0, 0)), 0);
}

TEST(BOMTableModel, RowCountIsTheItemCountButAtLeastTwenty) {
  const struct {
    int items;
    int rows;
  } cases[] = {{1, 20}, {19, 20}, {20, 20}, {21, 21}, {45, 45}};
  for (const auto& c : cases) {
    BOMTableModel model(nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.load(BillOf(c.items));
    EXPECT_EQ(model.rowCount(), c.rows) << c.items << " items";
    EXPECT_EQ(model.numberOfBomInfoObjects(), static_cast<unsigned>(c.items));
    // The row after the last item is empty, whether it is a filler row (1 item) or lies past the
    // last row (45 items).
    EXPECT_TRUE(Cell(model, c.items - 1, 0).isValid());
    EXPECT_FALSE(Cell(model, c.items, 0).isValid());
  }
}

TEST(BOMTableModel, CellsShowTextsAndTheCountAsAnInt) {
  acoustics::BOM bom;
  // The same item added three times makes one row with quantity 3, not three rows; the non-ASCII
  // name checks that the text comes through as UTF-8.
  acoustics::BOMInfo column("Säule", "SKU-7", "Array module, 24 drivers");
  bom.addItem(column);
  bom.addItem(column);
  bom.addItem(column);
  bom.addItem(acoustics::BOMInfo("Bracket", "SKU-8", "Wall bracket"));
  BOMTableModel model(nullptr);
  model.load(bom);

  EXPECT_EQ(Cell(model, 0, 0).toString(), QString::fromUtf8("Säule"));
  EXPECT_EQ(Cell(model, 0, 1).toString(), "SKU-7");
  EXPECT_EQ(Cell(model, 0, 2).toString(), "Array module, 24 drivers");
  const QVariant quantity = Cell(model, 0, 3);
  // The quantity is held as an int in the variant, not as text.
  EXPECT_EQ(quantity.type(), QVariant::Int);
  EXPECT_EQ(quantity.toInt(), 3);
  EXPECT_EQ(Cell(model, 0, 0).type(), QVariant::String);
  EXPECT_EQ(Cell(model, 1, 0).toString(), "Bracket");
  EXPECT_EQ(Cell(model, 1, 3).toInt(), 1);
  // Only display and alignment are answered.
  EXPECT_FALSE(Cell(model, 0, 0, Qt::EditRole).isValid());
  EXPECT_FALSE(Cell(model, 0, 0, Qt::ToolTipRole).isValid());
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(BOMTableModel, HeadersOnlyForTheFourHorizontalDisplaySections) {
  BOMTableModel model(nullptr);
  const char* const names[] = {"ITEM", "SKU", "DESCRIPTION", "QUANTITY"};
  for (int section = 0; section < 4; ++section) {
    EXPECT_EQ(model.headerData(section, Qt::Horizontal, Qt::DisplayRole).toString(), names[section]);
    EXPECT_FALSE(model.headerData(section, Qt::Vertical, Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.headerData(section, Qt::Horizontal, Qt::ToolTipRole).isValid());
  }
  EXPECT_FALSE(model.headerData(4, Qt::Horizontal, Qt::DisplayRole).isValid());
  EXPECT_FALSE(model.headerData(-1, Qt::Horizontal, Qt::DisplayRole).isValid());
}

TEST(BOMTableModel, LoadResetsAndAShorterBillLeavesFillerRows) {
  BOMTableModel model(nullptr);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  model.load(BillOf(25));
  EXPECT_EQ(model.rowCount(), 25);
  model.load(BillOf(3));
  // Each load is a full reset. After 25 items, a 3-item bill falls back to twenty rows, so row 24
  // is now outside the model.
  EXPECT_EQ(resets.count(), 2);
  EXPECT_EQ(model.rowCount(), 20);
  EXPECT_EQ(Cell(model, 2, 0).toString(), "Item 2");
  EXPECT_FALSE(Cell(model, 3, 0).isValid());
  EXPECT_FALSE(Cell(model, 24, 0).isValid());
}

TEST(BOMTableModel, ItemPastTheEndThrowsOutOfRange) {
  BOMTableModel model(nullptr);
  model.load(BillOf(2));
  EXPECT_EQ(model.getBomInfo(1).sku, "SKU-1");
  try {
    // Index 2 of a two-item bill is past the end: getBomInfo throws instead of answering with a
    // filler row.
    model.getBomInfo(2);
    FAIL() << "no exception";
  } catch (std::out_of_range const& e) {
    EXPECT_STREQ(e.what(), "Invalid index for table model");
  }
}

}  // namespace
}  // namespace vornsys

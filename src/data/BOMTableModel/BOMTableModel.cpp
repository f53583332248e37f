#include "src/data/BOMTableModel/BOMTableModel.h"

#include <QString>
#include <algorithm>
#include <stdexcept>

#include "src/Utility/DuskwrenLogger.h"

namespace vornsys {

BOMTableModel::BOMTableModel(QObject* parent) : QAbstractTableModel(parent) {}

BOMTableModel::~BOMTableModel() = default;

// A table has no rows or columns below a cell: answering the full table under every cell
// would make the model an endless tree to anything that walks it.
int BOMTableModel::rowCount(QModelIndex const& parent) const {
  if (parent.isValid()) return 0;
  return std::max(static_cast<int>(bom_.getItemCount()), kMinimumRows);
}

int BOMTableModel::columnCount(QModelIndex const& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant BOMTableModel::data(QModelIndex const& index, int role) const {
  if (role == Qt::TextAlignmentRole) {
    // Filler rows are aligned too, so the empty grid looks like the filled part.
    const Qt::Alignment alignment = index.column() == kQuantityColumn ? (Qt::AlignHCenter | Qt::AlignVCenter)
                                                                      : (Qt::AlignLeft | Qt::AlignVCenter);
    return static_cast<int>(alignment);
  }
  if (role != Qt::DisplayRole || index.row() < 0 || static_cast<unsigned>(index.row()) >= numberOfBomInfoObjects())
    return QVariant();
  try {
    return cellText(index.row(), index.column());
  } catch (std::exception const& e) {
    DuskwrenLogger::instance()->logStdEx(e, __FILE__, "data", __LINE__);
    return QVariant();
  }
}

QVariant BOMTableModel::cellText(int row, int column) const {
  const acoustics::BOMInfo item = getBomInfo(static_cast<unsigned>(row));
  switch (column) {
    case 0:
      return QString::fromStdString(item.name);
    case 1:
      return QString::fromStdString(item.sku);
    case 2:
      return QString::fromStdString(item.description);
    case kQuantityColumn:
      return static_cast<int>(item.count);
    default:
      return QVariant();
  }
}

QVariant BOMTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  switch (section) {
    case 0:
      return tr("ITEM");
    case 1:
      return tr("SKU");
    case 2:
      return tr("DESCRIPTION");
    case kQuantityColumn:
      return tr("QUANTITY");
    default:
      return QVariant();
  }
}

unsigned int BOMTableModel::numberOfBomInfoObjects() const { return static_cast<unsigned>(bom_.getItemCount()); }

acoustics::BOMInfo const& BOMTableModel::getBomInfo(unsigned int index) const {
  if (index >= numberOfBomInfoObjects()) {
    const std::out_of_range error("Invalid index for table model");
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "getBomInfo", __LINE__);
    throw error;
  }
  return bom_.getItemRef(index);
}

void BOMTableModel::load(acoustics::BOM const& bom) {
  beginResetModel();
  // Copy first: loading the model's own bill must not clear what it copies from.
  if (&bom != &bom_) bom_ = bom;
  endResetModel();
}

}  // namespace vornsys

#pragma once

#include <QAbstractTableModel>

#include "acoustics/cluster/BOM.h"

namespace vornsys {

// Read-only table over a copy of the project's bill of materials. It always shows at least
// a page of rows, so that a short or empty bill still fills the report with an empty grid.
class BOMTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit BOMTableModel(QObject* parent = nullptr);
  ~BOMTableModel() override;

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  unsigned int numberOfBomInfoObjects() const;
  // Throws std::out_of_range for an index past the last item.
  acoustics::BOMInfo const& getBomInfo(unsigned int index) const;
  void load(acoustics::BOM const& bom);

  static constexpr int kMinimumRows = 20;
  static constexpr int kColumns = 4;
  static constexpr int kQuantityColumn = 3;

 private:
  QVariant cellText(int row, int column) const;

  acoustics::BOM bom_;
};

}  // namespace vornsys

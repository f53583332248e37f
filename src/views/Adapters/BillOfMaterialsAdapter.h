#pragma once

#include <QString>
#include <string>

#include "src/views/Adapters/AdapterBase.h"

class QTableView;

namespace vornsys {

class BOMTableModel;

// Collects the bill of materials of every loudspeaker module in the venue into the report
// table's model, keeps the report header, and turns both into the clipboard text and the
// HTML preview. Every output collects again first, so it shows the venue as it is now.
class BillOfMaterialsAdapter : public AdapterBase {
  Q_OBJECT

 public:
  // The parent must be a table view whose model is a BOMTableModel.
  explicit BillOfMaterialsAdapter(QObject* parent);
  ~BillOfMaterialsAdapter() override;

  void load();
  void buttonCopyClicked();
  void buttonPreviewClicked();

  std::string formatAsHtml() const;
  static std::string convertStringToHtml(std::string const& text);
  // The folder of our own, inside the user's runtime folder (or the temporary folder
  // when there is none), that no other user can write to; made when missing. Empty when
  // no such folder can be had.
  static QString previewFolder();
  // Where the preview page is written, a fixed name in that folder; empty without it.
  static QString previewPath();

 private:
  QString clipboardText() const;
  bool collectBillOfMaterials();
  void loadHeader();
  bool writePreview(QString const& path) const;

  QString title_;
  QString designer_;
  QString version_;
  QString venue_;
  QString notes_;
  QTableView* tableView_ = nullptr;
  BOMTableModel* model_ = nullptr;
};

}  // namespace vornsys

#pragma once

#include <QWidget>
#include <memory>

#include "src/views/GridControl/IAppThemeListener.h"

namespace vornsys {

class BillOfMaterialsAdapter;
struct Ui_BillOfMaterialsTab;

// The REPORT page: the bill of materials of the current project in a read-only table,
// with "Copy to Clipboard" and "Preview". The adapter does the report work; the page only
// builds the widgets, styles them and connects the buttons.
class BillOfMaterialsTab : public QWidget, public IAppThemeListener {
  Q_OBJECT

 public:
  explicit BillOfMaterialsTab(QWidget* parent);
  ~BillOfMaterialsTab() override;

  void onAppThemeChanged(UiTypes::UiTheme const& theme) override;

  // Made on the table view, which holds the report model; the main window reloads the
  // bill through it whenever it opens the page.
  BillOfMaterialsAdapter* adapter = nullptr;

 private:
  void setupTable();
  void setupButtons();

  std::unique_ptr<Ui_BillOfMaterialsTab> ui_;
};

}  // namespace vornsys

/*
 * Builds the REPORT page: a read-only bill-of-materials table under a Copy and a Preview button,
 * laid out by Ui_BillOfMaterialsTab and then sized, styled and wired here. The constructor runs
 * setupUi, then the table and button setup, then creates the BillOfMaterialsAdapter on the table
 * and connects both buttons' clicked signals to it, so every report action goes through the
 * adapter. onAppThemeChanged restyles the buttons, header, table and page background with the Day
 * palette, or the night palette for any other theme.
 */
#include "src/views/Tabs/BOM/BillOfMaterialsTab.h"

#include <QFrame>
#include <QHeaderView>
#include <QTableView>
#include <exception>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/data/BOMTableModel/BOMTableModel.h"
#include "src/views/Adapters/BillOfMaterialsAdapter.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/Tabs/BOM/Ui_BillOfMaterialsTab.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"

namespace vornsys {

namespace {
// Shared fixed size of both report buttons, 160 by 24 pixels; with the 12px border radius set in
// onAppThemeChanged, half of the 24px height, their ends come out fully round.
const QSize kButtonSize(160, 24);
}  // namespace

BillOfMaterialsTab::BillOfMaterialsTab(QWidget* parent) : QWidget(parent) {
  try {
    // setupUi must run first: every later step reads widgets through ui_, whose pointers stay null
    // until then.
    ui_ = std::make_unique<Ui_BillOfMaterialsTab>();
    ui_->setupUi(this);
    setObjectName(QStringLiteral("tabButtonBom"));
    CheckAlloc(ui_->bomContentFrame);
    setupTable();
    setupButtons();
    TabUtil::flattenBorder(ui_->optionsFrame);
    TabUtil::flattenBorder(ui_->tableBomInfo);
    // The adapter finds the table through its parent and the model through the table, so
    // the model must be set first.
    adapter = new BillOfMaterialsAdapter(ui_->tableBomInfo);
    connect(ui_->buttonCopy, &QPushButton::clicked, adapter, &BillOfMaterialsAdapter::buttonCopyClicked);
    connect(ui_->buttonPreview, &QPushButton::clicked, adapter, &BillOfMaterialsAdapter::buttonPreviewClicked);
  } catch (std::exception const& error) {
    // Any std::exception from setup is logged with this file and line, then a plain std::exception
    // is thrown so the caller still sees the construction fail.
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "BillOfMaterialsTab", __LINE__);
    // Whatever was made belongs to the page's widgets and goes with them.
    throw std::exception();
  }
}

// The adapter is deleted before the widget tree. ui_ holds only raw pointers, so resetting it
// frees just the struct; the widgets stay children of this page and go with it.
BillOfMaterialsTab::~BillOfMaterialsTab() {
  delete adapter;
  adapter = nullptr;
  ui_.reset();
}

void BillOfMaterialsTab::setupTable() {
  QTableView* table = ui_->tableBomInfo;
  CheckAlloc(table);
  // The model is parented to the page, so the page owns and deletes it.
  table->setModel(new BOMTableModel(this));
  // Columns 0 and 1 get fixed widths of 420 and 249 pixels; below, column 2 takes the remaining
  // width and column 3 fits its content.
  table->setColumnWidth(0, 420);
  table->setColumnWidth(1, 249);
  QHeaderView* header = table->horizontalHeader();
  header->setSectionResizeMode(2, QHeaderView::Stretch);
  header->setSectionResizeMode(3, QHeaderView::ResizeToContents);
  header->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  header->setObjectName(QStringLiteral("tableBomInfoHeader"));
  table->verticalHeader()->hide();
  // No selection, no editing and no focus: the table only displays the model.
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setFocusPolicy(Qt::NoFocus);
}

void BillOfMaterialsTab::setupButtons() {
  CheckAlloc(ui_->buttonCopy);
  CheckAlloc(ui_->buttonPreview);
  ui_->buttonCopy->setFixedSize(kButtonSize);
  ui_->buttonCopy->setText(tr("Copy to Clipboard"));
  ui_->buttonCopy->setToolTip(tr("Copy report data to the clipboard in the CSV format"));
  ui_->buttonPreview->setFixedSize(kButtonSize);
  ui_->buttonPreview->setText(tr("Preview"));
  ui_->buttonPreview->setToolTip(tr("Preview as HTML"));
}

void BillOfMaterialsTab::onAppThemeChanged(UiTypes::UiTheme const& theme) {
  const bool day = theme == UiTypes::Day;
  // pick returns the day literal only for the Day theme and the night literal for every other
  // theme; for example, Copy's background is #e0e0e0 by day and #3b3b3b by night.
  auto pick = [day](char const* dayValue, char const* nightValue) { return QString(day ? dayValue : nightValue); };
  // One focus rule, built once and appended to both buttons' style sheets.
  const QString focus =
      AppStyleFormatter::create("QPushButton:focus", {{"outline", pick("1px solid #000000", "1px solid #FFFFFF")},
                                                      {"outline-style", "outset"},
                                                      {"outline-radius", "10px"},
                                                      {"border", "none"}});

  // "Copy" is the light button by day and the dark one by night; "Preview" the reverse.
  ui_->buttonCopy->setStyleSheet(
      AppStyleFormatter::create("QPushButton", {{"border-radius", "12px"},
                                                {"color", pick("#000000", "#F8F8F8")},
                                                {"background-color", pick("#e0e0e0", "#3b3b3b")}}) +
      AppStyleFormatter::create("QPushButton:hover", {{"color", pick("#F8F8F8", "#242424")},
                                                      {"background-color", pick("#242424", "#F8F8F8")}}) +
      focus +
      AppStyleFormatter::create("QPushButton:pressed", {{"border-style", "offset"}, {"border-width", "4px"}}));
  ui_->buttonPreview->setStyleSheet(
      AppStyleFormatter::create("QPushButton", {{"border-radius", "12px"},
                                                {"color", pick("#F8F8F8", "#000000")},
                                                {"background-color", pick("#575757", "#cccccc")}}) +
      AppStyleFormatter::create("QPushButton:hover", {{"color", pick("#FFFFFF", "#000000")},
                                                      {"background-color", pick("#242424", "#F8F8F8")}}) +
      focus);

  // One colour serves as header background, header border and grid lines, so the header merges
  // with the grid: #cccccc by day, #000000 by night.
  const QString lines = pick("#cccccc", "#000000");
  ui_->tableBomInfo->horizontalHeader()->setStyleSheet(
      AppStyleFormatter::create("QHeaderView::section", {{"color", pick("#575757", "#aaaaaa")},
                                                         {"background-color", lines},
                                                         {"border", "0px solid " + lines},
                                                         {"font-size", "14px"}}));
  ui_->tableBomInfo->setStyleSheet(
      AppStyleFormatter::create("QTableView", {{"color", pick("#575757", "#aaaaaa")},
                                               {"background-color", pick("#F8F8F8", "#242424")},
                                               {"border", "none"},
                                               {"gridline-color", lines},
                                               {"font-size", "14px"}}));
  // The page background matches the table's background in both themes.
  setStyleSheet(AppStyleFormatter::create("QWidget", {{"background-color", pick("#F8F8F8", "#242424")}}));
}

}  // namespace vornsys

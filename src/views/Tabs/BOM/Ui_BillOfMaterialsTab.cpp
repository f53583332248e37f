/*
 * Creates the REPORT page's widget tree on the given page: a zero-margin grid holding one content
 * frame, whose vertical layout stacks the button row, the bill table and a stretch spacer. Every
 * widget and layout is parented into the page, so Qt deletes them with it; the struct only keeps
 * pointers for the page code to use.
 */
#include "src/views/Tabs/BOM/Ui_BillOfMaterialsTab.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include "src/views/GridControl/MyPropertyButton.h"

namespace vornsys {

void Ui_BillOfMaterialsTab::setupUi(QWidget* page) {
  // Names the page only if the caller left it unnamed; BillOfMaterialsTab sets its own name after
  // this call anyway.
  if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("vornsys__BillOfMaterialsTab"));
  // Initial size only; the Expanding policy and the parent's layout decide the real size.
  page->resize(900, 842);
  page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  gridLayout = new QGridLayout(page);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  gridLayout->setSpacing(0);
  // No spacing or margins, so the content frame fills the whole page; the frame's own layout
  // supplies the 25/20/25/5 margins.
  gridLayout->setContentsMargins(0, 0, 0, 0);

  bomContentFrame = new QFrame(page);
  bomContentFrame->setObjectName(QStringLiteral("bomContentFrame"));
  verticalLayout = new QVBoxLayout(bomContentFrame);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(25);
  verticalLayout->setContentsMargins(25, 20, 25, 5);

  optionsFrame = new QFrame(bomContentFrame);
  optionsFrame->setObjectName(QStringLiteral("optionsFrame"));
  horizontalLayout = new QHBoxLayout(optionsFrame);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(0);
  horizontalLayout->setContentsMargins(0, 0, 0, 0);
  // This expanding spacer before the buttons pushes both to the right end of the row.
  horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
  horizontalLayout->addItem(horizontalSpacer);
  buttonCopy = new MyPropertyButton(optionsFrame);
  buttonCopy->setObjectName(QStringLiteral("buttonCopy"));
  horizontalLayout->addWidget(buttonCopy);
  // Fixed 20-pixel gap between Copy and Preview.
  horizontalSpacer_2 = new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
  horizontalLayout->addItem(horizontalSpacer_2);
  buttonPreview = new MyPropertyButton(optionsFrame);
  buttonPreview->setObjectName(QStringLiteral("buttonPreview"));
  horizontalLayout->addWidget(buttonPreview);
  verticalLayout->addWidget(optionsFrame);

  tableBomInfo = new QTableView(bomContentFrame);
  tableBomInfo->setObjectName(QStringLiteral("tableBomInfo"));
  // The table never gets shorter than 629 pixels; the expanding spacer below it takes any leftover
  // height.
  tableBomInfo->setMinimumHeight(629);
  verticalLayout->addWidget(tableBomInfo);

  verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
  verticalLayout->addItem(verticalSpacer);

  gridLayout->addWidget(bomContentFrame, 0, 0);

  // Keyboard focus moves Copy, then Preview, then the table.
  QWidget::setTabOrder(buttonCopy, buttonPreview);
  QWidget::setTabOrder(buttonPreview, tableBomInfo);
}

}  // namespace vornsys

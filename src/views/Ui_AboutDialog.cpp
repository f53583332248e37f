/*
 * Builds the About dialog at a fixed 450 by 300 pixels. A top row holds the 100-pixel logo and, to
 * its right, a column of information, licence and empty labels. A bottom row holds the OK button
 * at the right, wired to close the dialog.
 */
#include "src/views/Ui_AboutDialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "src/views/GridControl/MyPropertyButton.h"

namespace vornsys {

void Ui_AboutDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) {
    dialog->setObjectName(QStringLiteral("vornsys__AboutDialog"));
  }
  dialog->resize(450, 300);
  dialog->setMinimumSize(450, 300);
  // Equal minimum and maximum sizes keep the user from resizing the dialog.
  dialog->setMaximumSize(450, 300);

  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  int left = 0, top = 0, right = 0, bottom = 0;
  // Reads the current margins so that right and bottom stay as they are while left becomes 0 and
  // top 10.
  horizontalLayout_2->getContentsMargins(&left, &top, &right, &bottom);
  horizontalLayout_2->setContentsMargins(0, 10, right, bottom);

  labelLogo = new QLabel(dialog);
  labelLogo->setObjectName(QStringLiteral("labelLogo"));
  labelLogo->setFixedSize(100, 100);
  labelLogo->setAlignment(Qt::AlignCenter);
  // Top alignment keeps the logo level with the first text line however tall the text column
  // grows.
  horizontalLayout_2->addWidget(labelLogo, 0, Qt::AlignTop);

  verticalLayout_2 = new QVBoxLayout();
  verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
  verticalLayout_2->setSpacing(5);
  verticalLayout_2->getContentsMargins(&left, &top, &right, &bottom);
  // The 10-pixel left margin keeps the text off the logo; the other margins are read back and
  // kept.
  verticalLayout_2->setContentsMargins(10, top, right, bottom);

  labelInfo = new QLabel(dialog);
  labelInfo->setObjectName(QStringLiteral("labelInfo"));
  verticalLayout_2->addWidget(labelInfo, 0, Qt::AlignTop);

  licenseLbl = new QLabel(dialog);
  licenseLbl->setObjectName(QStringLiteral("licenseLbl"));
  // Rich text lets the licence label show markup rather than literal tags.
  licenseLbl->setTextFormat(Qt::RichText);
  verticalLayout_2->addWidget(licenseLbl, 0, Qt::AlignTop);

  emptyLabel = new QLabel(dialog);
  emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
  verticalLayout_2->addWidget(emptyLabel);

  horizontalLayout_2->addLayout(verticalLayout_2);
  verticalLayout->addLayout(horizontalLayout_2);

  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(6);
  horizontalLayout->getContentsMargins(&left, &top, &right, &bottom);
  // Only the right margin changes, to 6, so the OK button keeps a little distance from the edge.
  horizontalLayout->setContentsMargins(left, top, 6, bottom);

  buttonOk = new MyPropertyButton(dialog);
  buttonOk->setObjectName(QStringLiteral("buttonOk"));
  buttonOk->setFixedSize(120, 24);
  buttonOk->setIconSize(QSize(16, 16));
  buttonOk->setText(QDialog::tr("OK"));
  horizontalLayout->addWidget(buttonOk, 0, Qt::AlignRight);
  verticalLayout->addLayout(horizontalLayout);

  // OK closes the dialog directly rather than through accept().
  QObject::connect(buttonOk, &QPushButton::clicked, dialog, &QDialog::close);
}

}  // namespace vornsys

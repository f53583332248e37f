/*
 * Builds the Diagnostics dialog's widgets. A bold "Log Messages" group holds the log list and, at
 * its right, a column with the Pause, Copy and Clear buttons pushed to the top. Below the group,
 * the Close button is centred by a spacer on each side. setupUi sets names, fonts and layout but
 * connects no signals.
 */
#include "src/views/Ui_DiagnosticDialog.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace vornsys {

void Ui_DiagnosticDialog::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) {
    dialog->setObjectName(QStringLiteral("vornsys__DiagnosticDialog"));
  }
  dialog->resize(864, 537);
  dialog->setWindowTitle(QDialog::tr("Diagnostics"));

  verticalLayout_2 = new QVBoxLayout(dialog);
  verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));

  groupBox = new QGroupBox(dialog);
  groupBox->setObjectName(QStringLiteral("groupBox"));
  // Child widgets take the group box's font, so the bold title would also make its buttons and
  // list bold.
  QFont groupFont = groupBox->font();
  groupFont.setBold(true);
  groupFont.setWeight(75);
  groupBox->setFont(groupFont);
  groupBox->setFlat(false);
  groupBox->setCheckable(false);
  groupBox->setTitle(QDialog::tr("Log Messages"));

  horizontalLayout = new QHBoxLayout(groupBox);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

  lstLogMessages = new QListWidget(groupBox);
  lstLogMessages->setObjectName(QStringLiteral("lstLogMessages"));
  // The list sets its own font to escape the inherited bold: Courier New at 12 points is
  // monospaced, so log columns line up, and weight 50 is Qt 5's normal weight.
  QFont listFont(QStringLiteral("Courier New"), 12);
  listFont.setBold(false);
  listFont.setWeight(50);
  lstLogMessages->setFont(listFont);
  horizontalLayout->addWidget(lstLogMessages);

  verticalLayout = new QVBoxLayout();
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  btnPause = new QPushButton(QDialog::tr("Pause"), groupBox);
  btnPause->setObjectName(QStringLiteral("btnPause"));
  btnCopy = new QPushButton(QDialog::tr("Copy"), groupBox);
  btnCopy->setObjectName(QStringLiteral("btnCopy"));
  btnClear = new QPushButton(QDialog::tr("Clear"), groupBox);
  btnClear->setObjectName(QStringLiteral("btnClear"));
  verticalLayout->addWidget(btnPause);
  verticalLayout->addWidget(btnCopy);
  verticalLayout->addWidget(btnClear);
  // The expanding spacer takes the spare height, which keeps the three buttons at the top of their
  // column.
  verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
  horizontalLayout->addLayout(verticalLayout);
  verticalLayout_2->addWidget(groupBox);

  horizontalLayout_2 = new QHBoxLayout();
  horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
  // Matching expanding spacers on both sides keep Close centred.
  horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  btnClose = new QPushButton(QDialog::tr("Close"), dialog);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  QFont closeFont = btnClose->font();
  // Close is a child of the dialog, not the group, so it does not inherit the bold font and gets
  // it set here.
  closeFont.setBold(true);
  btnClose->setFont(closeFont);
  horizontalLayout_2->addWidget(btnClose);
  horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  verticalLayout_2->addLayout(horizontalLayout_2);
}

}  // namespace vornsys

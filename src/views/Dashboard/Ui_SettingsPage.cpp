/*
 * Fills a fixed 950 by 650 application-modal dialog with two borderless panel frames side by side
 * above a frame that holds a centred Close button. Nothing is placed inside the two panel frames
 * here.
 */
#include "src/views/Dashboard/Ui_SettingsPage.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "src/views/GridControl/MyPropertyButton.h"

namespace vornsys {
namespace {

// With the NoFrame shape no border is drawn, so the sunken shadow has no visible effect.
QFrame* PlainFrame(QDialog* dialog, const char* name) {
  auto* frame = new QFrame(dialog);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFrameShadow(QFrame::Sunken);
  return frame;
}

QSpacerItem* HorizontalStretch() { return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum); }

}  // namespace

void Ui_SettingsPage::setupUi(QDialog* dialog) {
  if (dialog->objectName().isEmpty()) {
    dialog->setObjectName(QStringLiteral("vornsys__SettingsPage"));
  }
  // Equal size, minimum and maximum make the dialog impossible to resize.
  dialog->resize(950, 650);
  dialog->setMinimumSize(950, 650);
  dialog->setMaximumSize(950, 650);
  dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  dialog->setContextMenuPolicy(Qt::DefaultContextMenu);

  verticalLayout = new QVBoxLayout(dialog);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  projectPreferencesFrame = PlainFrame(dialog, "projectPreferencesFrame");
  projectPreferencesFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  horizontalLayout->addWidget(projectPreferencesFrame);
  // The settings frame keeps its hinted width but never less than 260 pixels; the expanding
  // preferences frame takes the rest of the row.
  appSettingsFrame = PlainFrame(dialog, "appSettingsFrame");
  appSettingsFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  appSettingsFrame->setMinimumWidth(260);
  horizontalLayout->addWidget(appSettingsFrame);
  verticalLayout->addLayout(horizontalLayout);

  // A fixed vertical policy holds the button row at its hinted height, so the panels get the rest
  // of the 650.
  okButtonFrame = PlainFrame(dialog, "okButtonFrame");
  okButtonFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  horizontalLayout_4 = new QHBoxLayout(okButtonFrame);
  horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
  // Equal stretches on both sides centre the Close button.
  horizontalLayout_4->addItem(HorizontalStretch());
  buttonOk = new MyPropertyButton(okButtonFrame);
  buttonOk->setObjectName(QStringLiteral("buttonOk"));
  buttonOk->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  buttonOk->setMinimumSize(0, 0);
  // With neither default nor autoDefault set, pressing Enter in the dialog does not trigger Close.
  buttonOk->setAutoDefault(false);
  buttonOk->setDefault(false);
  buttonOk->setText(QDialog::tr("Close"));
  horizontalLayout_4->addWidget(buttonOk);
  horizontalLayout_4->addItem(HorizontalStretch());
  verticalLayout->addWidget(okButtonFrame);

  dialog->setWindowTitle(QDialog::tr("Form"));
  // While the dialog is shown, every other window of the application stops taking input.
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setModal(true);
}

}  // namespace vornsys

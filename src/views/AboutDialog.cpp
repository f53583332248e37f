/*
 * Builds the about window: fixed at 450 by 300, with a text block giving product, application and
 * engine versions, a logo rescaled on each resize, and a themed licence link. The link's href is
 * never opened as a URL; each activation goes to handleLicenseLinkActivated, which opens the EULA
 * file from the application-data folder or shows a warning. Theme changes rewrite the link's
 * colour, and visibility changes are passed to WindowLocationUtil so the placement is remembered.
 */
#include "src/views/AboutDialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QStandardPaths>
#include <QUrl>

#include "acoustics/engine/IVornAcoustics.h"
#include "src/Utility/ApiChecker.h"
#include "src/VornApp.h"
#include "src/views/Tabs/BaseComponents/WarningMessage.h"
#include "src/views/Ui_AboutDialog.h"
#include "src/views/WindowLocationUtil.h"

namespace vornsys {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), ui_(new Ui_AboutDialog) {
  ui_->setupUi(this);
  setWindowTitle(tr("About Kestova"));
  // Minimum, fixed and maximum sizes agree, so the user cannot resize the window.
  setMinimumSize(450, 300);
  setFixedSize(450, 300);
  setMaximumSize(450, 300);

  // The path is fixed at construction; a missing file is reported only when the link is clicked.
  licensePath_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() +
                 QStringLiteral("EULA.pdf");

  ui_->licenseLbl->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                           Qt::LinksAccessibleByKeyboard);
  // With external opening off, QLabel emits linkActivated instead of opening the href itself, and
  // that signal is what routes clicks to the handler.
  ui_->licenseLbl->setOpenExternalLinks(false);
  connect(ui_->licenseLbl, &QLabel::linkActivated, this, &AboutDialog::handleLicenseLinkActivated);

  const QStringList lines = {
      tr("Kestova"), tr("Version") + QStringLiteral(" ") + QCoreApplication::applicationVersion(),
      tr("Engine") + QStringLiteral(" ") + engineVersionText(),
      tr("Copyright Vorn. This program is protected by copyright law and international treaties."),
      tr("All rights reserved.")};
  ui_->labelInfo->setText(lines.join(QStringLiteral("\n")));
}

AboutDialog::~AboutDialog() { delete ui_; }

QString AboutDialog::engineVersionText() {
  VornApp* app = VornApp::Get();
  // A missing application object and an empty engine pointer both end in the same fallback text.
  const auto engine = app != nullptr ? app->engine() : nullptr;
  if (!engine) {
    return tr("unknown");
  }
  const acoustics::LibVersion version = engine->GetLibVersion();
  // Four numeric fields joined by dots: major 2, minor 1, patch 0, build 17 gives 2.1.0.17.
  return QStringLiteral("%1.%2.%3.%4").arg(version.major).arg(version.minor).arg(version.patch).arg(version.build);
}

void AboutDialog::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  CheckAlloc(ui_->licenseLbl);
  // Day gets blue link text; every other theme gets white.
  const QString colour = theme == UiTypes::Day ? QStringLiteral("#0000FF") : QStringLiteral("#FFFFFF");
  // The target is never followed: every activation opens the licence file below.
  ui_->licenseLbl->setText(
      QStringLiteral("<a href=\"EULA.pdf\" style=\"color:%1\">%2</a>").arg(colour, tr("License Terms")));
}

QSize AboutDialog::sizeHint() const { return QSize(450, 300); }

void AboutDialog::setVisible(bool visible) {
  QDialog::setVisible(visible);
  WindowLocationUtil::onSetVisible(this, visible);
}

void AboutDialog::resizeEvent(QResizeEvent* event) {
  // On every resize the logo is reloaded from the resources and rescaled to the label's current
  // size, keeping its aspect ratio.
  const QPixmap logo(tr(":/Resources/Icons/Kestova.png"));
  ui_->labelLogo->setPixmap(
      logo.scaled(ui_->labelLogo->width(), ui_->labelLogo->height(), Qt::KeepAspectRatio, Qt::FastTransformation));
  // A null event only refreshes the logo and skips the base handler.
  if (event != nullptr) {
    QDialog::resizeEvent(event);
  }
}

void AboutDialog::handleLicenseLinkActivated(const QString&) {
  // Existence is checked first so that a missing file gets its own message.
  if (!QFileInfo::exists(licensePath_)) {
    showWarningMessage(tr("No such file"), tr("WARNING"));
    return;
  }
  // A local-file URL keeps a path with "#" or "?" whole; a handler that refuses the file
  // is reported instead of leaving the click without an answer.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(licensePath_))) {
    showWarningMessage(tr("Unable to open %1").arg(QDir::toNativeSeparators(licensePath_)), tr("WARNING"));
  }
}

}  // namespace vornsys

/*
 * Hosts the project and application settings panels in a fixed 950 by 650 dialog that is not
 * modal. The constructor creates Ui_SettingsPage and both panel objects, then buildDialog puts
 * each panel's widget into its frame, so the panels must exist before buildDialog runs. Callers
 * reach the panels through getAppControl and getProjectControl. Theme changes style the button and
 * frames, then are passed on to both panels.
 */
#include "src/views/Dashboard/SettingsPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/Dashboard/ApplicationSettingsControl.h"
#include "src/views/Dashboard/ProjectPreferencesControl.h"
#include "src/views/Dashboard/Ui_SettingsPage.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/WindowLocationUtil.h"

namespace vornsys {
namespace {
const QSize kDialogSize(950, 650);
const QSize kButtonSize(75, 30);
}  // namespace

SettingsPage::SettingsPage(QWidget* parent) : QDialog(parent) {
  try {
    ui_ = new Ui_SettingsPage;
    appControl_ = new ApplicationSettingsControl();
    projectControl_ = new ProjectPreferencesControl();
    buildDialog();
  } catch (const std::exception& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "SettingsPage", __LINE__);
    delete projectControl_;
    delete appControl_;
    delete ui_;
    throw std::exception();
  }
}

SettingsPage::~SettingsPage() {
  // The dialog deletes both panel objects and the generated UI struct it created.
  delete appControl_;
  delete projectControl_;
  delete ui_;
}

void SettingsPage::buildDialog() {
  ui_->setupUi(this);
  CheckAlloc(ui_->projectPreferencesFrame);
  CheckAlloc(ui_->appSettingsFrame);
  // Each frame gets a horizontal layout holding only its panel's widget.
  auto* projectLayout = new QHBoxLayout(ui_->projectPreferencesFrame);
  projectLayout->addWidget(projectControl_->getWidget());
  auto* appLayout = new QHBoxLayout(ui_->appSettingsFrame);
  appLayout->addWidget(appControl_->getWidget());

  // Keeps the close button and removes the context-help button from the title bar.
  setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowContextHelpButtonHint);
  setWindowTitle(tr("Settings"));
  setWindowModality(Qt::NonModal);
  setModal(false);
  // Equal minimum, fixed and maximum sizes keep the dialog from being resized.
  setMinimumSize(kDialogSize);
  setFixedSize(kDialogSize);
  setMaximumSize(kDialogSize);

  CheckAlloc(ui_->buttonOk);
  ui_->buttonOk->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  ui_->buttonOk->setFixedSize(kButtonSize);
  connect(ui_->buttonOk, &QPushButton::clicked, this, [this] { close(); });
}

ApplicationSettingsControl* SettingsPage::getAppControl() const { return appControl_; }

ProjectPreferencesControl* SettingsPage::getProjectControl() const { return projectControl_; }

void SettingsPage::setVisible(bool visible) {
  QDialog::setVisible(visible);
  // WindowLocationUtil is called after the base call, on both show and hide.
  WindowLocationUtil::onSetVisible(this, visible);
  if (visible) {
    // On show, keyboard focus goes to the venue field if it is bound.
    if (BindableProperty* venue = projectControl_->findProperty("ProjectVenue")) {
      venue->setBoundPropertyFocus(true);
    }
  }
}

void SettingsPage::keyPressEvent(QKeyEvent* event) {
  if (event == nullptr) {
    return;
  }
  // Other keys, Escape among them, still reach QDialog, so Escape still rejects the dialog.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

QSize SettingsPage::sizeHint() const { return kDialogSize; }

void SettingsPage::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  const bool day = theme == UiTypes::Day;
  ui_->buttonOk->setStyleSheet(
      AppStyleFormatter::create("QPushButton", {{"border-radius", "15px"}}) +
      AppStyleFormatter::create("QPushButton:pressed", {{"border-style", "offset"}, {"border-width", "4px"}}));
  // The fixed button size is set again after the style sheet changes.
  ui_->buttonOk->setFixedSize(kButtonSize);
  const QString frames =
      AppStyleFormatter::create("", {{"background-color", day ? "#FFFFFF" : "#000000"}, {"border", "none"}});
  ui_->appSettingsFrame->setStyleSheet(frames);
  ui_->projectPreferencesFrame->setStyleSheet(frames);
  appControl_->onAppThemeChanged(theme);
  projectControl_->onAppThemeChanged(theme);
}

}  // namespace vornsys

/*
 * Builds the start page from its generated form and places the two settings panels into the form's
 * frames. The Continue button and five file tiles are wired to the page's two signals; the page
 * makes no decision itself. The page owns the form object and both panels, deleting them in its
 * destructor or when the build fails. Each time it is shown it queues focus for the venue field of
 * the project panel, and theme changes restyle the page and then forward the theme to both panels
 * and every tile.
 */
#include "src/views/Dashboard/Dashboard.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/Dashboard/ApplicationSettingsControl.h"
#include "src/views/Dashboard/OpenFileButton.h"
#include "src/views/Dashboard/ProjectPreferencesControl.h"
#include "src/views/Dashboard/Ui_Dashboard.h"
#include "src/views/GridControl/AppStyleFormatter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/MyPropertyButton.h"

namespace vornsys {

Dashboard::Dashboard(QWidget* parent) : QWidget(parent) {
  // Members start as null pointers, so the cleanup below deletes only what was created before the
  // failure.
  try {
    ui_ = new Ui_Dashboard;
    appControl_ = new ApplicationSettingsControl();
    projectControl_ = new ProjectPreferencesControl();
    buildPage();
  } catch (const std::exception& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "Dashboard", __LINE__);
    delete projectControl_;
    delete appControl_;
    delete ui_;
    // The caller sees only a bare std::exception; the detail is in the log.
    throw std::exception();
  }
}

Dashboard::~Dashboard() {
  delete appControl_;
  delete projectControl_;
  delete ui_;
}

void Dashboard::buildPage() {
  // The form must be set up first: the frames and buttons used below are created here.
  ui_->setupUi(this);
  CheckAlloc(ui_->projPrefFrame);
  CheckAlloc(ui_->appSettingsFrame);

  // A layout built with a frame as parent is installed in that frame, so each panel's widget fills
  // its frame.
  auto* projectLayout = new QVBoxLayout(ui_->projPrefFrame);
  projectLayout->addWidget(projectControl_->getWidget());
  auto* appLayout = new QVBoxLayout(ui_->appSettingsFrame);
  appLayout->addWidget(appControl_->getWidget());
  QLayout* appGrid = appControl_->getWidget()->layout();
  CheckAlloc(appGrid);
  appGrid->setAlignment(Qt::AlignCenter);

  CheckAlloc(ui_->continueButton);
  ui_->continueButton->setMinimumWidth(200);
  ui_->continueButton->setMinimumHeight(40);
  // The lambda drops clicked's checked flag and re-emits Continue with no arguments.
  connect(ui_->continueButton, &QPushButton::clicked, this, [this] { emit onContinueButtonClicked(); });
  connectTiles();
}

void Dashboard::connectTiles() {
  // Tile 0 opens a file from the dialog and keeps its own type; tiles 1 to 4 become recent-file
  // tiles, and setRecentFileList later relies on that type.
  tiles_ = {ui_->openDocButton, ui_->recDoc1Button, ui_->recDoc2Button, ui_->recDoc3Button, ui_->recDoc4Button};
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    OpenFileButton* tile = tiles_[i];
    CheckAlloc(tile);
    if (i > 0) {
      tile->setButtonType(OpenFileButton::RecentFile);
    }
    connect(tile, &OpenFileButton::onOpenFileButtonClicked, this,
            [this](OpenFileButton::ButtonType const&, QFileInfo const& file) {
              emit onOpenFileClicked(file.absoluteFilePath());
            });
  }
}

ApplicationSettingsControl* Dashboard::getAppControl() const { return appControl_; }

ProjectPreferencesControl* Dashboard::getProjectControl() const { return projectControl_; }

// Only recent-file tiles take entries, in order: with two paths, tiles 1 and 2 show them and tiles
// 3 and 4 get an empty file; paths past the fourth are ignored.
void Dashboard::setRecentFileList(QStringList const& files) {
  int next = 0;
  for (OpenFileButton* tile : tiles_) {
    if (tile->buttonType() != OpenFileButton::RecentFile) {
      continue;
    }
    tile->setRecentFile(next < files.size() ? QFileInfo(files.at(next)) : QFileInfo());
    ++next;
  }
}

void Dashboard::setVisible(bool visible) {
  // The base call comes first, so the queued check of isVisible sees the new state.
  QWidget::setVisible(visible);
  // Queued, so the focus lands after the page switch has settled. Queued on hiding too,
  // but then it must do nothing: a hidden field holding the focus would take the keys
  // meant for the page now shown, and put typed text into the project unseen.
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) return;
    // The field is looked up by name each time; if it is not found, no focus is set.
    if (BindableProperty* venue = projectControl_->findProperty("ProjectVenue")) {
      venue->setBoundPropertyFocus(true);
    }
  });
}

void Dashboard::onAppThemeChanged(const UiTypes::UiTheme& theme) {
  const bool day = theme == UiTypes::Day;
  // The Continue button's colours invert between themes, and hover moves them further from the
  // page background.
  ui_->continueButton->setStyleSheet(
      AppStyleFormatter::create("QPushButton", {{"color", day ? "#F8F8F8" : "#000000"},
                                                {"background-color", day ? "#575757" : "#cccccc"},
                                                {"border-radius", "20px"}}) +
      AppStyleFormatter::create("QPushButton:hover", {{"color", day ? "#FFFFFF" : "#000000"},
                                                      {"background-color", day ? "#242424" : "#F8F8F8"}}) +
      AppStyleFormatter::create("QPushButton:focus", {{"outline", day ? "1px solid #000000" : "1px solid #FFFFFF"},
                                                      {"outline-style", "outset"},
                                                      {"outline-radius", "18px"},
                                                      {"border", "none"}}));
  const QString labels = AppStyleFormatter::create("QLabel", {{"color", "#777777"}, {"font-size", "20px"}});
  ui_->createProjlabel->setStyleSheet(labels);
  ui_->openProjLabel->setStyleSheet(labels);
  // Both settings frames and the open-project frame share the page background, so panels and page
  // read as one surface.
  const QString background = day ? "#FFFFFF" : "#000000";
  const QString panels = AppStyleFormatter::create("", {{"background-color", background}, {"border", "none"}});
  ui_->projPrefFrame->setStyleSheet(panels);
  ui_->appSettingsFrame->setStyleSheet(panels);
  ui_->existingProjFrame->setStyleSheet(
      AppStyleFormatter::create("QFrame", {{"background-color", background}, {"border", "none"}}));

  // Panels and tiles are restyled after the page's own widgets.
  appControl_->onAppThemeChanged(theme);
  projectControl_->onAppThemeChanged(theme);
  for (OpenFileButton* tile : tiles_) {
    tile->onAppThemeChanged(theme);
  }
}

}  // namespace vornsys

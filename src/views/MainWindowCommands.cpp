// The project commands of the main window: New, Open, Save, Save As, the recent
// projects, the save prompt, loading and clearing.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QUndoStack>
#include <utility>
#include <vector>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/VornApp.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Dashboard/Dashboard.h"
#include "src/views/MainWindow.h"
#include "src/views/TabToolBarWidget.h"
#include "src/views/Tabs/BaseComponents/WarningMessage.h"

namespace vornsys {

namespace {

QString ProjectFilter() { return QCoreApplication::translate("vornsys::MainWindow", "KVT Project File (*.kv)"); }
QString ProjectSuffix() { return QCoreApplication::translate("vornsys::MainWindow", ".kv"); }
QString UntitledName() { return QCoreApplication::translate("vornsys::MainWindow", "UntitledProject"); }

// The file dialog takes its directory only when it is an existing folder; anything else
// (a file's path, a folder not there yet) leaves it in the program's working folder, where
// a typed name would then be saved. So the dialogs get a folder that exists: the documents
// folder, made when a fresh account has none yet, or else the home folder.
QString DocumentsFolder() {
  const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
  if (!folders.isEmpty() && QDir().mkpath(folders.first())) return folders.first();
  return QDir::homePath();
}

// Save As starts beside the project's own file, or in the documents folder for a project
// never saved (or one whose folder has gone).
QString SaveFolder(QString const& projectFile) {
  if (!projectFile.isEmpty()) {
    const QFileInfo file(projectFile);
    if (file.absoluteDir().exists()) return file.absolutePath();
  }
  return DocumentsFolder();
}

enum DialogMode { OpenMode = 1, SaveMode = 2 };

QString showProjectFileDialog(QString const& title, QString const& filter, QString const& directory,
                              QString const& fileToSelect, int mode) {
  QFileDialog dialog(nullptr);
  dialog.setOption(QFileDialog::DontUseNativeDialog, false);
  dialog.setWindowTitle(title);
  dialog.setNameFilter(filter);
  dialog.setDirectory(directory);
  // QFileDialog wants the suffix without its dot.
  dialog.setDefaultSuffix(ProjectSuffix().mid(1));
  dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
  dialog.setAcceptMode(mode == OpenMode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  for (QPushButton* button : dialog.findChildren<QPushButton*>()) button->setCursor(Qt::PointingHandCursor);
  dialog.selectFile(fileToSelect);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

// "&n: name" for the first four recent files; a name longer than the limit is cut to the
// limit and ends in "..." and its suffix when that is shorter.
std::vector<std::pair<QString, QString>> buildRecentFileLabels(bool numbered, int limit) {
  std::vector<std::pair<QString, QString>> labels;
  const QStringList files = ProjectDefinition::recentFileList();
  for (int i = 0; i < files.size() && i < 4; ++i) {
    const QFileInfo info(files.at(i));
    const QString name = info.fileName();
    QString label = numbered ? QStringLiteral("&%1: %2").arg(i + 1).arg(name) : name;
    if (label.size() > limit) {
      const QString shortName = name.left(limit) + QStringLiteral("...") + info.suffix();
      const QString shortLabel = numbered ? QStringLiteral("&%1: %2").arg(i + 1).arg(shortName) : shortName;
      if (shortLabel.size() < label.size()) label = shortLabel;
    }
    labels.emplace_back(label, name);
  }
  return labels;
}

// Anything that saves, prompts or drops the project settles what the user has under way
// first, each as a step of its own: a drag still held ends where the mouse is, then typing
// left in a field commits to its item. The project it acts on holds both, and a save
// leaves nothing behind that would mark the project modified again.
void SettleWhatIsUnderWay() { CommandProcessor::Instance()->Settle(); }

// The wait cursor for as long as a load takes, restored however the load ends.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// A failed save says where and, on a line of its own, why in the system's words ("No
// space left on device"), so a full disk, a read-only folder and a path that is a pipe
// each tell the user what to change.
bool WriteProject(QString const& path) {
  ProjectDefinition* project = ProjectDefinition::instance();
  QString reason;
  const bool written = path.isEmpty() ? project->Save(&reason) : project->Save(path, &reason);
  if (written) return true;
  const QString target = path.isEmpty() ? project->fileName() : path;
  DuskwrenLogger::instance()->log(LogLevel::Error, QStringLiteral("File failed to save - %1").arg(reason));
  QString message = QCoreApplication::translate("vornsys::MainWindow", "The project could not be saved to %1.")
                        .arg(QDir::toNativeSeparators(target));
  if (!reason.isEmpty()) message += QStringLiteral("\n%1.").arg(reason);
  showWarningMessage(message, QCoreApplication::translate("vornsys::MainWindow", "WARNING"));
  return false;
}

}  // namespace

// ---- save prompt and saving ---------------------------------------------------------

bool MainWindow::promptToSaveChanges() {
  SettleWhatIsUnderWay();
  if (!ProjectDefinition::instance()->fileModified()) return true;
  QMessageBox box(QMessageBox::NoIcon, tr("Save changes?"),
                  tr("The file has been modified. Do you want to save the changes before closing?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  for (QPushButton* button : box.findChildren<QPushButton*>()) {
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumSize(80, 24);
  }
  switch (box.exec()) {
    case QMessageBox::Save:
      return fileSave();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

bool MainWindow::fileSave() {
  SettleWhatIsUnderWay();
  if (ProjectDefinition::instance()->fileName().isEmpty()) return fileSaveAs();
  return WriteProject(QString());
}

bool MainWindow::fileSaveAs() {
  SettleWhatIsUnderWay();
  const QString untitled = UntitledName() + ProjectSuffix();
  const QString path = showProjectFileDialog(
      tr("Save Project"), ProjectFilter(), SaveFolder(ProjectDefinition::instance()->fileName()), untitled, SaveMode);
  // Cancelled: nothing was written, so whoever asked must not go on as if it had been
  // (a close would drop the project).
  if (path.isEmpty()) return false;
  return WriteProject(path);
}

// ---- new, open, load, clear ----------------------------------------------------------

void MainWindow::fileNew() {
  if (onDashboardPage()) return;
  if (!promptToSaveChanges()) return;
  setTabIndex(DashboardPage);
  clearProject(false);
}

void MainWindow::fileOpen() {
  if (!promptToSaveChanges()) return;
  const QString path =
      showProjectFileDialog(tr("Open Project"), ProjectFilter(), DocumentsFolder(), QString(), OpenMode);
  if (!path.isEmpty()) loadFile(path);
}

bool MainWindow::loadFile(QString const& path) {
  // A field still being typed in belongs to the project shown now: it commits there, and
  // goes with it, instead of into the project about to be loaded (a start-page tile opens
  // a file without the save prompt, which would otherwise have done this).
  SettleWhatIsUnderWay();
  clearProject(false);
  ProjectDefinition* project = ProjectDefinition::instance();
  const bool loaded = project->Load(path);
  if (loaded) {
    {
      WaitCursor wait;
      setTabIndex(VenuePage);
      if (splAdapter_) splAdapter_->VenueChanged(VenueChangeType::Cleared, nullptr);
      mirrorLoadedVenue();
      if (splAdapter_) splAdapter_->FillUIPanel();
    }
    if (pageBar_) pageBar_->updateBoundPropertyValue(QStringLiteral("buttonVenueTab"), true);
    setTabIndex(VenuePage);
    return true;
  }
  showWarningMessage(tr("The file could not be loaded."), tr("File Load Error"));
  if (!onDashboardPage()) {
    project->markDirty();
    updateTitleText();
  }
  return false;
}

void MainWindow::clearProject(bool markDirty) {
  if (VornApp* app = VornApp::Get()) app->RecreateEngine();
  ProjectDefinition::instance()->clear(markDirty);
  if (splAdapter_) splAdapter_->VenueChanged(VenueChangeType::Cleared, nullptr);
  clearPages();
  CommandProcessor::Instance()->GetUndoStack()->clear();
}

// ---- recent projects ----------------------------------------------------------------

void MainWindow::openRecentFile() {
  auto* action = qobject_cast<QAction*>(sender());
  if (!action) return;
  if (!promptToSaveChanges()) return;
  const QString path = action->data().toString();
  if (!path.isEmpty()) loadFile(path);
}

void MainWindow::openRecentFileAtIndex(int index) {
  if (!promptToSaveChanges()) return;
  const QStringList files = ProjectDefinition::recentFileList();
  if (index >= 0 && index < files.size()) loadFile(files.at(index));
}

void MainWindow::updateRecentFileActions() {
  const QStringList files = ProjectDefinition::recentFileList();
  const int limit = menuDropDown_ ? menuDropDown_->widthMM() : 0;
  const auto labels = buildRecentFileLabels(true, limit);
  std::size_t shown = 0;
  for (; shown < labels.size() && shown < recentFileActs_.size(); ++shown) {
    QAction* action = recentFileActs_[shown];
    if (!action) continue;
    action->setText(labels[shown].first);
    action->setToolTip(tr("Open ") + labels[shown].second);
    action->setData(files.at(static_cast<int>(shown)));
    action->setVisible(true);
  }
  for (std::size_t i = shown; i < recentFileActs_.size(); ++i) {
    if (recentFileActs_[i]) recentFileActs_[i]->setVisible(false);
  }
  if (recentSeparator_) recentSeparator_->setVisible(shown > 0);
  if (dashboard_) dashboard_->setRecentFileList(files);
}

// ---- start page requests -------------------------------------------------------------

void MainWindow::handleNewProject() {
  addDefaultItem();
  ProjectDefinition::instance()->markDirty();
  setTabIndex(VenuePage);
  updateTitleText();
  if (pageBar_) pageBar_->updateBoundPropertyValue(QStringLiteral("buttonVenueTab"), true);
}

void MainWindow::handleOpenFile(QString const& filename) {
  if (filename.isEmpty()) {
    fileOpen();
  } else {
    loadFile(filename);
  }
}

}  // namespace vornsys

/*
 * Gives the program one current project: the public object forwards to an Impl that holds the
 * settings, venue, file name and modified flag and emits the owner's signals. The modified flag
 * joins the undo stack's clean state with an outsideChange flag raised by settings changes,
 * markDirty and setFileModified(true). While a load or clear rewrites the settings, the loading
 * and clearing flags keep those signals from counting as edits. Recently used files are kept
 * newest first in a per-user QSettings store, at most five.
 */
#include "src/data/Project/ProjectDefinition.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QUndoStack>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Project/FlagScope.h"
#include "src/data/Project/ProjectDefinitionImpl.h"
#include "src/data/QuadNode.h"

namespace vornsys {

namespace {

const char* const kRecentFilesKey = "RecentFileList";
// The recent list is cut to this many entries each time a file is added.
constexpr int kMaxRecentFiles = 5;

// The per-user store that keeps the recent files (opened anew for every use).
QString StoreOrganisation() { return QCoreApplication::translate("ProjectDefinition", "Vorn"); }
QString StoreApplication() { return QCoreApplication::translate("ProjectDefinition", "Kestova"); }

}  // namespace

// ---- ProjectDefinition -------------------------------------------------------------

ProjectDefinition* ProjectDefinition::instance() {
  static ProjectDefinition definition;
  return &definition;
}

// Impl connects to the command processor's undo stack in its constructor, so that stack must be
// reachable by the first instance() call.
ProjectDefinition::ProjectDefinition() : impl_(std::make_unique<Impl>(this)) {}
ProjectDefinition::~ProjectDefinition() = default;

ProjectSettings* ProjectDefinition::projectSettings() const { return &impl_->settings; }
Venue* ProjectDefinition::venue() const { return &impl_->venue; }
QString ProjectDefinition::fileName() const { return impl_->fileName; }
bool ProjectDefinition::fileModified() const { return impl_->modified; }
void ProjectDefinition::setFileName(const QString& name) { impl_->setFileName(name); }
void ProjectDefinition::setFileModified(bool modified) {
  // Whoever sets the flag by hand speaks for changes the undo stack does not hold.
  impl_->outsideChange = modified;
  impl_->setFileModified(modified);
}
void ProjectDefinition::markDirty() {
  // Unlike setFileModified, writes the flag directly, so fileModifiedChanged is not emitted.
  impl_->outsideChange = true;
  impl_->modified = true;
}
bool ProjectDefinition::Save(const QString& path, QString* reason) const { return impl_->Save(path, reason); }
bool ProjectDefinition::Save(QString* reason) const { return impl_->Save(reason); }
bool ProjectDefinition::Load(const QString& path) { return impl_->Load(path); }
void ProjectDefinition::clear(bool markModified) { impl_->clear(markModified); }

// Entries whose files are gone are only skipped here; the stored list keeps them.
QStringList ProjectDefinition::recentFileList() {
  QStringList existing;
  for (const QString& path :
       QSettings(StoreOrganisation(), StoreApplication()).value(kRecentFilesKey).toStringList()) {
    if (QFileInfo::exists(path)) existing << path;
  }
  return existing;
}

// ---- state of the implementation ------------------------------------------------------

ProjectDefinition::Impl::Impl(ProjectDefinition* owner) : owner_(owner) {
  connect(&settings, &ProjectSettings::settingsChanged, this, &Impl::onFileChanged);
  // Undoing or redoing across the saved state updates the flag through onUndoCleanChanged.
  connect(CommandProcessor::Instance()->GetUndoStack(), &QUndoStack::cleanChanged, this, &Impl::onUndoCleanChanged);
}

void ProjectDefinition::Impl::setFileName(const QString& name) {
  const bool changed = fileName != name;
  fileName = name;
  if (changed) emit owner_->fileNameChanged();
}

void ProjectDefinition::Impl::setFileModified(bool value) {
  if (modified == value) return;
  modified = value;
  emit owner_->fileModifiedChanged();
}

void ProjectDefinition::Impl::markOutsideChange() {
  outsideChange = true;
  setFileModified(true);
}

void ProjectDefinition::Impl::onFileChanged() {
  // The flags are raised by FlagScope in Load and clear, whose own settings writes are not user
  // edits.
  if (loading || clearing) return;
  markOutsideChange();
}

// Undoing back to the saved state takes back only what is on the undo stack: a settings
// change made meanwhile is still unsaved.
void ProjectDefinition::Impl::onUndoCleanChanged(bool clean) { setFileModified(!clean || outsideChange); }

void ProjectDefinition::Impl::markFileClean() {
  // outsideChange is cleared before setClean because setClean may emit cleanChanged, and
  // onUndoCleanChanged would otherwise keep the project marked modified.
  outsideChange = false;
  CommandProcessor::Instance()->GetUndoStack()->setClean();
  setFileModified(false);
}

void ProjectDefinition::Impl::clear(bool markModified) {
  // Held until return, so the settingsChanged signals from settings.clear() do not mark the new
  // project modified.
  FlagScope scope(clearing, true);
  setFileName(QString());
  settings.clear();
  markFileClean();
  // With markModified the fresh project counts as unsaved, through outsideChange, until its first
  // save.
  if (markModified) markOutsideChange();
}

void ProjectDefinition::clearRecentFileList() {
  QSettings store(StoreOrganisation(), StoreApplication());
  store.setValue(kRecentFilesKey, QStringList());
  store.sync();
  emit recentFilesChanged();
}

void ProjectDefinition::Impl::updateMostRecentFile(const QString& path) {
  QSettings store(StoreOrganisation(), StoreApplication());
  QStringList files = store.value(kRecentFilesKey).toStringList();
  // Removing the path first keeps it once: with a,b,c,d,e stored, adding c gives c,a,b,d,e and
  // adding f gives f,a,b,c,d after the cut.
  files.removeAll(path);
  files.prepend(path);
  while (files.size() > kMaxRecentFiles) files.removeLast();
  store.setValue(kRecentFilesKey, files);
  emit owner_->recentFilesChanged();
}

void ProjectDefinition::Impl::pruneFileFromRecentList(const QString& path) {
  // Called after a failed load so a file that failed to load drops out of the recent list.
  QSettings store(StoreOrganisation(), StoreApplication());
  QStringList files = store.value(kRecentFilesKey).toStringList();
  files.removeAll(path);
  store.setValue(kRecentFilesKey, files);
  emit owner_->recentFilesChanged();
}

Node::Ptr ProjectDefinition::Impl::CreateNodeFromName(const QString& typeName) {
  if (typeName == QStringLiteral("QuadNode")) {
    return Node::Create<QuadNode>("Uninitialized quad node", math::Vec3(), math::Vec3(), math::Vec3(), math::Vec3(),
                                  QColor(), 1.0, 0.0);
  }
  if (typeName == QStringLiteral("PhysicalNode")) return Node::Create<PhysicalNode>();
  return nullptr;
}

void ProjectDefinition::Impl::removeAllNodes() {
  // Removing index 0 repeatedly avoids walking a list that shrinks under the loop.
  const Node::Ptr& root = venue.rootNode();
  while (!root->children().empty()) root->RemoveChildAt(0);
}

}  // namespace vornsys

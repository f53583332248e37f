#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace vornsys {

class ProjectSettings;
class Venue;

// The current project: its settings, its venue, the path of its file and whether it has
// unsaved changes; also the list of recently used project files.
class ProjectDefinition : public QObject {
  Q_OBJECT

 public:
  static ProjectDefinition* instance();
  ~ProjectDefinition() override;

  ProjectSettings* projectSettings() const;
  Venue* venue() const;
  QString fileName() const;
  // Whether the project has unsaved changes: the undo stack is away from its clean state,
  // or something changed outside it (a project setting, markDirty) since the last save,
  // load or clear.
  bool fileModified() const;
  void setFileName(const QString& name);
  // Sets the flag by hand: true counts as a change outside the undo stack, false forgets
  // such changes.
  void setFileModified(bool modified);
  // Marks the project modified without telling anyone (the caller updates the title).
  void markDirty();

  // Writes the project to a file (its own file, without a path). False when it could not
  // be written, with the system's reason in `reason` when one is given.
  bool Save(const QString& path, QString* reason = nullptr) const;
  bool Save(QString* reason = nullptr) const;
  bool Load(const QString& path);
  // Resets file name, settings and modified flag for a new project; the venue's nodes,
  // the engine and the undo history are left to their owners.
  void clear(bool markModified);

  // The stored recent files that still exist, newest first.
  static QStringList recentFileList();
  // Forgets every recent file and tells the lists that show them.
  void clearRecentFileList();

  class Impl;

 signals:
  void fileNameChanged();
  void fileModifiedChanged();
  void recentFilesChanged();

 private:
  ProjectDefinition();
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys

#pragma once

#include "src/views/Adapters/AdapterBase.h"

namespace vornsys {

class MainWindow;

// Keeps the main window in step with the project definition: every change of the
// project's file name or modified state rebuilds the title, every change of the
// recent-file list the recent-project entries. It belongs to the shell, which it calls.
class ProjectDefinitionAdapter : public AdapterBase {
  Q_OBJECT

 public:
  // A null window is a broken invariant (logged and thrown).
  ProjectDefinitionAdapter(MainWindow* window, QObject* parent);
  ~ProjectDefinitionAdapter() override;

 public slots:
  void initPropertyValues();
  void updateRecentFilesList();

 private:
  MainWindow* window_;
};

}  // namespace vornsys

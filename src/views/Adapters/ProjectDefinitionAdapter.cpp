/*
 * The main window follows the project definition. Changes of file name or modified state refresh
 * the window title, and changes of the recent-file list refresh the recent-file actions.
 */
#include "src/views/Adapters/ProjectDefinitionAdapter.h"

#include <stdexcept>

#include "src/Utility/DuskwrenLogger.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/views/MainWindow.h"

namespace vornsys {

ProjectDefinitionAdapter::ProjectDefinitionAdapter(MainWindow* window, QObject* parent)
    : AdapterBase(parent), window_(window) {
  if (!window_) {
    const std::logic_error error("ProjectDefinitionAdapter expected MainWindow reference");
    VORN_LOG_STD_EX(error);
    throw error;
  }
  ProjectDefinition* project = ProjectDefinition::instance();
  connect(project, &ProjectDefinition::fileNameChanged, this, &ProjectDefinitionAdapter::initPropertyValues);
  connect(project, &ProjectDefinition::fileModifiedChanged, this, &ProjectDefinitionAdapter::initPropertyValues);
  connect(project, &ProjectDefinition::recentFilesChanged, this, &ProjectDefinitionAdapter::updateRecentFilesList);
  // This runs once at construction so the title is right before any project signal arrives.
  initPropertyValues();
}

ProjectDefinitionAdapter::~ProjectDefinitionAdapter() = default;

void ProjectDefinitionAdapter::initPropertyValues() { window_->updateTitleText(); }

void ProjectDefinitionAdapter::updateRecentFilesList() { window_->updateRecentFileActions(); }

}  // namespace vornsys

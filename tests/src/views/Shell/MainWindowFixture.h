#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QUndoStack>
#include <memory>
#include <string>
#include <utility>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/views/MainWindow.h"
#include "tests/support/ProjectVenue.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys::testing {

// The real main window, shown and active, with a temporary folder of the test's own; after
// each test the window goes without a save prompt and the project, its venue and the undo
// stack are empty again for the next.
class MainWindowFixture : public ::testing::Test {
 protected:
  explicit MainWindowFixture(std::string folderHint) : folderHint_(std::move(folderHint)) {}

  void SetUp() override {
    folder_ = QString::fromStdString(MakeTemporaryFolder(folderHint_));
    window_ = std::make_unique<MainWindow>(nullptr);
    window_->show();
    QApplication::setActiveWindow(window_.get());
  }

  void TearDown() override {
    if (window_ && window_->isVisible()) {
      ProjectDefinition::instance()->setFileModified(false);
      window_->close();
    }
    window_.reset();
    ProjectDefinition::instance()->clear(false);
    ClearVenue();
    CommandProcessor::Instance()->GetUndoStack()->clear();
  }

  QString path(const QString& name) const { return folder_ + "/" + name; }

  QString folder_;
  std::unique_ptr<MainWindow> window_;

 private:
  std::string folderHint_;
};

}  // namespace vornsys::testing

#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QUndoStack>
#include <memory>
#include <string>
#include <utility>

#include "acoustics/cluster/LoudspeakerCluster.h"
#include "src/Utility/CommandProcessor.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Node.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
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

  // A project file with one surface and a designer, written outside the window, which
  // goes back to an empty project; the file is the newest recent project.
  QString writeProject(const QString& name, const QString& designer) {
    ProjectDefinition* project = ProjectDefinition::instance();
    project->venue()->rootNode()->AddChild(
        Node::Create<QuadNode>("Floor", math::Vec3(0, -10, 0), math::Vec3(0, 10, 0), math::Vec3(30, 10, 0),
                               math::Vec3(30, -10, 0), QColor(200, 200, 200, 128), 1.2, 0.3));
    project->projectSettings()->setDesigner(designer);
    const QString file = path(name);
    EXPECT_TRUE(project->Save(file));
    window_->clearProject(false);
    ClearVenue();
    return file;
  }

  // A project file with a floor of 15 m by 10 m and an array "Array 1" of one module at
  // (x, 0, 3.5), the calculation not automatic, written outside the window, which goes back
  // to an empty project. Empty when the module could not be made.
  QString writeFloorAndArray(const QString& name, double x) {
    ProjectDefinition* project = ProjectDefinition::instance();
    const Node::Ptr root = project->venue()->rootNode();
    root->AddChild(Node::Create<QuadNode>("Floor", math::Vec3(1, 5, 0), math::Vec3(16, 5, 0), math::Vec3(16, -5, 0),
                                          math::Vec3(1, -5, 0), QColor(200, 200, 200, 128), 1.2, 0.0));
    auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
    array->setName("Array 1");
    auto module = LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT");
    if (!module) return QString();
    array->AddChild(module);
    array->setTransform(math::Mat4::Translation(math::Vec3(x, 0, 3.5)));
    root->AddChild(array);
    project->projectSettings()->setSplAutocalculate(false);
    const QString file = path(name);
    EXPECT_TRUE(project->Save(file));
    window_->clearProject(false);
    ClearVenue();
    return file;
  }

  QString folder_;
  std::unique_ptr<MainWindow> window_;

 private:
  std::string folderHint_;
};

}  // namespace vornsys::testing

// Commits that arrive while the panel clears, the side camera over many re-aims, the SPL
// switches of a loaded project, and a comments box passed through without a change.
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>

#include "src/views/Render/Camera.h"
#include "tests/src/views/Adapters/Speaker/SpeakerFixture.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

// Puts the keyboard focus into a panel field shown in a window of its own. The test programs
// of a run share one display without a window manager: another program's window may take
// the activation, and with it the focus, at any moment, so the window is made active and
// the field asked for the focus again until it has it, as a person clicks back into it.
bool FocusField(BindableProperty* property) {
  QWidget* window = property->getWidget()->window();
  window->show();
  if (!QTest::qWaitForWindowExposed(window, kSettleMs)) return false;
  window->activateWindow();
  return QTest::qWaitFor(
      [window, property] {
        if (property->getWidget()->property("squish_has_focus").toBool()) return true;
        QApplication::setActiveWindow(window);
        property->setBoundPropertyFocus(true);
        return property->getWidget()->property("squish_has_focus").toBool();
      },
      kSettleMs);
}

TEST_F(SpeakerFixture, ACommitWhileThePanelClearsTakesOnlyItsOwnValue) {
  ArrayPtr array = AddArray(Vec3(10, 5, 0), 3);
  ASSERT_TRUE(array);
  Select({array});
  ASSERT_EQ(Panel("Beam_Modules").toString(), "3");
  BindableProperty* top = panel_->findProperty("Beam_TopPosition");
  ASSERT_TRUE(FocusField(top));
  top->getWidget()->setProperty("squish_display_value", QVariant(QString("8")));
  Stack()->clear();
  // The model adapter clears the list this way when the selection goes: the panel clears
  // its fields in name order and the typed top commits on its way out.
  list_->setSelectedEntities({});
  const Vec3 origin = array->transform().TransformPoint(Vec3());
  EXPECT_EQ(array->children().size(), 3u);
  EXPECT_EQ(Entity(array)->numModules(), 3);
  EXPECT_NEAR(origin.x, 10.0, 1e-12);
  EXPECT_NEAR(origin.y, 5.0, 1e-12);
  // The typed top is the column's top, half a module above the reference point.
  EXPECT_NEAR(origin.z, 8.0 - 0.984 / 2, 1e-3);
  EXPECT_EQ(Stack()->count(), 1);
  EXPECT_EQ(TopText(), QString("Move %1").arg(QString::fromStdString(array->name())));
}

TEST_F(SpeakerFixture, APanelCommitForAnArrayNoLongerInTheVenueChangesNothing) {
  ArrayPtr array = AddArray(Vec3(10, 5, 0), 2);
  ASSERT_TRUE(array);
  const ArrayState before = ArrayState::Of(*array);
  // Removed from the venue, still registered on the page (as during a removal).
  ProjectDefinition::instance()->venue()->rootNode()->RemoveDescendantById(array->GetId());
  Stack()->clear();
  for (auto const& [field, value] : std::vector<std::pair<QString, QVariant>>{
           {"Beam_TopPosition", 8.0}, {"Beam_PosX", 0.0}, {"Beam_Modules", QString("1")}, {"Cluster_Gain", -6.0}}) {
    Edit(array, field, value);
  }
  EXPECT_EQ(Stack()->count(), 0);
  ExpectSameState(ArrayState::Of(*array), before, "after the commits");
}

TEST_F(SpeakerFixture, ModuleCountsOutsideOneToThreeAreRefused) {
  ArrayPtr array = AddArray(Vec3(), 2);
  ASSERT_TRUE(array);
  Stack()->clear();
  for (QString text : {"0", "4", "", "two"}) Edit(array, "Beam_Modules", text);
  EXPECT_EQ(array->children().size(), 2u);
  EXPECT_EQ(Stack()->count(), 0);
}

TEST_F(SpeakerFixture, TheSideCameraKeepsItsDistanceOverManyReAims) {
  ArrayPtr array = AddArray(Vec3(900, 0, 0));
  ASSERT_TRUE(array);
  // The middle of a one-module column is its reference point.
  const Vec3 target(900, 0, 0);
  Vec3 first;
  for (int i = 0; i < 150; ++i) {
    Select({array});
    const view::Camera& camera = side_->camera();
    const double along = (target - camera.position()).Dot(camera.worldForward());
    ASSERT_NEAR(along, SpeakerTabAdapter::kSideCameraDistance, 1e-6) << "re-aim " << i;
    if (i == 0) first = camera.position();
    ASSERT_NEAR((camera.position() - first).Length(), 0.0, 1e-6) << "re-aim " << i;
    page_->ChangeEntitySelection(true, {std::shared_ptr<view::Entity>()}, true, false);
  }
}

TEST_F(SpeakerFixture, AnArrayAtTheOriginIsLookedAtFromADistance) {
  ArrayPtr array = AddArray(Vec3());
  ASSERT_TRUE(array);
  Select({array});
  const Vec3 eye = side_->camera().position();
  EXPECT_FALSE(std::isnan(eye.x) || std::isnan(eye.y) || std::isnan(eye.z));
  EXPECT_NEAR(std::fabs(eye.y), SpeakerTabAdapter::kSideCameraDistance, 1e-6);
  EXPECT_LT(eye.y, 0.0) << "a yaw of 0 is seen from -y";
}

TEST_F(SpeakerFixture, TheSideFrameShowsAnArrayAfterManyReAims) {
  if (!Show()) GTEST_SKIP() << "needs a display";
  ArrayPtr array = AddArray(Vec3(900, 0, 0), 3);
  ASSERT_TRUE(array);
  for (int i = 0; i < 150; ++i) {
    Select({array});
    page_->ChangeEntitySelection(true, {std::shared_ptr<view::Entity>()}, true, false);
  }
  Select({array});
  side_->update();
  ASSERT_TRUE(QTest::qWaitFor([this] { return side_->camera().changed() == false; }, kSettleMs));
  const QImage frame = side_->grabFramebuffer();
  view::testing::SaveArtefact(frame, "speaker_side_after_reaims.png");
  // The column and its black selection frame stand at x = 900 from its top, half a module
  // above its reference point, to its bottom; the grid and the background are light.
  const double half = 0.984 / 2;
  const QPoint top = Pixel(side_, Vec3(900, 0, half)), bottom = Pixel(side_, Vec3(900, 0, half - 3 * 0.984));
  ASSERT_TRUE(frame.rect().contains(top) && frame.rect().contains(bottom)) << "the array lies inside the frame";
  ASSERT_GT(bottom.y() - top.y(), 20) << "the array is large enough to see";
  int rows = 0, dark = 0;
  for (int y = top.y(); y <= bottom.y(); ++y, ++rows) {
    for (int x = top.x() - 8; x <= top.x() + 8; ++x) {
      const QColor c = frame.pixelColor(x, y);
      if (c.red() < 90 && c.green() < 90 && c.blue() < 90) {
        ++dark;
        break;
      }
    }
  }
  EXPECT_GT(dark, rows * 3 / 4) << dark << " of " << rows << " rows show the array";
}

TEST_F(SpeakerFixture, ALoadedProjectCalculatesAutomaticallyWhenItWasSavedSo) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("auto.kv");
  ArrayPtr array = AddArray(Vec3(0, 0, 2));
  ASSERT_TRUE(array);
  ProjectDefinition::instance()->projectSettings()->setSplAutocalculate(true);
  ASSERT_TRUE(ProjectDefinition::instance()->Save(path));

  // A fresh start: SPL maps that know nothing of the project, then the project is loaded.
  // (The file does not carry the switch; the project's settings keep it.)
  page_->Clean(true);
  page_->setSplAdapter(nullptr);
  spl_ = std::make_unique<SplAdapter>(&splPanel_);
  spl_->medialPlaneProvider_ = [this](std::shared_ptr<LoudspeakerClusterNode> const& a) {
    SplAdapter::QuadPoints q;
    page_->GetMedialPlane(a, q.corners[0], q.corners[1], q.corners[2], q.corners[3]);
    return q;
  };
  ASSERT_FALSE(spl_->autoCalculate());
  ClearVenue();
  page_->setSplAdapter(spl_.get());
  ASSERT_TRUE(ProjectDefinition::instance()->Load(path));
  page_->LoadVenue();
  EXPECT_TRUE(spl_->autoCalculate());

  auto loaded = ProjectDefinition::instance()->venue()->rootNode()->children();
  ASSERT_EQ(loaded.size(), 1u);
  auto node = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(loaded.front());
  ASSERT_TRUE(node);
  Select({node});
  auto plane = [this, &node]() -> SplAdapter::Pairing const* {
    for (auto const& p : spl_->pairings()) {
      if (p.type == SplAdapter::LoudspeakerPlane && p.node == node) return &p;
    }
    return nullptr;
  };
  ASSERT_TRUE(plane());
  const double y0 = plane()->quadPoints.corners[0].y;
  page_->MoveNode(node, Vec3(0, 3, 0), true, true, ModelAdapter::Only);
  // Re-tessellated at once, without a Recalculate: its plane follows the array.
  EXPECT_NEAR(plane()->quadPoints.corners[0].y, y0 + 3.0, 1e-9);
  ProjectDefinition::instance()->projectSettings()->clear();
}

TEST_F(SpeakerFixture, ANewProjectTakesItsSplSwitchesFromTheProject) {
  page_->handleAutoCalculateClicked(true);
  page_->handleShowSPLMapClicked(false);
  ASSERT_TRUE(spl_->autoCalculate());
  ASSERT_FALSE(spl_->showSplMap());
  ProjectDefinition::instance()->clear(false);
  ProjectSettings* settings = ProjectDefinition::instance()->projectSettings();
  EXPECT_EQ(spl_->autoCalculate(), settings->splAutocalculate());
  EXPECT_EQ(spl_->showSplMap(), settings->splVisible());
}

TEST_F(SpeakerFixture, PassingThroughTheCommentsRecordsNothing) {
  ArrayPtr array = AddArray(Vec3(), 1);
  ASSERT_TRUE(array);
  page_->SetString(array, PropertyFieldId::Beam_Comments, "Stage left", false);
  Select({array});
  ASSERT_EQ(Panel("Beam_Comments").toString(), "Stage left");
  Stack()->clear();
  Stack()->setClean();
  ASSERT_FALSE(ProjectDefinition::instance()->fileModified());
  BindableProperty* comments = panel_->findProperty("Beam_Comments");
  ASSERT_TRUE(FocusField(comments));
  comments->setBoundPropertyFocus(false);
  ASSERT_TRUE(QTest::qWaitFor([comments] { return !comments->getWidget()->hasFocus(); }, kSettleMs));
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_FALSE(ProjectDefinition::instance()->fileModified());
  EXPECT_EQ(array->userNote(), "Stage left");
}

// A file can hold an array whose transform has no inverse. A Bottom or Centre position
// typed for it is refused with a log line; the program goes on, nothing is recorded and
// the array stays where it was.
TEST_F(SpeakerFixture, APositionTypedForAnArrayWithASingularTransformIsRefused) {
  auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(page_->GetDefaultNode());
  ASSERT_TRUE(array);
  const math::Mat4 singular = math::Mat4::Translation(Vec3(4, 2, 1)) * math::Mat4::Scale(Vec3(1, 1, 0));
  array->setTransform(singular);
  page_->AddNode(array, false, true, false, ModelAdapter::Only);
  Select({array});
  for (const char* field : {"Beam_BottomPosition", "Beam_CenterPosition"}) {
    SCOPED_TRACE(field);
    LogCapture log;
    EXPECT_NO_THROW(Edit(array, QString::fromLatin1(field), QVariant(1.5)));
    EXPECT_TRUE(log.waitFor(QStringLiteral("singular transform")));
    EXPECT_EQ(Stack()->count(), 0);
    EXPECT_EQ(array->transform().Elements(), singular.Elements());
    EXPECT_EQ(Entity(array)->transform().Elements(), singular.Elements());
  }
}

}  // namespace
}  // namespace vornsys::testing

// What the page shows and its rules: new arrays, mirrored surfaces, adorners and their
// colours, focus highlights, and fields the page does not route.
#include "src/data/QuadNode.h"
#include "src/views/Render/BeamSpeakerAdornerEntity.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/SpeakerAdornerEntity.h"
#include "src/views/Render/SpeakerLinesAdornerEntity.h"
#include "tests/src/views/Adapters/Speaker/SpeakerFixture.h"
#include "tests/src/views/GridControl/LogCapture.h"

namespace vornsys::testing {
namespace {

// Gathers, in registry order, every adorner on the page that is both a T and an AdornerEntity and
// whose adorned() is the given entity. The second cast supplies adorned() whatever T is, and an
// adorner failing either cast is skipped, so an empty result means no adorner of that type is
// attached.
template <typename T>
std::vector<std::shared_ptr<T>> AdornersOf(ModelAdapter const& page, std::shared_ptr<view::Entity> const& entity) {
  std::vector<std::shared_ptr<T>> found;
  for (auto const& adorner : page.registry().allAdorners) {
    auto typed = std::dynamic_pointer_cast<T>(adorner);
    auto base = std::dynamic_pointer_cast<view::AdornerEntity>(adorner);
    if (typed && base && base->adorned() == entity) found.push_back(typed);
  }
  return found;
}

// Neither the colour field, the transparency field nor an unknown name is routed by the speaker
// page. Each is logged and dropped.
TEST_F(SpeakerFixture, FieldsThePageDoesNotRouteAreLoggedAndDropped) {
  ArrayPtr array = AddArray();
  ASSERT_TRUE(array);
  const ArrayState before = ArrayState::Of(*array);
  LogCapture log;
  Stack()->clear();
  Edit(array, "Entity_Color", QColor(Qt::red));
  Edit(array, "Entity_Transparency", true);
  Edit(array, "No_Such_Field", 1.0);
  EXPECT_TRUE(log.waitFor("Unknown property 2 in speaker adapter"));
  EXPECT_TRUE(log.waitFor("Unknown property 3 in speaker adapter"));
  EXPECT_TRUE(log.waitFor("Unknown property -1 in speaker adapter"));
  // Zero entries: a dropped field must not leave even an empty step on the undo stack.
  EXPECT_EQ(Stack()->count(), 0);
  ExpectSameState(ArrayState::Of(*array), before, "after the unrouted edits");
}

TEST_F(SpeakerFixture, ANewArrayIsOneModuleOfTheModelAndNeedsAPlanView) {
  ArrayPtr node = OffVenueArray();
  ASSERT_TRUE(node);
  EXPECT_EQ(node->children().size(), 1u);
  EXPECT_EQ(node->numBeams(), 1u);
  // rfind from position 0 is a prefix test. It gives 0 only when the name begins with the model
  // text, so anything after it is allowed.
  EXPECT_EQ(node->name().rfind("LN24VT Array", 0), 0u) << node->name();

  LogCapture log;
  QWidget host;
  // This second adapter is built on a bare host with no plan view, so it has no default node to
  // offer and logs why.
  auto* bareList = new EntitySelectionControl(TabUtil::Speaker, QStringLiteral("Bare"), &host);
  auto* bare = new SpeakerTabAdapter(bareList, &host);
  EXPECT_FALSE(bare->GetDefaultNode());
  EXPECT_TRUE(log.waitFor("No plan view"));
}

// A locked or hidden array drops out of selection but still takes hits, and a hidden one keeps its
// row in the list.
TEST_F(SpeakerFixture, ALockedOrHiddenArrayCannotBeSelectedButIsStillHit) {
  ArrayPtr array = AddArray();
  ASSERT_TRUE(array);
  auto entity = Entity(array);
  EXPECT_TRUE(page_->IsSelectable(entity));
  page_->SetBool(array, PropertyFieldId::Entity_Lock, true, false);
  EXPECT_FALSE(page_->IsSelectable(entity));
  EXPECT_TRUE(page_->IsHittable(entity));
  // While locked, the lock field itself stays editable so the array can be unlocked again. Other
  // fields, such as the cluster gain, do not.
  EXPECT_TRUE(page_->IsEditable(array, PropertyFieldId::Entity_Lock));
  EXPECT_FALSE(page_->IsEditable(array, PropertyFieldId::Cluster_Gain));
  // The array is unlocked first, so the checks below test being hidden on its own.
  page_->SetBool(array, PropertyFieldId::Entity_Lock, false, false);
  page_->SetBool(array, PropertyFieldId::Entity_Visibility, false, false);
  EXPECT_FALSE(page_->IsSelectable(entity));
  EXPECT_TRUE(page_->IsHittable(entity));
  EXPECT_GE(list_->findRowIndex(array->GetId()), 0);
}

TEST_F(SpeakerFixture, SurfacesAreFaintUnlistedBackdropsThatFollowTheVenue) {
  auto surface = Node::Create<QuadNode>("Floor", Vec3(0, 5, 0), Vec3(10, 5, 0), Vec3(10, -5, 0), Vec3(0, -5, 0),
                                        QColor(90, 90, 90), 1.2, 0.0);
  ProjectDefinition::instance()->venue()->rootNode()->AddChild(surface);
  // Adding the quad to the venue is followed by this call, which is what builds the quad entity
  // checked below. The same call after removal clears it.
  page_->handleSurfacesChanged();
  auto const& entities = page_->EntitiesForId(surface->GetId());
  ASSERT_EQ(entities.size(), 1u);
  auto quad = std::dynamic_pointer_cast<view::QuadEntity>(*entities.begin());
  ASSERT_TRUE(quad);
  EXPECT_NEAR(quad->transparency(), 0.5 * 0.6, 1e-12);
  // A surface is only a backdrop: it can be neither selected nor hit, and a negative row index
  // means it has no row in the list.
  EXPECT_FALSE(page_->IsSelectable(quad));
  EXPECT_FALSE(page_->IsHittable(quad));
  EXPECT_LT(list_->findRowIndex(surface->GetId()), 0);
  // Gone from the venue, gone from the page; the surface itself stays the venue's.
  ProjectDefinition::instance()->venue()->rootNode()->RemoveDescendantById(surface->GetId());
  page_->handleSurfacesChanged();
  EXPECT_TRUE(page_->EntitiesForId(surface->GetId()).empty());
}

// Lines adorn every array in both views. One selected array gets the beam shape adorner in both
// views while the others get no frame. With two selected, each gets the plain frame instead of the
// beam shape.
TEST_F(SpeakerFixture, OneSelectedArrayCarriesTheBeamShapeAdornerSeveralThePlainFrame) {
  ArrayPtr a = AddArray(Vec3(0, 0, 0)), b = AddArray(Vec3(5, 0, 0));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(AdornersOf<view::SpeakerLinesAdornerEntity>(Page(), Entity(a)).size(), 2u) << "lines in both views";
  Select({a});
  EXPECT_EQ(AdornersOf<view::BeamSpeakerAdornerEntity>(Page(), Entity(a)).size(), 2u);
  EXPECT_TRUE(AdornersOf<view::SpeakerAdornerEntity>(Page(), Entity(b)).empty());
  Select({a, b});
  for (auto const& array : {a, b}) {
    EXPECT_TRUE(AdornersOf<view::BeamSpeakerAdornerEntity>(Page(), Entity(array)).empty());
    EXPECT_EQ(AdornersOf<view::SpeakerAdornerEntity>(Page(), Entity(array)).size(), 2u);
  }
}

// Focusing a field sets the highlighted field on the beam shape adorner of both views, and losing
// focus sets it back to None.
TEST_F(SpeakerFixture, AFocusedFieldRingsItsHandleInBothViewsUntilItLosesFocus) {
  ArrayPtr array = AddArray();
  ASSERT_TRUE(array);
  Select({array});
  auto shapes = AdornersOf<view::BeamSpeakerAdornerEntity>(Page(), Entity(array));
  ASSERT_EQ(shapes.size(), 2u);
  page_->onSelectedPropertyFocusChanged(array->GetId(), "Beam_TopRearAngle2", true);
  for (auto const& shape : shapes) EXPECT_EQ(shape->highlightField(), PropertyFieldId::Beam_TopRearAngle2);
  page_->onSelectedPropertyFocusChanged(array->GetId(), "Beam_TopRearAngle2", false);
  for (auto const& shape : shapes) EXPECT_EQ(shape->highlightField(), PropertyFieldId::None);
}

// The selected frames are black in the day theme and white at night, while the lines of an
// unselected array stay grey in both.
TEST_F(SpeakerFixture, TheThemeColoursTheFramesAndTheLines) {
  ArrayPtr a = AddArray(Vec3(0, 0, 0)), b = AddArray(Vec3(5, 0, 0));
  ASSERT_TRUE(a && b);
  Select({a, b});
  // This array is added after the selection, so it stays unselected and carries lines rather than
  // a frame.
  ArrayPtr unselected = AddArray(Vec3(10, 0, 0));
  for (auto theme : {UiTypes::Night, UiTypes::Day}) {
    page_->onAppThemeChanged(theme);
    const QColor frame(theme == UiTypes::Day ? "#000000" : "#FFFFFF");
    const auto frames = AdornersOf<view::SpeakerAdornerEntity>(Page(), Entity(a));
    const auto lines = AdornersOf<view::SpeakerLinesAdornerEntity>(Page(), Entity(unselected));
    ASSERT_FALSE(frames.empty());
    ASSERT_FALSE(lines.empty());
    for (auto const& f : frames) EXPECT_EQ(f->color(), frame);
    for (auto const& l : lines) EXPECT_EQ(l->color(), QColor("#777777"));
  }
}

// Every dirty flag is cleared first, so a flag found set afterwards can only come from the switch.
TEST_F(SpeakerFixture, TheThrowLinesSwitchMarksEveryAdornerForRebuilding) {
  ArrayPtr array = AddArray();
  ASSERT_TRUE(array);
  Select({array});
  for (auto const& adorner : Page().registry().allAdorners) adorner->setDirty(false);
  ProjectSettings* settings = ProjectDefinition::instance()->projectSettings();
  // The value sent is the opposite of the current setting, so the switch is a real change.
  page_->onBoundPropertyChanged(PropertyValueChanged, "Toolbar_ThrowLines", !settings->throwLinesVisible());
  // A non-empty registry keeps the loop below from passing without checking anything.
  ASSERT_FALSE(Page().registry().allAdorners.empty());
  for (auto const& adorner : Page().registry().allAdorners) EXPECT_TRUE(adorner->dirty());
}

}  // namespace
}  // namespace vornsys::testing

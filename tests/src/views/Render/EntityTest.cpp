/*
 * Tests for Entity's change bookkeeping: its default state, the flag, name and transform setters
 * with their signals, the per-view record of which views have drawn the latest change, rebuild
 * failure, and HitPoint's derived points. RecordingEntity logs every change signal and the
 * selection hook into one ordered list. DrawOn plays a view's repaint: clearing the dirty flag
 * runs the rebuild, and redrawOnView then records that view as up to date. Most tests first call
 * DrawOn so the entity starts clean and drawn, which makes a later dirtyChanged or needsRedraw
 * observable.
 */
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <memory>
#include <string>
#include <vector>

#include "src/views/Render/Entity.h"
#include "src/views/Render/Geometry.h"
#include "src/views/Render/HitPoint.h"

namespace vornsys::view {
namespace {

// Records the change signals and the selection hook in one list, to check their order.
class RecordingEntity : public Entity {
 public:
  // Each change signal appends one word to events, so a test can compare the full order of
  // signals; rebuildSucceeds decides what RebuildGeometry returns, letting a test force a failed
  // rebuild.
  explicit RecordingEntity(bool rebuildSucceeds = true) : Entity("recorder"), rebuildSucceeds_(rebuildSucceeds) {
    connect(this, &Entity::dirtyChanged, [this](bool v) { events.push_back(v ? "dirty" : "clean"); });
    connect(this, &Entity::selectedChanged, [this](bool v) { events.push_back(v ? "selected" : "unselected"); });
    connect(this, &Entity::nameChanged, [this](std::string n) { events.push_back("name " + n); });
    connect(this, &Entity::transformChanged, [this](math::Mat4) { events.push_back("transform"); });
    connect(this, &Entity::visibleChanged, [this](bool) { events.push_back("visible"); });
  }
  // Logged in the same list as the signals, so a test can see whether the hook runs before or
  // after selectedChanged.
  void HandleSelectionChanged() override { events.push_back("hook"); }
  // Counts calls, so a test can show that a second view drawing an already clean entity does not
  // rebuild it again.
  bool RebuildGeometry() override {
    ++rebuilds;
    return rebuildSucceeds_;
  }

  // Filled in emission order; tests clear it after setup so only the step under test is compared.
  std::vector<std::string> events;
  int rebuilds = 0;

 private:
  bool rebuildSucceeds_;
};

// What a view's repaint does with an entity it lists.
void DrawOn(Entity& entity, std::uint64_t viewId) {
  // Only a dirty entity is cleaned, which is where the rebuild happens; a second view drawing the
  // same unchanged entity skips it.
  if (entity.dirty()) entity.setDirty(false);
  entity.redrawOnView(viewId);
}

// A fresh entity starts dirty, drawn on no view, transparent and visible, with the other flags off
// and an identity transform.
TEST(EntityTest, NewEntityIsDirtyNamedAndDrawnNowhere) {
  Entity entity("Stage");
  EXPECT_EQ(entity.name(), "Stage");
  EXPECT_TRUE(entity.dirty());
  EXPECT_TRUE(entity.drawnViews().empty());
  EXPECT_TRUE(entity.transparent());
  EXPECT_TRUE(entity.visible());
  EXPECT_FALSE(entity.locked() || entity.selected() || entity.muted());
  EXPECT_EQ(entity.transform().Elements(), math::Mat4().Elements());
}

// Trace: DrawOn(7) rebuilds once and records view 7, so only view 8 still needs a redraw;
// DrawOn(8) finds the entity clean, leaving rebuilds at 1; setLocked(true) then marks it dirty,
// and both views need a redraw again.
TEST(EntityTest, EachViewRepaintsUntilItHasDrawnTheLatestChange) {
  RecordingEntity entity;
  DrawOn(entity, 7);
  EXPECT_FALSE(entity.dirty());
  EXPECT_FALSE(entity.needsRedraw(7));
  EXPECT_TRUE(entity.needsRedraw(8));

  // The second view of the page draws it without a second rebuild.
  DrawOn(entity, 8);
  EXPECT_EQ(entity.rebuilds, 1);
  EXPECT_FALSE(entity.needsRedraw(8));

  entity.setLocked(true);
  EXPECT_TRUE(entity.dirty());
  EXPECT_TRUE(entity.needsRedraw(7));
  EXPECT_TRUE(entity.needsRedraw(8));
}

// For each flag, setting its default value again emits nothing and keeps the entity clean;
// flipping it emits exactly one flag signal carrying the new value and one dirtyChanged.
TEST(EntityTest, EveryFlagSetterMarksDirtyThenSignalsOnlyOnRealChange) {
  using Setter = void (Entity::*)(bool);
  using Signal = void (Entity::*)(bool);
  // Pairs a setter with its signal and the flag's default, so one loop covers all five flags.
  struct Case {
    const char* name;
    Setter set;
    Signal signal;
    bool initial;
  };
  const Case cases[] = {
      {"transparent", &Entity::setTransparent, &Entity::transparentChanged, true},
      {"visible", &Entity::setVisible, &Entity::visibleChanged, true},
      {"locked", &Entity::setLocked, &Entity::lockedChanged, false},
      {"selected", &Entity::setSelected, &Entity::selectedChanged, false},
      {"muted", &Entity::setMuted, &Entity::mutedChanged, false},
  };
  // A new entity is built for each case, so one case's changes cannot leak into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Entity entity("e");
    // Starting clean and drawn on view 1 is what lets the spies see a dirtyChanged and needsRedraw
    // turn true.
    DrawOn(entity, 1);
    QSignalSpy flag(&entity, c.signal);
    QSignalSpy dirty(&entity, &Entity::dirtyChanged);

    (entity.*c.set)(c.initial);
    EXPECT_EQ(flag.count(), 0);
    EXPECT_EQ(dirty.count(), 0);
    EXPECT_FALSE(entity.dirty());
    EXPECT_FALSE(entity.needsRedraw(1));

    (entity.*c.set)(!c.initial);
    ASSERT_EQ(flag.count(), 1);
    EXPECT_EQ(flag.at(0).at(0).toBool(), !c.initial);
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_TRUE(entity.needsRedraw(1));
  }
}

// The required order is dirtyChanged, then selectedChanged, then the HandleSelectionChanged hook.
TEST(EntityTest, SelectingMarksDirtyThenSignalsThenRunsTheHook) {
  RecordingEntity entity;
  DrawOn(entity, 3);
  entity.events.clear();
  entity.setSelected(true);
  EXPECT_EQ(entity.events, (std::vector<std::string>{"dirty", "selected", "hook"}));
}

// An equal identity matrix changes nothing, while a single entry of 1e-300 already counts as a
// change, so matrices are compared exactly and not within a tolerance.
TEST(EntityTest, TransformChangeIsExactNotFuzzy) {
  RecordingEntity entity;
  DrawOn(entity, 3);
  entity.events.clear();
  entity.setTransform(math::Mat4());
  EXPECT_TRUE(entity.events.empty());

  math::Mat4 nudged;
  nudged(0, 1) = 1e-300;
  entity.setTransform(nudged);
  EXPECT_EQ(entity.events, (std::vector<std::string>{"dirty", "transform"}));
  EXPECT_EQ(entity.transform()(0, 1), 1e-300);
}

// A repeated name emits nothing the second time, and a rename never marks the entity dirty or asks
// a drawn view to repaint.
TEST(EntityTest, RenamingSignalsButNeedsNoRedraw) {
  RecordingEntity entity;
  DrawOn(entity, 3);
  entity.events.clear();
  entity.setName("Balcony");
  entity.setName("Balcony");
  EXPECT_EQ(entity.events, (std::vector<std::string>{"name Balcony"}));
  EXPECT_FALSE(entity.dirty());
  EXPECT_FALSE(entity.needsRedraw(3));
}

// The rebuild returns false: setDirty(false) calls it once, the entity stays dirty without
// emitting dirtyChanged, and view 5, recorded as drawn beforehand, needs a redraw again.
TEST(EntityTest, FailedRebuildKeepsEntityDirtyAndForgetsItsViews) {
  RecordingEntity entity(false);
  entity.redrawOnView(5);
  entity.events.clear();
  entity.setDirty(false);
  EXPECT_EQ(entity.rebuilds, 1);
  EXPECT_TRUE(entity.dirty());
  EXPECT_TRUE(entity.events.empty());
  EXPECT_TRUE(entity.needsRedraw(5));
}

// Adding a geometry to a clean, drawn entity emits dirtyChanged once and makes view 2 repaint.
TEST(EntityTest, AddingGeometryToACleanEntityMarksItDirty) {
  Entity entity("e");
  DrawOn(entity, 2);
  QSignalSpy dirty(&entity, &Entity::dirtyChanged);
  entity.addGeometry(std::make_shared<Geometry>());
  EXPECT_EQ(entity.geometries().size(), 1u);
  EXPECT_EQ(dirty.count(), 1);
  EXPECT_TRUE(entity.needsRedraw(2));
}

// The base class has an empty bounding box, picks nothing, and its rebuild succeeds while leaving
// the geometry list empty.
TEST(EntityTest, BaseEntityHasNoExtentPicksNothingAndRebuildsEmpty) {
  auto entity = std::make_shared<Entity>("e");
  EXPECT_TRUE(entity->boundingBox().IsEmpty());
  EXPECT_EQ(entity->HitTest(math::Ray({0, 0, 10}, {0, 0, -1}), entity, 50.0), nullptr);
  entity->setDirty(false);
  EXPECT_FALSE(entity->dirty());
  EXPECT_TRUE(entity->geometries().empty());
}

TEST(EntityTest, EntitiesHaveDistinctIds) {
  Entity a("a"), b("b");
  EXPECT_NE(a.GetId(), b.GetId());
}

// The meta-object reports the registered type names for the custom property types, and a property
// set by name reaches the same setter.
TEST(EntityTest, PropertiesCarryTheRegisteredTypeNames) {
  const QMetaObject& meta = Entity::staticMetaObject;
  EXPECT_STREQ(meta.property(meta.indexOfProperty("transform")).typeName(), "vornsys::math::Mat4");
  EXPECT_STREQ(meta.property(meta.indexOfProperty("name")).typeName(), "std::string");
  Entity entity("e");
  entity.setProperty("visible", false);
  EXPECT_FALSE(entity.visible());
}

// The point lies 1.5 along the ray's unit direction: (1,2,3) plus 1.5 times (0,0,-1) gives
// (1,2,1.5), not the (1,2,0) that the unnormalised direction (0,0,-2) would give. Mapping it by
// the entity's +10 x translation gives (11,2,1.5); with no entity, transformedPoint stays the zero
// vector.
TEST(HitPointTest, PointLiesOnTheRayAndIsMappedByTheEntity) {
  auto entity = std::make_shared<Entity>("e");
  entity->setTransform(math::Mat4::Translation({10, 0, 0}));
  const math::Ray ray({1, 2, 3}, {0, 0, -2});
  const HitPoint hit(entity, nullptr, ray, AdornerDetail::Body, 1.5);
  EXPECT_EQ(hit.point, math::Vec3(1, 2, 1.5));
  EXPECT_EQ(hit.transformedPoint, math::Vec3(11, 2, 1.5));
  EXPECT_EQ(hit.detail, AdornerDetail::Body);

  const HitPoint none(nullptr, nullptr, ray, AdornerDetail::None, 1.5);
  EXPECT_EQ(none.transformedPoint, math::Vec3());
}

}  // namespace
}  // namespace vornsys::view

// getView3dObj: every entity of a view down to the colour of each vertex.
#include <QJsonArray>
#include <QJsonValue>
#include <cmath>
#include <memory>

#include "src/views/Render/Entity.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/GeometryQP.h"
#include "src/views/Render/QuadEntity.h"
#include "tests/testing/ViewsFixture.h"

namespace vornsys::testing {
namespace {

using math::Vec3;

// Adds helpers that read one entity back from a view's dump and build entities whose geometry and
// colours are known in advance.
class SceneDumpTest : public ViewsFixture {
 protected:
  // The dumped entity of that name; an empty object when the dump has none.
  QJsonObject Dumped(const char* view, const char* name) {
    // Parses the getView3dObj answer for that view; with duplicate names the first entity in the
    // list wins. Callers check isEmpty before reading fields.
    const QJsonArray entities = Json(processor_->getView3dObj(view)).value("entities").toArray();
    for (const QJsonValue& entity : entities) {
      if (entity.toObject().value("name").toString() == QLatin1String(name)) return entity.toObject();
    }
    return {};
  }

  // An entity with one GL triangle whose vertices carry the given colours.
  static std::shared_ptr<view::Entity> Coloured(const char* name, const QColor& a, const QColor& b, const QColor& c) {
    // The three vertices lie on different axes, so each can be told apart by position. Only the
    // third has normal (0, 1, 0), which the transform test checks.
    auto entity = std::make_shared<view::Entity>(name);
    auto geometry = std::make_shared<opengl::GeometryGL>();
    geometry->SetGlMode(opengl::GeometryGL::kTriangles);
    geometry->addVertex(Vec3(1, 0, 0), Vec3(0, 0, 1), a, 0, 0);
    geometry->addVertex(Vec3(0, 2, 0), Vec3(0, 0, 1), b, 0, 0);
    geometry->addVertex(Vec3(0, 0, 3), Vec3(0, 1, 0), c, 0, 0);
    entity->addGeometry(geometry);
    return entity;
  }

  static Vec3 Point(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    return {object.value("x").toDouble(), object.value("y").toDouble(), object.value("z").toDouble()};
  }
};

TEST_F(SceneDumpTest, VertexColoursAsNumbersWholeBytesAndHexTexts) {
  // The first colour is opaque orange-red, the second has every component at 0.01, and the third
  // is half-transparent blue.
  plan_->addEntity(Coloured("Colours", QColor::fromRgbF(1, 0.5, 0, 1), QColor::fromRgbF(0.01, 0.01, 0.01, 0.01),
                            QColor::fromRgbF(0, 0, 1, 0.5)));
  const QJsonObject entity = Dumped("openGLPlan", "Colours");
  ASSERT_FALSE(entity.isEmpty());
  const QJsonArray geos = entity.value("geos").toArray();
  ASSERT_EQ(geos.size(), 1);
  const QJsonArray vertices = geos[0].toObject().value("vertices").toArray();
  ASSERT_EQ(vertices.size(), 3);

  struct Expected {
    int ir, ig, ib, ia;
    const char* hex;
    const char* hexa;
  };
  // Each component times 255, truncated: half of 255 is 127; 0.01 of it is 2.
  const Expected expected[] = {{255, 127, 0, 255, "#ff7f00", "#ff7f00ff"},
                               {2, 2, 2, 2, "#020202", "#02020202"},
                               {0, 0, 255, 127, "#0000ff", "#0000ff7f"}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const QJsonObject colour = vertices[k].toObject().value("col").toObject();
    // toInt(-1) makes a missing key read as -1, so it fails instead of passing for an expected 0.
    EXPECT_EQ(colour.value("ir").toInt(-1), expected[k].ir);
    EXPECT_EQ(colour.value("ig").toInt(-1), expected[k].ig);
    EXPECT_EQ(colour.value("ib").toInt(-1), expected[k].ib);
    EXPECT_EQ(colour.value("ia").toInt(-1), expected[k].ia);
    // hex is the three colour bytes; hexa appends alpha, e.g. ff7f00 with alpha ff gives
    // #ff7f00ff.
    EXPECT_EQ(colour.value("hex").toString(), QLatin1String(expected[k].hex));
    EXPECT_EQ(colour.value("hexa").toString(), QLatin1String(expected[k].hexa));
  }
  const QJsonObject first = vertices[0].toObject().value("col").toObject();
  EXPECT_DOUBLE_EQ(first.value("r").toDouble(), 1.0);
  // Green is checked only as near 0.5, since the colour need not return exactly 0.5.
  EXPECT_NEAR(first.value("g").toDouble(), 0.5, 1e-4);
  EXPECT_DOUBLE_EQ(first.value("b").toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(first.value("a").toDouble(), 1.0);
}

TEST_F(SceneDumpTest, PositionYawAndVertexPositionsFollowTheTransform) {
  auto turned = Coloured("Turned", Qt::red, Qt::green, Qt::blue);
  // A quarter turn about z, then moved to (5, -2, 1).
  turned->setTransform(math::Mat4::Translation(Vec3(5, -2, 1)) * math::Mat4::RotationZ(M_PI / 2));
  plan_->addEntity(turned);
  auto backwards = Coloured("Backwards", Qt::red, Qt::green, Qt::blue);
  backwards->setTransform(math::Mat4::RotationZ(-3 * M_PI / 4));
  plan_->addEntity(backwards);
  plan_->addEntity(Coloured("Plain", Qt::red, Qt::green, Qt::blue));

  const QJsonObject entity = Dumped("openGLPlan", "Turned");
  // Yaw is in degrees: a quarter turn about z reads as 90.
  EXPECT_NEAR(entity.value("yaw").toDouble(), 90.0, 1e-9);
  const Vec3 pos = Point(entity.value("pos"));
  EXPECT_NEAR(pos.x, 5, 1e-12);
  EXPECT_NEAR(pos.y, -2, 1e-12);
  EXPECT_NEAR(pos.z, 1, 1e-12);
  const QJsonArray vertices = entity.value("geos").toArray()[0].toObject().value("vertices").toArray();
  ASSERT_EQ(vertices.size(), 3);
  // Local (1, 0, 0) turns to (0, 1, 0); local (0, 2, 0) to (-2, 0, 0); z stays.
  const Vec3 world[] = {{5, -1, 1}, {3, -2, 1}, {5, -2, 4}};
  const Vec3 local[] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const QJsonObject vertex = vertices[k].toObject();
    // World positions carry rounding from the rotation, so they get a 1e-12 tolerance; local
    // positions are the stored coordinates and must match exactly.
    const Vec3 w = Point(vertex.value("worldpos")), l = Point(vertex.value("localpos"));
    EXPECT_NEAR(w.x, world[k].x, 1e-12);
    EXPECT_NEAR(w.y, world[k].y, 1e-12);
    EXPECT_NEAR(w.z, world[k].z, 1e-12);
    EXPECT_EQ(l.x, local[k].x);
    EXPECT_EQ(l.y, local[k].y);
    EXPECT_EQ(l.z, local[k].z);
  }
  EXPECT_EQ(Point(vertices[2].toObject().value("norm")).y, 1.0);

  // A turn of -3π/4 is dumped as -135, not as 225.
  EXPECT_NEAR(Dumped("openGLPlan", "Backwards").value("yaw").toDouble(), -135.0, 1e-9);
  const QJsonObject plain = Dumped("openGLPlan", "Plain");
  // A default of -1 makes a missing yaw fail; with no transform the yaw is 0 and the position is
  // the origin.
  EXPECT_EQ(plain.value("yaw").toDouble(-1), 0.0);
  // Comparing the whole object also requires pos to hold exactly the keys x, y and z.
  EXPECT_EQ(plain.value("pos").toObject(), (QJsonObject{{"x", 0}, {"y", 0}, {"z", 0}}));
}

TEST_F(SceneDumpTest, FlagsIdsSurfaceMembersAndPainterGeometries) {
  auto quad = std::make_shared<view::QuadEntity>("Stage", Vec3(0, 4, 0), Vec3(6, 4, 0), Vec3(6, 0, 0), Vec3(0, 0, 0),
                                                 1.5, 0.0, QColor(Qt::cyan));
  // These flags are set explicitly so the dump must reflect each one.
  quad->setListenerHeightEnabled(false);
  quad->setLocked(true);
  quad->setSelected(true);
  side_->addEntity(quad);
  auto painted = std::make_shared<view::Entity>("Label");
  painted->addGeometry(std::make_shared<qpainter::GeometryQP>());
  painted->setVisible(false);
  painted->setTransparent(false);
  side_->addEntity(painted);

  const QJsonObject stage = Dumped("openGLSide", "Stage");
  // The id is compared as an unsigned 64-bit number through QVariant.
  EXPECT_EQ(stage.value("id").toVariant().toULongLong(), quad->GetId());
  EXPECT_EQ(stage.value("listenerHeight").toDouble(), 1.5);
  EXPECT_EQ(stage.value("listenerHeightEnabled"), QJsonValue(false));
  EXPECT_EQ(stage.value("locked"), QJsonValue(true));
  EXPECT_EQ(stage.value("selected"), QJsonValue(true));
  EXPECT_EQ(stage.value("visible"), QJsonValue(true));

  const QJsonObject label = Dumped("openGLSide", "Label");
  ASSERT_FALSE(label.isEmpty());
  // The entity still appears in the dump, but its painter geometry adds nothing to geos.
  EXPECT_EQ(label.value("geos").toArray(), QJsonArray()) << "painter geometries are left out";
  EXPECT_EQ(label.value("visible"), QJsonValue(false));
  EXPECT_EQ(label.value("transparent"), QJsonValue(false));
  // The listener-height keys appear for the quad entity and not for a plain entity.
  EXPECT_FALSE(label.contains("listenerHeight"));
  EXPECT_FALSE(label.contains("listenerHeightEnabled"));

  // The dump lists the draw list in order, the view's own grid included.
  const QJsonArray entities = Json(processor_->getView3dObj("openGLSide")).value("entities").toArray();
  // Equal counts, followed by the id-by-id loop, prove that the dump keeps the draw list's order
  // with nothing added or dropped.
  ASSERT_EQ(std::size_t(entities.size()), side_->entities().size());
  auto listed = side_->entities().begin();
  for (const QJsonValue& entity : entities) {
    EXPECT_EQ(entity.toObject().value("id").toVariant().toULongLong(), (*listed++)->GetId());
  }
  // A name with no view gives the error object, with the asked name at the end of its message.
  EXPECT_EQ(processor_->getView3dObj("openGLSideSpkr"),
            QStringLiteral("{\"error\":\"could not find VenueView3D using object name: openGLSideSpkr\"}"));
}

TEST_F(SceneDumpTest, VertexBufferIdsOnceTheViewHasDrawn) {
  plan_->addEntity(Coloured("Drawn", Qt::red, Qt::green, Qt::blue));
  // The default -1 separates a missing key from a buffer id of 0.
  const auto bufferId = [&] {
    return Dumped("openGLPlan", "Drawn").value("geos").toArray()[0].toObject().value("vertexBufferId").toInt(-1);
  };
  EXPECT_EQ(bufferId(), 0) << "no buffer before the first frame";
  // Buffer ids are only non-zero once the views have been shown and have drawn.
  ASSERT_TRUE(ShowViews());
  EXPECT_GT(bufferId(), 0);
}

}  // namespace
}  // namespace vornsys::testing

// World and pixel coordinates, camera position and zoom, and the grid area of real views,
// through the processor's JSON texts.
#include <QImage>
#include <QJsonValue>
#include <cmath>
#include <memory>
#include <string>

#include "src/views/Render/GridEntity.h"
#include "src/views/Render/QuadEntity.h"
#include "tests/testing/ViewsFixture.h"

namespace vornsys::testing {
namespace {

using math::Vec3;

const QString kNotFound = QStringLiteral("could not find VenueView3D using object name: ");

QString Text(const char* text) { return QString::fromUtf8(text); }

class CoordinateQueriesTest : public ViewsFixture {
 protected:
  // The error member of an answer; empty when the answer is no error.
  static QString Error(const QString& answer) { return Json(answer).value("error").toString(); }

  static Vec3 Point(const QJsonObject& object) {
    return {object.value("x").toDouble(), object.value("y").toDouble(), object.value("z").toDouble()};
  }
};

// One row per case: the view name, the JSON text, and either the exact answer or the
// start of the error message.
struct Case {
  const char* view;
  const char* json;
  const char* answer;      // exact answer, or null
  const char* errorStart;  // start of the error member, or null
};

void Check(const Case& row, const QString& answer) {
  SCOPED_TRACE(std::string(row.view) + " " + row.json);
  if (row.answer) {
    EXPECT_EQ(answer, Text(row.answer));
    return;
  }
  const QJsonObject object = QJsonDocument::fromJson(answer.toUtf8()).object();
  ASSERT_EQ(object.size(), 1) << answer.toStdString();
  EXPECT_TRUE(object.value("error").toString().startsWith(Text(row.errorStart))) << answer.toStdString();
}

TEST_F(CoordinateQueriesTest, WorldToRealCordinatesReadsItsJsonAsDocumented) {
  ASSERT_TRUE(ShowViews());
  // The plan view is 400 x 300 at 50 px/m, its camera above the origin: the origin is the
  // centre pixel, +x runs right and +y up the screen. Other points lie half a pixel
  // (0.01 m) inside the pixel they name, so the truncation to whole pixels is not at stake.
  const Case cases[] = {
      {"openGLPlan", R"({"x":0,"y":0,"z":0})", R"({"x":200,"y":150})", nullptr},
      {"openGLPlan", R"({"x":-1.99,"y":-1.01,"z":7})", R"({"x":100,"y":200})", nullptr},
      {"openGLPlan", R"({"x":1.01,"y":0.99})", R"({"x":250,"y":100})", nullptr},
      {"openGLPlan", R"([1,2,3])", R"({"x":200,"y":150})", nullptr},      // an array reads as {}
      {"openGLPlan", R"({"y":-1.01})", R"({"x":200,"y":200})", nullptr},  // missing members read 0
      {"openGLPlan", R"({"x":"2","y":-1.01,"z":null})", R"({"x":200,"y":200})", nullptr},
      {"openGLPlan", R"({"x":true,"y":[1]})", R"({"x":200,"y":150})", nullptr},
      {"openGLSide", R"({"x":-1.99,"y":99,"z":0.99})", R"({"x":100,"y":100})", nullptr},
      {"openGLPlan", R"({"x":1,)", nullptr, "jsonVectorStr was not valid json: "},
      {"openGLPlan", "", nullptr, "jsonVectorStr was not valid json: "},
      {"", "{x:1}", nullptr, "jsonVectorStr was not valid json: "},  // the JSON is checked first
      {"", R"({"x":1})", R"({"error":"could not find VenueView3D using object name: "})", nullptr},
      {"openGLplan", R"({"x":1})", R"({"error":"could not find VenueView3D using object name: openGLplan"})",
       nullptr},
      {"SquishCommandProcessor", R"({})",
       R"({"error":"could not find VenueView3D using object name: SquishCommandProcessor"})", nullptr},
  };
  for (const Case& row : cases) Check(row, processor_->worldToRealCordinates(Text(row.view), Text(row.json)));
}

TEST_F(CoordinateQueriesTest, RealToWorldCordinatesReadsWholePixelsOnly) {
  ASSERT_TRUE(ShowViews());
  // Pixel (0, 3): 4 m left of the camera, (150 - 3) / 50 m above it; the ray starts
  // 5000 m behind the camera, which is 5000 m above the origin.
  const QJsonObject corner = Json(processor_->realToWorldCordinates("openGLPlan", R"({"x":0,"y":3})"));
  const Vec3 at = Point(corner);
  EXPECT_NEAR(at.x, -4.0, 1.0 / kPpm);
  EXPECT_NEAR(at.y, 2.94, 1.0 / kPpm);
  EXPECT_DOUBLE_EQ(at.z, 10000.0);
  const QString cornerText = processor_->realToWorldCordinates("openGLPlan", R"({"x":0,"y":3})");
  const QString centreText = processor_->realToWorldCordinates("openGLPlan", R"({"x":0,"y":0})");

  const Case readAsCorner[] = {
      {"openGLPlan", R"({"x":10.5,"y":3})", nullptr, nullptr},        // a fraction reads 0
      {"openGLPlan", R"({"x":"7","y":3})", nullptr, nullptr},         // so does a text
      {"openGLPlan", R"({"x":3000000000,"y":3})", nullptr, nullptr},  // and a number beyond int
      {"openGLPlan", R"({"x":-3000000000,"y":3})", nullptr, nullptr}, {"openGLPlan", R"({"y":3})", nullptr, nullptr},
  };
  for (const Case& row : readAsCorner) {
    EXPECT_EQ(processor_->realToWorldCordinates(Text(row.view), Text(row.json)), cornerText) << row.json;
  }
  EXPECT_EQ(processor_->realToWorldCordinates("openGLPlan", "[200,150]"), centreText) << "an array reads as {}";
  EXPECT_EQ(processor_->realToWorldCordinates("openGLPlan", "{}"), centreText);

  const Case errors[] = {
      {"openGLPlan", R"({"x":1)", nullptr, "jsonPosStr was not valid json: "},
      {"", "not json", nullptr, "jsonPosStr was not valid json: "},
      {"", R"({"x":1,"y":2})", R"({"error":"could not find VenueView3D using object name: "})", nullptr},
      {"openGLPlanSpkr", "{}", R"({"error":"could not find VenueView3D using object name: openGLPlanSpkr"})",
       nullptr},
  };
  for (const Case& row : errors) Check(row, processor_->realToWorldCordinates(Text(row.view), Text(row.json)));
}

TEST_F(CoordinateQueriesTest, WorldToPixelToWorldLandsWithinOnePixel) {
  ASSERT_TRUE(ShowViews());
  // Off-centre cameras and an odd zoom, so no symmetry hides a sign or an offset.
  ASSERT_TRUE(Error(processor_->setCameraPos("openGLPlan", R"({"x":10.25,"y":-3.5,"ppm":37.5})")).isEmpty());
  ASSERT_TRUE(Error(processor_->setCameraPos("openGLSide", R"({"x":-7,"z":4.75,"ppm":61})")).isEmpty());
  plan_->doRedrawIfNeeded();
  side_->doRedrawIfNeeded();

  struct Trip {
    const char* view;
    Vec3 world;
    int acrossA, acrossB;  // the axes across the view direction
    int along;
    double alongExpected;  // the ray origin's coordinate along the view direction
    double ppm;
  };
  const Trip trips[] = {
      {"openGLPlan", {10.25, -3.5, 0}, 0, 1, 2, 10000.0, 37.5},
      {"openGLPlan", {12.3456, -1.111, 3}, 0, 1, 2, 10000.0, 37.5},
      {"openGLPlan", {5.01, -6.99, -2}, 0, 1, 2, 10000.0, 37.5},
      {"openGLSide", {-7, 0, 4.75}, 0, 2, 1, -10000.0, 61},
      {"openGLSide", {-9.87, 12, 6.54}, 0, 2, 1, -10000.0, 61},
      {"openGLSide", {-4.2, -3, 2.2}, 0, 2, 1, -10000.0, 61},
  };
  for (const Trip& trip : trips) {
    SCOPED_TRACE(trip.view);
    const QJsonObject world{{"x", trip.world.x}, {"y", trip.world.y}, {"z", trip.world.z}};
    const QString pixel = processor_->worldToRealCordinates(trip.view, QJsonDocument(world).toJson());
    ASSERT_TRUE(Error(pixel).isEmpty()) << pixel.toStdString();
    const Vec3 back = Point(Json(processor_->realToWorldCordinates(trip.view, pixel)));
    const double in[3] = {trip.world.x, trip.world.y, trip.world.z};
    const double out[3] = {back.x, back.y, back.z};
    // Truncation to whole pixels loses less than one pixel; a point just below a pixel
    // edge comes back a whole pixel away, give or take rounding.
    const double pixelSize = 1.0 / trip.ppm + 1e-9;
    EXPECT_NEAR(out[trip.acrossA], in[trip.acrossA], pixelSize) << pixel.toStdString();
    EXPECT_NEAR(out[trip.acrossB], in[trip.acrossB], pixelSize) << pixel.toStdString();
    EXPECT_NEAR(out[trip.along], trip.alongExpected, 1e-6);
  }
}

TEST_F(CoordinateQueriesTest, GetCameraPosAnswersPositionAndZoom) {
  EXPECT_EQ(processor_->getCameraPos("openGLPlan"), Text(R"({"ppm":50,"x":0,"y":0,"z":5000})"));
  EXPECT_EQ(processor_->getCameraPos("openGLSide"), Text(R"({"ppm":50,"x":0,"y":-5000,"z":0})"));
  EXPECT_EQ(processor_->getCameraPos(""), Text(R"({"error":"could not find VenueView3D using object name: "})"));
  EXPECT_EQ(processor_->getCameraPos("OpenGLSide"),
            Text(R"({"error":"could not find VenueView3D using object name: OpenGLSide"})"));
}

TEST_F(CoordinateQueriesTest, SetCameraPosMovesAcrossTheViewAndZoomsOnlyWithinItsRange) {
  struct ZoomCase {
    const char* json;
    double ppm;  // the zoom afterwards
  };
  const ZoomCase zooms[] = {
      {R"({"x":1,"y":2,"ppm":0.02})", 50},
      {R"({"x":1,"y":2,"ppm":500})", 50},
      {R"({"x":1,"y":2,"ppm":0.021})", 0.021},
      {R"({"x":1,"y":2,"ppm":499.9})", 499.9},
      {R"({"x":1,"y":2})", 50},
      {R"({"x":1,"y":2,"ppm":"30"})", 50},
      {R"({"x":1,"y":2,"ppm":-30})", 50},
      {R"({"x":1,"y":2,"ppm":0})", 50},
  };
  for (const ZoomCase& zoom : zooms) {
    SCOPED_TRACE(zoom.json);
    plan_->viewport().setPixelsPerMeter(kPpm);
    const QString answer = processor_->setCameraPos("openGLPlan", Text(zoom.json));
    const QJsonObject object = Json(answer);
    EXPECT_DOUBLE_EQ(object.value("ppm").toDouble(), zoom.ppm);
    EXPECT_DOUBLE_EQ(plan_->viewport().pixelsPerMeter(), zoom.ppm);
    EXPECT_EQ(processor_->getCameraPos("openGLPlan"), answer);
  }

  // A plan view takes x and y and keeps its height; a side view takes x and z and keeps y.
  EXPECT_EQ(processor_->setCameraPos("openGLPlan", R"({"x":1,"y":2,"z":99})"),
            Text(R"({"ppm":50,"x":1,"y":2,"z":5000})"));
  EXPECT_EQ(processor_->setCameraPos("openGLSide", R"({"x":1,"y":2,"z":99})"),
            Text(R"({"ppm":50,"x":1,"y":-5000,"z":99})"));
  EXPECT_EQ(processor_->setCameraPos("openGLPlan", "{}"), Text(R"({"ppm":50,"x":0,"y":0,"z":5000})"));
  EXPECT_EQ(processor_->setCameraPos("openGLSide", "[1,2]"), Text(R"({"ppm":50,"x":0,"y":-5000,"z":0})"));
  EXPECT_TRUE(plan_->camera().changed()) << "the view rebuilds its camera at its next tick";
  // A camera looking along no axis keeps all three coordinates.
  plan_->camera().lookFrom({1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 100.0);
  const QString oblique = processor_->getCameraPos("openGLPlan");
  EXPECT_EQ(processor_->setCameraPos("openGLPlan", R"({"x":1,"y":2,"z":3})"), oblique);

  const Case errors[] = {
      {"openGLPlan", R"({"x":1,"y":)", nullptr, "jsonVectorStr was not valid json: "},
      {"", "{", nullptr, "jsonVectorStr was not valid json: "},
      {"", "{}", R"({"error":"could not find VenueView3D using object name: "})", nullptr},
  };
  for (const Case& row : errors) Check(row, processor_->setCameraPos(Text(row.view), Text(row.json)));
  EXPECT_EQ(processor_->getCameraPos("openGLPlan"), oblique) << "an error changes nothing";
}

// A camera coordinate of 1e308 used to be taken as it was: the view matrix overflowed,
// picks came back NaN and frames stayed empty until a sane position was set.
TEST_F(CoordinateQueriesTest, SetCameraPosRefusesPositionsThatWouldBreakTheView) {
  auto quad = std::make_shared<view::QuadEntity>("Marker", Vec3(-1, 1, 0), Vec3(1, 1, 0), Vec3(1, -1, 0),
                                                 Vec3(-1, -1, 0), 1.2, 0.0, QColor(Qt::cyan));
  quad->setTransparent(false);
  plan_->addEntity(quad);
  ASSERT_TRUE(ShowViews());
  const QColor marker(plan_->grabFramebuffer().pixel(kWidth / 2, kHeight / 2));
  const QColor background = plan_->backgroundColor();
  ASSERT_FALSE(view::testing::ColorNear(marker, background, 10)) << "the marker shows under the camera";

  const QString planBefore = processor_->getCameraPos("openGLPlan");
  const QString sideBefore = processor_->getCameraPos("openGLSide");
  const char* refused[] = {R"({"x":1e308,"y":0})", R"({"x":0,"y":-1e308})", R"({"x":1000000.5,"y":0})",
                           R"({"x":0,"y":-1000001})", R"({"x":1e309,"y":0,"ppm":20})"};
  for (const char* json : refused) {
    SCOPED_TRACE(json);
    EXPECT_FALSE(Error(processor_->setCameraPos("openGLPlan", Text(json))).isEmpty());
    EXPECT_EQ(processor_->getCameraPos("openGLPlan"), planBefore) << "nothing changes, the zoom included";
  }
  EXPECT_FALSE(Error(processor_->setCameraPos("openGLSide", R"({"x":0,"z":1e308})")).isEmpty());
  EXPECT_EQ(processor_->getCameraPos("openGLSide"), sideBefore);

  // Picks stay finite and the next frame still draws the marker.
  const Vec3 picked = Point(Json(processor_->realToWorldCordinates("openGLPlan", R"({"x":200,"y":150})")));
  EXPECT_TRUE(std::isfinite(picked.x) && std::isfinite(picked.y) && std::isfinite(picked.z));
  EXPECT_NEAR(picked.x, 0.0, 1.0 / kPpm);
  const int frames = plan_->frames;
  const QImage frame = plan_->grabFramebuffer();
  EXPECT_GT(plan_->frames, frames);
  EXPECT_TRUE(view::testing::ColorNear(QColor(frame.pixel(kWidth / 2, kHeight / 2)), marker, 2));

  // A coordinate along the view direction is not taken, so it is not refused either;
  // the bound itself is accepted.
  EXPECT_EQ(processor_->setCameraPos("openGLPlan", R"({"x":0,"y":0,"z":1e308})"), planBefore);
  EXPECT_EQ(processor_->setCameraPos("openGLPlan", R"({"x":1000000,"y":-1000000})"),
            Text(R"({"ppm":50,"x":1000000,"y":-1000000,"z":5000})"));
}

TEST_F(CoordinateQueriesTest, RectFor3DViewAnswersZerosBeforeTheFirstLayout) {
  EXPECT_EQ(processor_->rectFor3DView("openGLPlan"), Text(R"({"height":0,"width":0,"x":0,"y":0})"));
  EXPECT_EQ(processor_->rectFor3DView(""), Text(R"({"error":"could not find VenueView3D using object name: "})"));
  ASSERT_TRUE(ShowViews());
  for (view::VenueView3D* view : {static_cast<view::VenueView3D*>(plan_), static_cast<view::VenueView3D*>(side_)}) {
    SCOPED_TRACE(view->objectName().toStdString());
    const auto& grid = *view->grid();
    ASSERT_GT(grid.marginLeft(), 0);
    // The area inside the label margins, edges included.
    const QJsonObject expected{{"x", grid.marginLeft()},
                               {"y", grid.marginTop()},
                               {"width", kWidth - grid.marginLeft() - grid.marginRight()},
                               {"height", kHeight - grid.marginTop() - grid.marginBottom()}};
    EXPECT_EQ(Json(processor_->rectFor3DView(view->objectName())), expected);
  }
}

}  // namespace
}  // namespace vornsys::testing

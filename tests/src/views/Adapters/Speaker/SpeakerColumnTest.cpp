// The panel's TOP, CTR and BTM are the top, middle and bottom of the column as its
// acoustics place it and as the views draw it.
#include <cmath>
#include <string>

#include "tests/src/views/Adapters/Speaker/SpeakerFixture.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

// One module of the catalogue's column is 0.984 m high; the top module's middle is the
// array's reference point, and the others hang below it.
constexpr double kModule = 0.984;

struct ColumnCase {
  int modules;
  double pitch;  // the node's, radians
  std::string Name() const { return std::to_string(modules) + " modules, pitch " + std::to_string(pitch); }
};

const ColumnCase kColumns[] = {{1, 0.0}, {2, 0.0}, {3, 0.0}, {1, -0.2}, {2, 0.15}, {3, -0.2}};

class SpeakerColumn : public SpeakerFixture {
 protected:
  ArrayPtr AddColumn(ColumnCase const& c, Vec3 at) {
    ArrayPtr array = AddArray(at, c.modules);
    if (array && c.pitch != 0.0) page_->ModifyPitch(array, c.pitch, false);
    return array;
  }

  // The world height of a point on the array's own vertical axis, `along` metres from its
  // reference point.
  static double AxisZ(ArrayPtr const& array, double along) {
    return array->transform().TransformPoint(Vec3(0, 0, along)).z;
  }
};

TEST_F(SpeakerColumn, TopCentreAndBottomAreTheColumnsOwnAndTypingOnePutsThatPointThere) {
  for (ColumnCase const& c : kColumns) {
    SCOPED_TRACE(c.Name());
    ClearVenue();
    Stack()->clear();
    ArrayPtr array = AddColumn(c, Vec3(3, -2, 6));
    ASSERT_TRUE(array);
    Select({array});
    const math::BBoxT<double> bounds = array->cluster()->getBounds();
    const double cosine = std::cos(c.pitch);
    // The acoustics' own column: half a module above the reference point, the rest below.
    ASSERT_NEAR(bounds.max.z, kModule / 2, 1e-3);
    ASSERT_NEAR(bounds.max.z - bounds.min.z, c.modules * kModule, 1e-3);

    EXPECT_NEAR(Panel("Beam_BottomPosition").toDouble(), 6 + bounds.min.z * cosine, 1e-3);
    EXPECT_NEAR(Panel("Beam_TopPosition").toDouble(), 6 + bounds.max.z * cosine, 1e-3);
    EXPECT_NEAR(Panel("Beam_CenterPosition").toDouble(), 6 + 0.5 * (bounds.min.z + bounds.max.z) * cosine, 1e-3);
    EXPECT_NEAR(Panel("Beam_PosX").toDouble(), 3.0, 1e-9);
    EXPECT_NEAR(Panel("Beam_PosY").toDouble(), -2.0, 1e-9);

    const std::pair<const char*, double> points[] = {{"Beam_TopPosition", bounds.max.z},
                                                     {"Beam_CenterPosition", 0.5 * (bounds.min.z + bounds.max.z)},
                                                     {"Beam_BottomPosition", bounds.min.z}};
    double typed = 4.0;
    for (auto const& [field, along] : points) {
      typed += 0.75;
      Stack()->clear();
      Edit(array, field, typed);
      EXPECT_EQ(Stack()->count(), 1) << field;
      EXPECT_NEAR(AxisZ(array, along), typed, 1e-3) << field;
      EXPECT_NEAR(Panel(field).toDouble(), typed, 1e-3) << field;
      EXPECT_NEAR(array->transform().TransformPoint(Vec3()).x, 3.0, 1e-9) << field << " moves only up or down";
      EXPECT_NEAR(array->pitch(), c.pitch, 1e-12) << field;
    }
  }
}

TEST_F(SpeakerColumn, AddingModulesKeepsTheTopWhereItIs) {
  ArrayPtr array = AddArray(Vec3(0, 0, 5), 1);
  ASSERT_TRUE(array);
  Select({array});
  const double top = Panel("Beam_TopPosition").toDouble();
  Edit(array, "Beam_Modules", QString("3"));
  ASSERT_EQ(array->children().size(), 3u);
  EXPECT_NEAR(Panel("Beam_TopPosition").toDouble(), top, 1e-9);
  EXPECT_NEAR(Panel("Beam_BottomPosition").toDouble(), top - 3 * kModule, 1e-3);
}

// Between the panel's TOP and BTM the side view draws the column, within a pixel; and the
// side camera looks at CTR, so the column stands in the middle of the view's height.
TEST_F(SpeakerColumn, TheSideViewDrawsTheColumnFromTopToBottom) {
  if (!Show()) GTEST_SKIP() << "needs a display";
  for (ColumnCase const& c : kColumns) {
    SCOPED_TRACE(c.Name());
    ClearVenue();
    page_->Clean(true);
    ArrayPtr array = AddColumn(c, Vec3(2, 1, 5));
    ASSERT_TRUE(array);
    Select({array});
    const double top = Panel("Beam_TopPosition").toDouble(), bottom = Panel("Beam_BottomPosition").toDouble();
    const double centre = Panel("Beam_CenterPosition").toDouble();
    // The column's axis from its top to its bottom (it leans with the pitch).
    const math::BBoxT<double> bounds = array->cluster()->getBounds();
    const Vec3 topPoint = array->transform().TransformPoint(Vec3(0, 0, bounds.max.z));
    const Vec3 bottomPoint = array->transform().TransformPoint(Vec3(0, 0, bounds.min.z));
    side_->update();
    ASSERT_TRUE(QTest::qWaitFor([this] { return side_->camera().changed() == false; }, kSettleMs));
    const QImage frame = side_->grabFramebuffer();
    view::testing::SaveArtefact(frame,
                                QString::fromStdString("speaker_column_" + std::to_string(c.modules) + "_" +
                                                       std::to_string(int(std::lround(c.pitch * 100))) + ".png"));
    const QPoint topPixel = Pixel(side_, Vec3(topPoint.x, topPoint.y, top));
    const QPoint bottomPixel = Pixel(side_, Vec3(bottomPoint.x, bottomPoint.y, bottom));
    const QPoint centrePixel = Pixel(side_, Vec3(topPoint.x, topPoint.y, centre));
    ASSERT_TRUE(frame.rect().contains(topPixel) && frame.rect().contains(bottomPixel));
    ASSERT_GT(bottomPixel.y() - topPixel.y(), 15) << "the column is large enough to measure";
    EXPECT_NEAR(centrePixel.y(), side_->viewport().height() / 2.0, 1.0) << "the camera looks at the middle";

    // The column's own pixels: the unbroken dark run along its axis through its middle. (The
    // selection frame around it is drawn dark too, a gap away.)
    auto onAxis = [&](int y) {
      const double t = double(y - topPixel.y()) / double(bottomPixel.y() - topPixel.y());
      const int axis = int(std::lround(topPixel.x() + t * (bottomPixel.x() - topPixel.x())));
      for (int x = axis - 2; x <= axis + 2; ++x) {
        const QColor color = frame.pixelColor(x, y);
        if (color.red() < 140 && color.green() < 140 && color.blue() < 140) return true;
      }
      return false;
    };
    int first = -1, last = -1;
    if (onAxis(centrePixel.y())) {
      for (first = centrePixel.y(); first > 0 && onAxis(first - 1);) --first;
      for (last = centrePixel.y(); last + 1 < frame.height() && onAxis(last + 1);) ++last;
    }
    ASSERT_GE(first, 0) << "no column drawn";
    EXPECT_NEAR(first, topPixel.y(), 1.0);
    EXPECT_NEAR(last, bottomPixel.y(), 1.0);
  }
}

}  // namespace
}  // namespace vornsys::testing

#include <gtest/gtest.h>

#include <QImage>

#include "src/views/GridControl/SPLVerticalRangeSliderWidget.h"

namespace vornsys {
namespace {

// The colour bar as the analysis page sets it up, 500 pixels high: labels run from
// row 1 (maximum) to row 500 - 10 - 2 = 488 (minimum).
class ColourBar : public ::testing::Test {
 protected:
  void SetUp() override {
    bar.setSliderBarHeight(1100);
    bar.setFixedWidth(120);
    bar.setHandleEdgeDimensions(60, 10);
    bar.setMaximum(132);
    bar.setMinimum(36);
    bar.setSecondValue(132);
    bar.resize(120, 500);
  }

  QStringList labelTexts() {
    bar.MakeLabels();
    QStringList texts;
    for (const auto& label : bar.labels()) texts << label.text;
    return texts;
  }

  SPLVerticalRangeSliderWidget bar;
};

TEST_F(ColourBar, NineLabelsStepDownFromTheMaximumByAnEighthOfTheRange) {
  EXPECT_EQ(labelTexts(), QString("132 120 108 96 84 72 60 48 36").split(' '));
  bar.setMinimum(40);
  bar.setMaximum(110);
  // 70 / 8 = 8.75 steps down by 8, so the last label stops short of the minimum.
  EXPECT_EQ(labelTexts(), QString("110 102 94 86 78 70 62 54 46").split(' '));
  bar.setMaximum(40.5);
  EXPECT_EQ(labelTexts(), QString("40.5 40.5 40.5 40.5 40.5 40.5 40.5 40.5 40.5").split(' '));
}

TEST_F(ColourBar, LabelsBelowTheLowHandleAreMarked) {
  bar.setFirstValue(84);  // low handle top at row 245
  bar.MakeLabels();
  std::vector<bool> below;
  for (const auto& label : bar.labels()) below.push_back(label.belowLowHandle);
  EXPECT_EQ(below, std::vector<bool>({false, false, false, false, false, true, true, true, true}));
  EXPECT_DOUBLE_EQ(bar.labels()[4].y, (1 + 488) / 2.0);
}

TEST_F(ColourBar, HeightAndLevelMapOntoEachOtherAndClampAtTheEnds) {
  struct Case {
    double level;
    double y;
  };
  for (const Case& c : {Case{132, 1}, Case{36, 488}, Case{84, 244.5}, Case{60, 366.25}}) {
    EXPECT_DOUBLE_EQ(bar.SPLToHeight(c.level), c.y) << c.level;
    EXPECT_DOUBLE_EQ(bar.HeightToSPL(c.y), c.level) << c.y;
  }
  EXPECT_EQ(bar.SPLToHeight(20), 488);
  EXPECT_EQ(bar.SPLToHeight(150), 1);
  EXPECT_EQ(bar.HeightToSPL(0), 132);
  EXPECT_EQ(bar.HeightToSPL(495), 36);

  // A range of zero width puts everything in the middle.
  bar.setMaximum(36);
  EXPECT_EQ(bar.SPLToHeight(36), 244.5);
  EXPECT_EQ(bar.SPLToHeight(100), 244.5);
  // So does a bar too short to show any travel.
  bar.resize(120, 13);  // bottom = 13 - 10 - 2 = the margin
  bar.setMaximum(132);
  EXPECT_EQ(bar.HeightToSPL(5), 84);
}

TEST_F(ColourBar, BackgroundShowsTheColourOfTheLevelAtEachRow) {
  const QPoint clear(100, 100);                                            // right of the handles and labels
  EXPECT_EQ(bar.grab().toImage().pixelColor(clear), QColor(255, 0, 255));  // no colour map yet

  bar.colorFunction = [](double level) { return QColor(static_cast<int>(level), 40, 255 - static_cast<int>(level)); };
  const QImage image = bar.grab().toImage();
  for (int y : {2, 100, 300, 487, 498}) {
    EXPECT_EQ(image.pixelColor(100, y), bar.colorFunction(bar.HeightToSPL(y))) << y;
  }
  // The colour rows span the whole width, outside the handles and labels too.
  EXPECT_EQ(image.pixelColor(119, 300), image.pixelColor(100, 300));
}

}  // namespace
}  // namespace vornsys

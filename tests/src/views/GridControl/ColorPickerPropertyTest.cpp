// The colour picker: strip and value, the dialog run (accepted and cancelled both
// commit), silent sets, clearing to white, selection and the strip's missing tooltip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QTimer>
#include <QToolTip>

#include "src/views/GridControl/ColorPickerPropertyImpl.h"
#include "src/views/GridControl/IconPropertyImpl.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/GridControl/PaintedPixels.h"
#include "tests/src/views/GridControl/RecordingListener.h"

namespace vornsys {
namespace {

using testing::LogCapture;
using testing::RecordingListener;

class ColorPickerProperty : public ::testing::Test {
 protected:
  // Each test starts with the listener attached and the Day theme applied, which picks the Light
  // pictures that the selection test compares with.
  void SetUp() override {
    picker_.setPropertyEventListener(&listener_);
    picker_.onAppThemeChanged(UiTypes::Day);
  }

  QLabel* strip() { return picker_.findChild<QLabel*>("ChosenColorLabel"); }
  IconPropertyImpl* button() { return picker_.findChild<IconPropertyImpl*>("ColorPickerButton"); }

  // Clicks the palette button; once the modal dialog runs, picks `color` (when valid)
  // and accepts, or cancels.
  void runDialog(const QColor& color, bool accept) {
    // Queued before the click: the click runs the modal dialog's own event loop, which fires this
    // timer while the dialog is open, and the click returns once the dialog is closed.
    QTimer::singleShot(0, [color, accept] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (color.isValid()) dialog->setCurrentColor(color);
      accept ? dialog->accept() : dialog->reject();
    });
    button()->click();
  }

  // Constructed straight from the implementation class with this name, outside any panel.
  ColorPickerPropertyImpl picker_{"17Entity_Color"};
  RecordingListener listener_;
};

// A new picker holds #ff8632, shown by a 4 by 24 strip inside its 35 by 24 size; the palette
// button takes no focus.
TEST_F(ColorPickerProperty, NewPickerIsOrangeWithAStripBesideItsButton) {
  EXPECT_EQ(picker_.boundValue().value<QColor>().name(), "#ff8632");
  EXPECT_EQ(picker_.size(), QSize(35, 24));
  ASSERT_NE(strip(), nullptr);
  EXPECT_EQ(strip()->size(), QSize(4, 24));
  EXPECT_EQ(strip()->styleSheet(), "QLabel { background-color: #ff8632; }");
  ASSERT_NE(button(), nullptr);
  EXPECT_FALSE(button()->icon().isNull());
  EXPECT_EQ(button()->focusPolicy(), Qt::NoFocus);
}

TEST_F(ColorPickerProperty, AcceptedAndCancelledDialogsBothCommit) {
  runDialog(QColor("#12ab34"), true);
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0}));
  EXPECT_EQ(listener_.events[0].value.value<QColor>().name(), "#12ab34");
  EXPECT_EQ(strip()->styleSheet(), "QLabel { background-color: #12ab34; }");

  // Set silently, so the only event from the cancelled run below is the one carrying the colour
  // held before it, #0080ff.
  picker_.setBoundValue(QColor(0, 128, 255), false);
  runDialog(QColor("#ffffff"), false);  // looked at white, then cancelled
  ASSERT_EQ(listener_.kinds(), (std::vector<int>{0, 0}));
  EXPECT_EQ(listener_.events[1].value.value<QColor>().name(), "#0080ff");
}

TEST_F(ColorPickerProperty, OnlyColoursAreValuesAndAnInvalidColourChangesNothing) {
  LogCapture log;
  picker_.setBoundValue(QColor(0, 128, 255), false);
  EXPECT_EQ(strip()->styleSheet(), "QLabel { background-color: #0080ff; }");
  // An invalid colour is ignored, and the value stays #0080ff.
  picker_.setBoundValue(QColor(), false);
  EXPECT_EQ(picker_.boundValue().value<QColor>().name(), "#0080ff");
  // A string is refused even with reporting on: an exception is logged and no event is sent.
  picker_.setBoundValue(QString("#ff0000"), true);
  EXPECT_TRUE(log.waitFor("Exception Bound property could not convert bound value"));
  EXPECT_EQ(picker_.boundValue().value<QColor>().name(), "#0080ff");
  EXPECT_TRUE(listener_.events.empty());

  // Writing the display value through the Qt property does report, as one value event.
  picker_.setProperty("squish_display_value", QColor("#010203"));
  EXPECT_EQ(picker_.property("squish_display_value").value<QColor>().name(), "#010203");
  EXPECT_EQ(listener_.kinds(), (std::vector<int>{0}));
}

TEST_F(ColorPickerProperty, DisablingWithClearingSetsWhiteSilently) {
  // Clearing sets the value to white and reports nothing, unlike a dialog run.
  picker_.setBoundPropertyEnabled(false, true);
  EXPECT_EQ(picker_.boundValue().value<QColor>().name(), "#ffffff");
  EXPECT_FALSE(picker_.isEnabled());
  EXPECT_TRUE(listener_.events.empty());
}

TEST_F(ColorPickerProperty, SelectionShowsTheSelectedPicture) {
  const QImage normal = button()->icon().pixmap(button()->iconSize()).toImage();
  picker_.setSelected(true);
  const QImage selected = button()->icon().pixmap(button()->iconSize()).toImage();
  const QImage expected = QImage(":/Resources/Icons/ColorPicker_Light_Selected_Off.png");
  // Selection swaps the button's icon for the selected picture.
  EXPECT_NE(selected, normal);
  // Compared as painted (premultiplied): the straight form would depend on the CPU.
  EXPECT_EQ(testing::Painted(selected), testing::Painted(expected));
}

TEST_F(ColorPickerProperty, TheStripShowsNoTooltip) {
  strip()->setToolTip("should never show");
  QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), strip()->mapToGlobal(QPoint(1, 1)));
  // sendEvent returning true means the strip handled the tooltip event itself, and no tooltip
  // appears even though one is set.
  EXPECT_TRUE(QApplication::sendEvent(strip(), &tip));
  EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
}  // namespace vornsys

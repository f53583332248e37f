// A press held on a shown view that loses its release: the view hands on the release it
// can no longer expect, at the last position, once.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <vector>

#include "src/views/Render/MouseEvent.h"
#include "src/views/Render/VenueView3D.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"

namespace vornsys::view {
namespace {

using testing::Interruption;
using testing::SendMouse;

TEST(VenueViewPressTest, APressThatLosesItsReleaseIsReleasedWhereTheMouseLastWas) {
  if (!testing::HaveDisplay()) GTEST_SKIP() << "needs a display";
  for (Interruption how :
       {Interruption::ModalPrompt, Interruption::WindowDeactivated, Interruption::ViewHidden, Interruption::FocusLost,
        Interruption::LeftWithoutButton, Interruption::ButtonUpElsewhere}) {
    SCOPED_TRACE(testing::Name(how));
    QWidget window;
    auto* view = new VenueView3D(&window);
    view->setFixedSize(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testing::kSettleMs));
    std::vector<MouseEvent> records;
    QObject::connect(view, &VenueView3D::mouseEvent, [&records](MouseEvent me) { records.push_back(me); });
    auto releases = [&records] {
      int n = 0;
      for (MouseEvent const& me : records) n += me.type == QEvent::MouseButtonRelease ? 1 : 0;
      return n;
    };

    // No press held: nothing to release.
    testing::Interrupt(*view, how, QPoint(3, 4));
    EXPECT_EQ(releases(), 0);

    SendMouse(view, QEvent::MouseButtonPress, QPoint(10, 20), Qt::LeftButton, Qt::ShiftModifier);
    SendMouse(view, QEvent::MouseMove, QPoint(30, 40), Qt::LeftButton, Qt::ShiftModifier);
    records.clear();
    testing::Interrupt(*view, how, QPoint(30, 40));
    EXPECT_EQ(releases(), 1);
    if (records.empty()) continue;
    // Before anything else, so the handler ends the gesture before it sees another move.
    MouseEvent const& release = records.front();
    EXPECT_EQ(release.type, QEvent::MouseButtonRelease);
    EXPECT_EQ(release.localPos, QPointF(30, 40));
    EXPECT_EQ(release.screenPos, QPointF(view->mapToGlobal(QPoint(30, 40))));
    EXPECT_EQ(release.button, int(Qt::LeftButton));
    EXPECT_EQ(release.buttons, 0);
    EXPECT_EQ(release.modifiers, MouseEvent::Shift);

    // Released once: a second interruption and moves without a button release nothing more.
    records.clear();
    testing::Interrupt(*view, Interruption::FocusLost, QPoint(30, 40));
    SendMouse(view, QEvent::MouseMove, QPoint(50, 60), Qt::NoButton);
    EXPECT_EQ(releases(), 0);
  }
}

}  // namespace
}  // namespace vornsys::view

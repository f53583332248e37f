#pragma once

#include <QHBoxLayout>
#include <QSurfaceFormat>
#include <QTest>
#include <QWidget>

#include "src/views/Render/VenueView3D.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"
#include "tests/testing/ProcessorFixture.h"

namespace vornsys::testing {

// The main window holding a plan view ("openGLPlan", looking down from 5000 m above the
// origin) and a side view ("openGLSide", looking along +y from 5000 m in front of the
// origin), both 400 x 300 pixels at 50 pixels per metre. Tests show the window when they
// need the views laid out.
class ViewsFixture : public ProcessorFixture {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;
  static constexpr double kPpm = 50.0;

  void SetUp() override {
    if (!view::testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
    ProcessorFixture::SetUp();
    auto* central = new QWidget(window_.get());
    auto* layout = new QHBoxLayout(central);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(4);
    for (auto [view, name] : {std::pair{&plan_, "openGLPlan"}, std::pair{&side_, "openGLSide"}}) {
      *view = new view::testing::CountingView(central);
      (*view)->setObjectName(QString::fromLatin1(name));
      (*view)->setFormat(format);
      (*view)->setFixedSize(kWidth, kHeight);
      layout->addWidget(*view);
    }
    window_->setCentralWidget(central);
    view::testing::LookDown(*plan_, kPpm);
    side_->camera().lookFrom({0, -1, 0}, {0, 0, 0}, {0, 0, 1}, 5000.0);
    side_->viewport().setPixelsPerMeter(kPpm);
  }

  // Shows the window and waits until both views have drawn and gone idle.
  bool ShowViews() {
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get(), view::testing::kSettleMs)) return false;
    return QTest::qWaitFor(
        [&] {
          return plan_->frames > 0 && side_->frames > 0 && !plan_->isRedrawNeeded() && !side_->isRedrawNeeded();
        },
        view::testing::kSettleMs);
  }

  view::testing::CountingView* plan_ = nullptr;
  view::testing::CountingView* side_ = nullptr;
};

}  // namespace vornsys::testing

#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Render/Entity.h"
#include "src/views/Render/QuadAdornerEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"
#include "tests/support/ProjectVenue.h"

namespace vornsys::testing {

// A page adapter of type Page with its plan view over its side view and the entity list
// in one shown window, on an empty venue and undo stack; real mouse events go to the
// views as the window system would deliver them.
template <class Page>
class PageViewFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 900;

  void SetUp() override {
    if (!view::testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
    Stack()->clear();
    ClearVenue();
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    plan_ = new view::VenueView3D(window_.get());
    side_ = new view::VenueView3D(window_.get());
    plan_->setFixedSize(kWidth, 420);
    side_->setFixedSize(kWidth, 300);
    list_ = new EntitySelectionControl(TabUtil::Venue, QStringLiteral("VenueList"), window_.get());
    layout->addWidget(plan_);
    layout->addWidget(side_);
    layout->addWidget(list_);
    page_ = new Page(list_, window_.get());
    page_->AddPlanView(plan_);
    page_->AddSideView(side_);
    window_->show();
    // Bounds only a window that went wrong reaches: on a loaded machine the display's answer
    // may take far longer than Qt's default of five seconds.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), view::testing::kSettleMs));
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return plan_->viewport().width() == kWidth && side_->viewport().width() == kWidth; },
                        view::testing::kSettleMs));
    page_->Clean(true);
    QObject::connect(page_, &ModelAdapter::entitiesChanged, [this] { ++entitiesChanged_; });
  }

  void TearDown() override {
    if (page_) page_->Clean(true);
    window_.reset();
    page_ = nullptr;
    plan_ = side_ = nullptr;
    list_ = nullptr;
    Stack()->clear();
    ClearVenue();
  }

  static QUndoStack* Stack() { return CommandProcessor::Instance()->GetUndoStack(); }

  // Entities and handles can be picked once drawn: repaint and wait until every shown
  // entity of the page and every shown handle in the views has its geometry.
  void Settle() {
    auto drawn = [this] {
      for (auto const& entity : page_->GetEntities([](std::shared_ptr<view::Entity>) { return true; })) {
        if (entity->visible() && entity->geometries().empty()) return false;
      }
      for (auto* view : {plan_, side_}) {
        for (auto const& entity : view->entities()) {
          if (std::dynamic_pointer_cast<view::QuadAdornerEntity>(entity) && entity->visible() &&
              entity->geometries().empty()) {
            return false;
          }
        }
      }
      return true;
    };
    plan_->update();
    side_->update();
    EXPECT_TRUE(QTest::qWaitFor(drawn, view::testing::kSettleMs)) << "the views never drew their entities";
  }

  static QPoint Pixel(view::VenueView3D* view, math::Vec3 const& world) {
    return view::testing::ScreenPixel(*view, world);
  }

  static void Mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    view::testing::SendMouse(widget, type, pos, buttons, modifiers);
  }

  static void Drag(view::VenueView3D* view, QPoint from, QPoint to, int steps,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    for (int i = 1; i <= steps; ++i) {
      Mouse(view, QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton, modifiers);
    }
    Mouse(view, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
  }

  static void Click(view::VenueView3D* view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
  }

  std::unique_ptr<QWidget> window_;
  view::VenueView3D* plan_ = nullptr;
  view::VenueView3D* side_ = nullptr;
  EntitySelectionControl* list_ = nullptr;
  Page* page_ = nullptr;
  int entitiesChanged_ = 0;
};

}  // namespace vornsys::testing

#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "src/VornApp.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/QuadNode.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Adapters/VenueTabAdapter.h"
#include "src/views/GridControl/SPLVerticalRangeSliderWidget.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"
#include "tests/src/views/Adapters/PageViewFixture.h"
#include "tests/src/views/Tabs/BaseComponents/TestPanel.h"

namespace vornsys::testing {

using Vec3 = math::Vec3;
using Corners = std::array<Vec3, 4>;

// The VENUE page's adapter with its plan view over its side view and the entity list in
// one shown window, a test panel on the list, an SPL adapter over the real engine, on an
// empty venue and undo stack.
class VenueFixture : public PageViewFixture<VenueTabAdapter> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VornApp::Get());
    PageViewFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    panel_ = std::make_unique<TestPanel>();
    list_->setBoundProperties(panel_.get());
    bar_.setMinimum(36);
    bar_.setMaximum(132);
    splPanel_.setColorWidget(&bar_);
    spl_ = std::make_unique<SplAdapter>(&splPanel_);
    page_->setSplAdapter(spl_.get());
  }

  void TearDown() override {
    if (page_) {
      page_->Clean(true);
      page_->setSplAdapter(nullptr);
    }
    PageViewFixture::TearDown();
    spl_.reset();
  }

  // The default surface of the page, added at the origin (or at `at`) without undo.
  std::shared_ptr<QuadNode> AddDefault(Vec3 at = Vec3()) {
    auto node = std::dynamic_pointer_cast<QuadNode>(page_->GetDefaultNode());
    EXPECT_TRUE(node);
    node->setTransform(math::Mat4::Translation(at));
    page_->AddNode(node, false, true, false, ModelAdapter::Only);
    return node;
  }

  // A surface as a file may hold it: corners, transform and stored rotation as given.
  std::shared_ptr<QuadNode> AddLoaded(Corners const& c, math::Mat4 const& transform, double rotation) {
    auto node = Node::Create<QuadNode>("Loaded", c[0], c[1], c[2], c[3], QColor(90, 90, 90), 1.2, rotation);
    node->setTransform(transform);
    page_->AddNode(node, false, true, false, ModelAdapter::Only);
    return node;
  }

  std::shared_ptr<view::QuadEntity> Quad(Node::Ptr const& node) const {
    auto const& entities = page_->EntitiesForId(node->GetId());
    return entities.empty() ? nullptr : std::dynamic_pointer_cast<view::QuadEntity>(*entities.begin());
  }

  static Corners WorldCorners(QuadNode const& node) {
    const auto g = node.geometry();
    return {g.transform.TransformPoint(g.corners[0]), g.transform.TransformPoint(g.corners[1]),
            g.transform.TransformPoint(g.corners[2]), g.transform.TransformPoint(g.corners[3])};
  }

  static Corners WorldCorners(view::QuadEntity const& e) {
    const math::Mat4& t = e.transform();
    return {t.TransformPoint(e.p1()), t.TransformPoint(e.p2()), t.TransformPoint(e.p3()), t.TransformPoint(e.p4())};
  }

  static void ExpectCorners(Corners const& actual, Corners const& expected, double tolerance = 1e-9) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(actual[k].x, expected[k].x, tolerance) << "P" << k + 1 << ".x";
      EXPECT_NEAR(actual[k].y, expected[k].y, tolerance) << "P" << k + 1 << ".y";
      EXPECT_NEAR(actual[k].z, expected[k].z, tolerance) << "P" << k + 1 << ".z";
    }
  }

  // Node and view entity show the surface at the same place.
  void ExpectNodeAndEntityAgree(std::shared_ptr<QuadNode> const& node, double tolerance = 1e-9) {
    auto entity = Quad(node);
    ASSERT_TRUE(entity);
    ExpectCorners(WorldCorners(*node), WorldCorners(*entity), tolerance);
    EXPECT_NEAR(node->rotationZ(), entity->rotation(), 1e-12);
  }

  std::unique_ptr<TestPanel> panel_;
  SPLVerticalRangeSliderWidget bar_;
  SplPropertiesControl splPanel_;
  std::unique_ptr<SplAdapter> spl_;
};

}  // namespace vornsys::testing

#pragma once

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"
#include "src/views/Render/VenueView3D.h"

namespace vornsys::bench {

// A page adapter with its 1000-pixel-wide plan view over its side view in one shown
// window (an X server is needed), on an empty venue; the venue is emptied again at the end.
template <class Adapter>
struct BenchPage {
  BenchPage() {
    auto* layout = new QVBoxLayout(&window);
    plan = new view::VenueView3D(&window);
    side = new view::VenueView3D(&window);
    plan->setFixedSize(1000, 600);
    side->setFixedSize(1000, 300);
    layout->addWidget(plan);
    layout->addWidget(side);
    page = new Adapter(nullptr, &window);
    page->AddPlanView(plan);
    page->AddSideView(side);
    window.show();
    ready = QTest::qWaitForWindowExposed(&window) &&
            QTest::qWaitFor([this] { return plan->viewport().width() == 1000; }, 10000);
    page->Clean(true);
  }
  ~BenchPage() {
    page->Clean(true);
    auto root = ProjectDefinition::instance()->venue()->rootNode();
    while (!root->children().empty()) root->RemoveChildAt(0);
  }
  BenchPage(BenchPage const&) = delete;
  BenchPage& operator=(BenchPage const&) = delete;

  QWidget window;
  view::VenueView3D* plan;
  view::VenueView3D* side;
  Adapter* page;
  bool ready = false;
};

}  // namespace vornsys::bench

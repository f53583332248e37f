#include "tests/src/views/RenderView/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <cstdlib>

namespace vornsys::view::testing {

QString SaveArtefact(const QImage& image, const QString& name) {
  const QString dir = QStringLiteral(VORN_TEST_ARTEFACT_DIR);
  QDir().mkpath(dir);
  const QString path = dir + "/" + name;
  image.save(path);
  return path;
}

::testing::AssertionResult ColorNear(const QColor& actual, const QColor& expected, int tolerance) {
  if (std::abs(actual.red() - expected.red()) <= tolerance &&
      std::abs(actual.green() - expected.green()) <= tolerance &&
      std::abs(actual.blue() - expected.blue()) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got (" << actual.red() << ", " << actual.green() << ", " << actual.blue()
                                       << "), expected (" << expected.red() << ", " << expected.green() << ", "
                                       << expected.blue() << ") within " << tolerance;
}

void LookDown(VenueView3D& view, double pixelsPerMeter) {
  view.camera().lookFrom({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 5000.0);
  view.viewport().setPixelsPerMeter(pixelsPerMeter);
}

bool ShowAndSettle(CountingView& view, int width, int height) {
  view.setFixedSize(width, height);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view, kSettleMs)) return false;
  return QTest::qWaitFor([&] { return view.frames > 0 && !view.isRedrawNeeded(); }, kSettleMs);
}

void Poll(CountingView& view, int times) {
  for (int i = 0; i < times; ++i) {
    view.doRedrawIfNeeded();
    QCoreApplication::processEvents();
  }
}

}  // namespace vornsys::view::testing

// A panel with every property kind under the application style sheet, grabbed in Day
// and Night. The pictures go to VORN_SCREENSHOT_DIR when it is set, for a person to look
// at; the checks below catch a theme that does not reach the widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPropertyAnimation>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/views/Adapters/AppThemeAdapter.h"
#include "tests/src/views/GridControl/DemoPanel.h"

namespace vornsys {
namespace {

using testing::DemoPanel;

QImage GrabInTheme(UiTypes::UiTheme theme) {
  AppSettings::Instance()->GetUiSettings()->setTheme(theme);
  AppThemeAdapter::instance()->handleThemeChanged();
  DemoPanel panel;
  panel.onAppThemeChanged(theme);
  QWidget* frame = panel.getWidget();
  frame->resize(frame->sizeHint().expandedTo(QSize(420, 10)));
  frame->show();
  QCoreApplication::processEvents();
  // Knobs at their final place without waiting for the slide.
  for (QPropertyAnimation* slide : frame->findChildren<QPropertyAnimation*>()) {
    slide->setCurrentTime(slide->duration());
  }
  const QImage image = frame->grab().toImage();
  if (const char* folder = std::getenv("VORN_SCREENSHOT_DIR")) {
    const QString name = theme == UiTypes::Day ? "DemoPanel_Day.png" : "DemoPanel_Night.png";
    image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name));
  }
  return image;
}

TEST(DemoPanelScreenshot, DayAndNightLooksReachEveryWidget) {
  AppThemeAdapter::instance()->configure(qobject_cast<QApplication*>(QCoreApplication::instance()));
  const QImage day = GrabInTheme(UiTypes::Day);
  const QImage night = GrabInTheme(UiTypes::Night);
  AppSettings::Instance()->GetUiSettings()->setTheme(UiTypes::Day);
  qApp->setStyleSheet(QString());

  ASSERT_FALSE(day.isNull());
  ASSERT_EQ(day.size(), night.size());
  // The panel's ground follows the application sheet: #F8F8F8 by day, #141414 by night.
  const QPoint ground(day.width() - 2, 2);
  EXPECT_EQ(QColor(day.pixel(ground)).name(), "#f8f8f8");
  EXPECT_EQ(QColor(night.pixel(ground)).name(), "#141414");
}

}  // namespace
}  // namespace vornsys

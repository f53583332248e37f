// The About dialog with the application object and its engine (this program's main makes
// them): the engine line names the acoustics library's version.
#include <gtest/gtest.h>

#include <QLabel>

#include "src/VornApp.h"
#include "src/views/AboutDialog.h"

namespace vornsys {
namespace {

TEST(AboutDialogEngineTest, EngineLineReadsTheLibraryVersion) {
  ASSERT_NE(VornApp::Get(), nullptr);
  ASSERT_NE(VornApp::Get()->engine(), nullptr);
  AboutDialog dialog(nullptr);
  const QStringList lines = dialog.findChild<QLabel*>("labelInfo")->text().split('\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[2], "Engine 1.0.1.0");
}

}  // namespace
}  // namespace vornsys

// The About dialog without an application object (this program makes a plain
// QApplication): the engine line, the licence link and the fixed size.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QUrl>

#include "src/VornApp.h"
#include "src/views/AboutDialog.h"
#include "tests/src/views/WarningBoxCloser.h"
#include "tests/support/UrlRecorder.h"

namespace vornsys {
namespace {

// TearDown removes the file URL handler and the licence file, so each test starts with neither.
class AboutDialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Url handlers in QDesktopServices are registered for the whole process, so one test's
    // recorder must not stay registered for the next.
    QDesktopServices::unsetUrlHandler("file");
    QFile::remove(LicensePath());
  }

  static QString LicensePath() {
    // The licence is looked for as EULA.pdf directly in the application-data folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/EULA.pdf";
  }
  static void InstallLicense() {
    QDir().mkpath(QFileInfo(LicensePath()).path());
    QFile file(LicensePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A PDF header is enough content; the tests only need the file to exist.
    file.write("%PDF-1.4\n");
  }
  static QString InfoText(AboutDialog& dialog) { return dialog.findChild<QLabel*>("labelInfo")->text(); }
  static void ActivateLink(AboutDialog& dialog) {
    // Emitting linkActivated does what a click on the link does; the link text passed is not what
    // finds the file, since the tests expect the licence path whatever it says.
    emit dialog.findChild<QLabel*>("licenseLbl")->linkActivated("anything");
  }
};

TEST_F(AboutDialogTest, WithoutAnApplicationObjectTheEngineIsUnknown) {
  // This program makes no application object, so Get returns null and the engine line reads
  // unknown.
  ASSERT_EQ(VornApp::Get(), nullptr);
  AboutDialog dialog(nullptr);
  const QStringList lines = InfoText(dialog).split('\n');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "Kestova");
  EXPECT_EQ(lines[2], "Engine unknown");
  EXPECT_EQ(lines[4], "All rights reserved.");
  EXPECT_EQ(dialog.windowTitle(), "About Kestova");
  EXPECT_EQ(dialog.objectName(), "vornsys__AboutDialog");
  // Equal minimum and maximum sizes fix the dialog at 450 by 300.
  EXPECT_EQ(dialog.minimumSize(), QSize(450, 300));
  EXPECT_EQ(dialog.maximumSize(), QSize(450, 300));
}

TEST_F(AboutDialogTest, LinkColourFollowsTheTheme) {
  AboutDialog dialog(nullptr);
  auto* link = dialog.findChild<QLabel*>("licenseLbl");
  // onAppThemeChanged rebuilds the link text in the colour of the given theme.
  dialog.onAppThemeChanged(UiTypes::Day);
  EXPECT_TRUE(link->text().contains("color:#0000FF")) << link->text().toStdString();
  EXPECT_TRUE(link->text().contains("License Terms"));
  dialog.onAppThemeChanged(UiTypes::Night);
  EXPECT_TRUE(link->text().contains("color:#FFFFFF")) << link->text().toStdString();
}

TEST_F(AboutDialogTest, MissingLicenceFileShowsNoSuchFile) {
  QFile::remove(LicensePath());
  vornsys::testing::UrlRecorder urls;
  // Any file URL the dialog opens reaches the recorder's open slot instead of the desktop.
  QDesktopServices::setUrlHandler("file", &urls, "open");
  AboutDialog dialog(nullptr);
  // The closer records each message box shown as its kind and text joined by "|".
  testing::WarningBoxCloser closer;
  ActivateLink(dialog);
  // With no licence file, one warning reading "No such file" appears and no URL is handed on.
  EXPECT_EQ(closer.shown, QStringList{"WARNING|No such file"});
  EXPECT_TRUE(urls.urls.isEmpty());
}

TEST_F(AboutDialogTest, PresentLicenceOpensAsALocalFileUrl) {
  InstallLicense();
  vornsys::testing::UrlRecorder urls;
  QDesktopServices::setUrlHandler("file", &urls, "open");
  AboutDialog dialog(nullptr);
  testing::WarningBoxCloser closer;
  ActivateLink(dialog);
  ASSERT_EQ(urls.urls.size(), 1);
  EXPECT_TRUE(urls.urls[0].isLocalFile());
  // The URL holds the exact licence path.
  EXPECT_EQ(urls.urls[0].toLocalFile(), LicensePath());
  EXPECT_TRUE(closer.shown.isEmpty());
}

// A handler that cannot open the file must not leave the click without an answer.
TEST_F(AboutDialogTest, LicenceThatCannotBeOpenedIsReported) {
  InstallLicense();
  vornsys::testing::UrlRecorder refusing;
  // A slot name the recorder lacks makes opening the URL fail, which must bring up a warning
  // instead of silence.
  QDesktopServices::setUrlHandler("file", &refusing, "noSuchSlot");
  AboutDialog dialog(nullptr);
  testing::WarningBoxCloser closer;
  ActivateLink(dialog);
  ASSERT_EQ(closer.shown.size(), 1);
  // The warning names the file after "Unable to open ".
  EXPECT_TRUE(closer.shown[0].startsWith("WARNING|Unable to open ")) << closer.shown[0].toStdString();
  EXPECT_TRUE(closer.shown[0].endsWith("EULA.pdf"));
}

}  // namespace
}  // namespace vornsys

/*
 * Checks that BillOfMaterialsAdapter collects the modules and link plates of every array in the
 * scene into the report model of its table view, and turns them and the project settings into
 * clipboard text and an escaped HTML page. It also checks that the page is written into a program
 * folder under the runtime folder that only the user may use, then opened through
 * QDesktopServices, and that a warning is shown whenever the folder, the write or the opening
 * fails. Each test points XDG_RUNTIME_DIR and TMPDIR at folders of its own and restores them
 * afterwards. File URLs go to a recorder, so no viewer is started.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStringListModel>
#include <QTableView>
#include <QUrl>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "src/data/BOMTableModel/BOMTableModel.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/views/Adapters/BillOfMaterialsAdapter.h"
#include "tests/src/data/SceneNodes/SceneFixture.h"
#include "tests/src/views/WarningBoxCloser.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ProjectVenue.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UrlRecorder.h"

namespace vornsys::testing {
namespace {

// The REPORT page's pieces: a table view with the report model and the adapter on it, over
// the current project's venue. Each test has a runtime and a temporary folder of its own.
class BillOfMaterialsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Project data is global; clearing it keeps an earlier test's file name and settings out of
    // titles and pages.
    ProjectDefinition::instance()->clear(false);
    // Kept so TearDown can put the runtime variable back for later tests.
    runtimeBefore_ = qgetenv("XDG_RUNTIME_DIR");
    runtime_ = PrivateFolder("runtime");
    tempFolder_ = QString::fromStdString(MakeTemporaryFolder("tmp"));
    // The preview page is expected under this folder, inside the program's subfolder.
    qputenv("XDG_RUNTIME_DIR", runtime_.toUtf8());
    // The test main's own temporary folder comes back afterwards.
    const char* temporary = std::getenv("TMPDIR");
    // TMPDIR points at the test's own folder, so a fallback runtime folder the toolkit makes also
    // lands there, as the last preview tests expect.
    previousTemporary_ = temporary ? temporary : "";
    setenv("TMPDIR", tempFolder_.toUtf8().constData(), 1);
    view_.setModel(&model_);
    // Must come after setModel: construction throws unless the parent is a table view holding a
    // report model, and the view deletes the adapter.
    adapter_ = new BillOfMaterialsAdapter(&view_);
    // Opened file URLs go to the open slot of urls_ instead of a desktop program, so tests can
    // count and check them.
    QDesktopServices::setUrlHandler("file", &urls_, "open");
  }
  void TearDown() override {
    // Removed first, before the fixture's recorder is destroyed, so the handler never points at a
    // destroyed object.
    QDesktopServices::unsetUrlHandler("file");
    ClearVenue();
    ProjectDefinition::instance()->clear(false);
    // An empty saved value is treated as unset, so the variable is removed rather than left set to
    // an empty string.
    if (previousTemporary_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", previousTemporary_.c_str(), 1);
    }
    qputenv("XDG_RUNTIME_DIR", runtimeBefore_);
    SceneTest::TearDown();
  }

  // A fresh folder with the rights a runtime folder has.
  static QString PrivateFolder(std::string const& hint) {
    const QString folder = QString::fromStdString(MakeTemporaryFolder(hint));
    // S_IRWXU gives the owner all rights and the group and others none, which is mode 0700.
    chmod(folder.toUtf8().constData(), S_IRWXU);
    return folder;
  }
  static mode_t Mode(QString const& path) {
    struct stat info {};
    // lstat reports a link itself rather than its target; a failed call gives 0.
    return lstat(path.toUtf8().constData(), &info) == 0 ? info.st_mode : 0;
  }
  QString RuntimePage() const { return runtime_ + "/Kestova/Report Preview.html"; }

  static ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }
  static QString ReadFile(const QString& path) {
    QFile file(path);
    // The placeholder keeps a failed read from matching any expected page.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<unreadable>");
  }

  QByteArray runtimeBefore_;
  QString runtime_;
  QString tempFolder_;
  std::string previousTemporary_;
  BOMTableModel model_{nullptr};
  QTableView view_;
  BillOfMaterialsAdapter* adapter_ = nullptr;  // owned by the view
  vornsys::testing::UrlRecorder urls_;
};

// The generated LN24VT model's bill lists the module once and its link plate twice.
const char kModule[] = "LN24VT\tLN24VT-BK\tSteerable column module, black\t";
// Tab-separated ITEM, SKU and DESCRIPTION columns; each test appends the QUANTITY for its arrays.
const char kLink[] = "LN-LINK\tLN-LINK-01\tColumn link plate\t";

TEST_F(BillOfMaterialsTest, ConstructionNeedsATableViewWithTheReportModel) {
  QWidget plain;
  QTableView noModel;
  QTableView otherModel;
  QStringListModel strings;
  otherModel.setModel(&strings);
  // No parent, a plain widget, a table without a model and a table with another model type are
  // each refused with the same logic_error.
  QObject* const parents[] = {nullptr, &plain, &noModel, &otherModel};
  for (QObject* parent : parents) {
    try {
      BillOfMaterialsAdapter adapter(parent);
      ADD_FAILURE() << "accepted a parent that is not a report table";
    } catch (std::logic_error const& e) {
      EXPECT_STREQ(e.what(), "Expected resource not created or set properly");
    }
  }
}

// Arrays of 3 and 2 modules give 5 modules and 10 link plates; the wall added between them adds no
// line.
TEST_F(BillOfMaterialsTest, ModulesOfAllArraysAreCountedPerPart) {
  Root()->AddChild(MakeArray(3, 1));
  Root()->AddChild(MakeWall(10));
  Root()->AddChild(MakeArray(2, 2));
  adapter_->load();

  // Five modules: five module lines and two link plates for each module.
  ASSERT_EQ(model_.numberOfBomInfoObjects(), 2u);
  EXPECT_EQ(model_.rowCount(), 20);
  const QModelIndex first = model_.index(0, 0);
  EXPECT_EQ(model_.data(first).toString(), "LN24VT");
  EXPECT_EQ(model_.data(model_.index(0, 1)).toString(), "LN24VT-BK");
  EXPECT_EQ(model_.data(model_.index(0, 2)).toString(), "Steerable column module, black");
  // Column 3 holds the quantity; columns 0 to 2 hold the item, SKU and description texts.
  EXPECT_EQ(model_.data(model_.index(0, 3)).toInt(), 5);
  EXPECT_EQ(model_.data(model_.index(1, 0)).toString(), "LN-LINK");
  EXPECT_EQ(model_.data(model_.index(1, 3)).toInt(), 10);

  // Collecting again starts from an empty bill.
  Root()->RemoveChildAt(0);
  // With the 3-module array removed, the 2-module array is left: counts of 2 and 4 rather than 7
  // and 14 show that each load starts from an empty bill.
  adapter_->load();
  EXPECT_EQ(model_.getBomInfo(0).count, 2);
  EXPECT_EQ(model_.getBomInfo(1).count, 4);
}

TEST_F(BillOfMaterialsTest, ClipboardTextHasTheHeaderColumnsAndOneLinePerItem) {
  Root()->AddChild(MakeArray(3, 1));
  Root()->AddChild(MakeArray(3, 1));
  // The title is the file name without its folder and last suffix, so the dot in x.y does not cut
  // it.
  ProjectDefinition::instance()->setFileName("/projects/x.y/Hall A.kv");
  Settings()->setVenue("Town hall");
  Settings()->setDesigner("Smith & Sons <Audio>");
  Settings()->setVersion("2.1");
  Settings()->setNotes("first line\nsecond line");
  QApplication::clipboard()->setText("stale");
  adapter_->buttonCopyClicked();
  // Clipboard text is raw: ampersands and angle brackets stay as typed, the notes keep their line
  // break, and a blank line comes before the header row; two 3-module arrays give 6 modules and 12
  // plates.
  const QString expected = QString("Hall A\n") + "Venue:\tTown hall\n" + "Designer:\tSmith & Sons <Audio>\n" +
                           "Version:\t2.1\n" + "Notes:\tfirst line\nsecond line\n" + "\n" +
                           "ITEM\tSKU\tDESCRIPTION\tQUANTITY\n" + kModule + "6\n" + kLink + "12\n";
  EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Clipboard), expected);
}

TEST_F(BillOfMaterialsTest, TitleFallsBackToTheProgramOrAnUntitledProject) {
  // With no file name the title is the program's name; after clear(true) it becomes
  // UntitledProject, and empty settings still leave their labelled lines.
  adapter_->buttonCopyClicked();
  const QString empty = "Venue:\t\nDesigner:\t\nVersion:\t\nNotes:\t\n\nITEM\tSKU\tDESCRIPTION\tQUANTITY\n";
  EXPECT_EQ(QApplication::clipboard()->text(), "Kestova\n" + empty);
  ProjectDefinition::instance()->clear(true);
  adapter_->buttonCopyClicked();
  EXPECT_EQ(QApplication::clipboard()->text(), "UntitledProject\n" + empty);
}

TEST_F(BillOfMaterialsTest, PageEscapesEveryTextAndListsTheItems) {
  Root()->AddChild(MakeArray(1, 1));
  // A file name of <b> gives a title of &lt;b&gt; after a space, which shows the title is escaped
  // like the settings texts.
  ProjectDefinition::instance()->setFileName("/p/<b>.kv");
  Settings()->setVenue("Rock 'n' \"Roll\" Hall");
  Settings()->setDesigner("Smith & Sons <Audio>");
  Settings()->setVersion(";1");
  Settings()->setNotes("a\nb");
  adapter_->load();
  const std::string expected =
      "<!doctype html>\n"
      "<html> <body  style='font-family: \"Gotham Book\", Gotham, serif'>\n"
      "<h1 style='text-align: center'> &lt;b&gt;</h1>\n"
      "<br/>\n"
      "<span>Venue:</span> &nbsp;Rock &#39;n&#39; &quot;Roll&quot; Hall<br/>\n"
      "<span>Designer:</span> &nbsp;Smith &amp; Sons &lt;Audio&gt;<br/>\n"
      "<span>Version:</span> &nbsp;;1<br/>\n"
      "<span>Notes:</span> &nbsp;a\nb<br/>\n"
      "<br/>\n"
      "<table style='border-collapse: collapse; border: 1px solid black; width: 99%;'>\n"
      "<tr style='background-color: black; color: white;'>"
      "<th style='border: 1px solid black; width: 100px;'>ITEM</th>"
      "<th style='border: 1px solid black; width: 100px;'>SKU</th>"
      "<th style='border: 1px solid black;'>DESCRIPTION</th>"
      "<th style='border: 1px solid black; width: 50px;'>QUANTITY</th></tr>\n"
      "<tr><td style='border: 1px solid black; width: 100px;'>LN24VT</td>"
      "<td style='border: 1px solid black; width: 150px'>LN24VT-BK</td>"
      "<td style='border: 1px solid black;'>Steerable column module, black</td>"
      "<td style='text-align: center; border: 1px solid black; width: 50px;'>1</td></tr>\n"
      "<tr><td style='border: 1px solid black; width: 100px;'>LN-LINK</td>"
      "<td style='border: 1px solid black; width: 150px'>LN-LINK-01</td>"
      "<td style='border: 1px solid black;'>Column link plate</td>"
      "<td style='text-align: center; border: 1px solid black; width: 50px;'>2</td></tr>\n"
      "</table>\n"
      "</body> </html>\n";
  // Single quotes become &#39; and double quotes &quot;, the semicolon stays as it is, and the
  // newline in the notes is kept raw inside the page.
  EXPECT_EQ(adapter_->formatAsHtml(), expected);
}

TEST(BillOfMaterialsEscaping, MarkupCharactersBecomeCompleteReferences) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"&&&", "&amp;&amp;&amp;"},
      {"&lt;", "&amp;lt;"},
      {"<;>", "&lt;;&gt;"},
      {"a<b>&c", "a&lt;b&gt;&amp;c"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
      {"Säule", "Säule"},
  };
  // Every ampersand is escaped, so an existing reference such as &lt; becomes &amp;lt; instead of
  // being left alone; non-ASCII letters pass through unchanged.
  for (const auto& c : cases) EXPECT_EQ(BillOfMaterialsAdapter::convertStringToHtml(c.text), c.escaped) << c.text;
}

// The page has a fixed name, so it goes into a folder no other user can write to, where
// nobody can plant a link under that name.
TEST_F(BillOfMaterialsTest, PreviewWritesThePageIntoAFolderOfOurOwnAndOpensIt) {
  Root()->AddChild(MakeArray(2, 1));
  Settings()->setDesigner(QString::fromUtf8("Müller & Co"));
  adapter_->buttonPreviewClicked();
  const QString path = RuntimePage();
  EXPECT_EQ(BillOfMaterialsAdapter::previewPath(), path);
  const mode_t folder = Mode(runtime_ + "/Kestova");
  EXPECT_TRUE(S_ISDIR(folder));
  // Masking with 077 keeps only the group and other bits, and all of them must be clear; std::oct
  // prints the mode in octal on failure.
  EXPECT_EQ(folder & 077, 0u) << std::oct << folder;
  const QString page = ReadFile(path);
  // The file holds exactly the page formatAsHtml returns, with ü kept as written.
  EXPECT_EQ(page, QString::fromStdString(adapter_->formatAsHtml()));
  EXPECT_TRUE(page.contains(QString::fromUtf8("Müller &amp; Co")));
  ASSERT_EQ(urls_.urls.size(), 1);
  EXPECT_EQ(urls_.urls[0].toLocalFile(), path);

  // A second preview recollects and overwrites the same page.
  Root()->AddChild(MakeArray(1, 1));
  Settings()->setDesigner("Second");
  adapter_->buttonPreviewClicked();
  const QString second = ReadFile(path);
  EXPECT_TRUE(second.contains("&nbsp;Second<br/>"));
  // Three modules now appear in the quantity cell, whose style ends in 50px; the earlier designer
  // is gone, so the file was rewritten, not appended to.
  EXPECT_TRUE(second.contains("50px;'>3</td>"));
  EXPECT_FALSE(second.contains(QString::fromUtf8("Müller")));
  EXPECT_EQ(urls_.urls.size(), 2);
}

TEST_F(BillOfMaterialsTest, PreviewUrlNamesTheFileEvenWithUrlCharactersInTheFolder) {
  // '#' and '?' would start a fragment or a query if the path were read as URL text; the check
  // needs the whole path back from the URL.
  const QString folder = PrivateFolder("a#b?c");
  qputenv("XDG_RUNTIME_DIR", folder.toUtf8());
  adapter_->buttonPreviewClicked();
  ASSERT_EQ(urls_.urls.size(), 1);
  EXPECT_TRUE(urls_.urls[0].isLocalFile());
  EXPECT_EQ(urls_.urls[0].toLocalFile(), folder + "/Kestova/Report Preview.html");
  EXPECT_TRUE(QFile::exists(urls_.urls[0].toLocalFile()));
}

TEST_F(BillOfMaterialsTest, PreviewThatCannotBeWrittenWarnsAndOpensNothing) {
  const QString path = RuntimePage();
  // A folder in the page's place cannot be opened, and a link to a device is refused.
  ASSERT_TRUE(QDir().mkpath(path));
  {
    WarningBoxCloser closer;
    adapter_->buttonPreviewClicked();
    // Writing into a folder at the page's path fails, so a warning is shown and nothing is opened.
    EXPECT_EQ(closer.shown, QStringList{"Failed Preview|Failed to preview the Bill of Materials"});
  }
  ASSERT_TRUE(QDir(path).removeRecursively());
  // Every write to /dev/full fails as if the disk were full; where the device does not exist, this
  // half of the test is skipped.
  if (QFile::exists("/dev/full")) {
    ASSERT_EQ(symlink("/dev/full", path.toUtf8().constData()), 0);
    WarningBoxCloser closer;
    adapter_->buttonPreviewClicked();
    EXPECT_EQ(closer.shown, QStringList{"Failed Preview|Failed to preview the Bill of Materials"});
  }
  // Neither failed preview opened a URL.
  EXPECT_TRUE(urls_.urls.isEmpty());
}

// A page that cannot be written whole (a full disk; a file-size limit here) is not opened,
// and the page shown before stays as it was, with nothing beside it.
TEST_F(BillOfMaterialsTest, APreviewFailingPartWayKeepsTheLastPageWhole) {
  Root()->AddChild(MakeArray(2, 1));
  adapter_->buttonPreviewClicked();
  const QString path = RuntimePage();
  const QString before = ReadFile(path);
  ASSERT_EQ(urls_.urls.size(), 1);
  // 3000 extra characters make the new page larger than the old one, so a limit of half the old
  // size stops the write part way.
  Settings()->setNotes(QString(3000, 'n'));
  {
    WarningBoxCloser closer;
    // The limit ends with this block, before the page is read back.
    testing::FileSizeLimit limit(before.size() / 2);
    ASSERT_TRUE(limit.set());
    adapter_->buttonPreviewClicked();
    EXPECT_EQ(closer.shown, QStringList{"Failed Preview|Failed to preview the Bill of Materials"});
  }
  EXPECT_EQ(ReadFile(path).toStdString(), before.toStdString());
  // Only the page itself is in the folder: no partial or temporary file is left beside it.
  EXPECT_EQ(QDir(runtime_ + "/Kestova")
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .join('|')
                .toStdString(),
            "Report Preview.html");
  EXPECT_EQ(urls_.urls.size(), 1);
}

// The page's folder must be the user's alone: one that others can write to, or a link in
// its place, is refused, and nothing is written through it.
TEST_F(BillOfMaterialsTest, PreviewFolderOpenToOthersOrALinkIsRefused) {
  const QString own = runtime_ + "/Kestova";
  const QString elsewhere = PrivateFolder("elsewhere");
  // The plants run in order and build on each other: first a folder open to all, then the same
  // folder still writable by its group, then a link in its place to a private folder elsewhere.
  const std::function<void()> plants[] = {
      [&] {
        ASSERT_TRUE(QDir().mkpath(own));
        chmod(own.toUtf8().constData(), 0777);
      },
      [&] { chmod(own.toUtf8().constData(), 0770); },
      [&] {
        ASSERT_TRUE(QDir(own).removeRecursively());
        ASSERT_EQ(symlink(elsewhere.toUtf8().constData(), own.toUtf8().constData()), 0);
      },
  };
  for (auto const& plant : plants) {
    plant();
    WarningBoxCloser closer;
    adapter_->buttonPreviewClicked();
    EXPECT_EQ(closer.shown, QStringList{"Failed Preview|Failed to preview the Bill of Materials"});
  }
  EXPECT_TRUE(urls_.urls.isEmpty());
  // Nothing was written through the refused folder or through the link.
  EXPECT_FALSE(QFile::exists(own + "/Report Preview.html"));
  EXPECT_FALSE(QFile::exists(elsewhere + "/Report Preview.html"));
}

// Without a runtime folder of its own the user gets one in the temporary folder, made by
// the toolkit; where even that cannot be had, the page goes to a folder named after the
// user's id in the temporary folder.
TEST_F(BillOfMaterialsTest, WithoutARuntimeFolderThePageGoesToThePrivateTemporaryFolder) {
  QFile notAFolder(tempFolder_ + "/not-a-folder");
  ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
  notAFolder.close();
  // A regular file stands where the runtime folder should be, so the toolkit falls back to a
  // runtime- folder named after the user inside TMPDIR.
  qputenv("XDG_RUNTIME_DIR", notAFolder.fileName().toUtf8());
  const QString toolkits = tempFolder_ + "/runtime-" + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
  adapter_->buttonPreviewClicked();
  ASSERT_EQ(urls_.urls.size(), 1);
  EXPECT_EQ(urls_.urls[0].toLocalFile().toStdString(), (toolkits + "/Kestova/Report Preview.html").toStdString());

  ASSERT_TRUE(QDir(toolkits).removeRecursively());
  // A file at the toolkit's fallback path keeps that folder from being made, which leaves the
  // adapter's own fallback: a folder in TMPDIR named with the effective user id and closed to
  // everyone else.
  ASSERT_TRUE(QFile::copy(notAFolder.fileName(), toolkits));
  const QString own = tempFolder_ + "/Kestova-" + QString::number(geteuid());
  adapter_->buttonPreviewClicked();
  ASSERT_EQ(urls_.urls.size(), 2);
  EXPECT_EQ(urls_.urls[1].toLocalFile().toStdString(), (own + "/Report Preview.html").toStdString());
  EXPECT_EQ(Mode(own) & 077, 0u);
}

// Where no browser or viewer can be started the click must not go without an answer.
TEST_F(BillOfMaterialsTest, PreviewTheDesktopCannotOpenIsReported) {
  vornsys::testing::UrlRecorder refusing;
  // No slot by this name exists, so opening the URL fails; the page is still written, and the
  // warning names its path with native separators.
  QDesktopServices::setUrlHandler("file", &refusing, "noSuchSlot");
  WarningBoxCloser closer;
  adapter_->buttonPreviewClicked();
  EXPECT_TRUE(QFile::exists(RuntimePage()));
  EXPECT_EQ(closer.shown, QStringList{"WARNING|Unable to open " + QDir::toNativeSeparators(RuntimePage())});
}

}  // namespace
}  // namespace vornsys::testing

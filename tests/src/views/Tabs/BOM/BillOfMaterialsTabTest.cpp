/*
 * Tests the bill-of-materials page: its form names, sizes and texts, the copy button that gathers
 * the venue's modules into the report table and tab-separated clipboard text, and the preview
 * button that opens a report file. Each test gets a freshly cleared project and a new page whose
 * table and two buttons are found by object name. AddArray puts arrays of modules under the venue
 * root before a button click or an adapter load reads them. Further tests check that the table
 * ignores clicks, that extra width goes to the description column, the theme colours of buttons
 * and table, and repeated construction.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <cstdlib>
#include <memory>
#include <string>

#include "acoustics/cluster/LoudspeakerCluster.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Venue.h"
#include "src/views/Adapters/BillOfMaterialsAdapter.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/Tabs/BOM/BillOfMaterialsTab.h"
#include "tests/support/ProjectVenue.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UrlRecorder.h"

namespace vornsys::testing {
namespace {

class BillOfMaterialsTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The project is cleared before the page is built, so the page starts from an empty venue.
    ProjectDefinition::instance()->clear(false);
    page_ = std::make_unique<BillOfMaterialsTab>(nullptr);
    page_->resize(1200, 900);
    table_ = page_->findChild<QTableView*>("tableBomInfo");
    copy_ = page_->findChild<MyPropertyButton*>("buttonCopy");
    preview_ = page_->findChild<MyPropertyButton*>("buttonPreview");
    // An ASSERT in SetUp stops the test before any body code uses a null child.
    ASSERT_TRUE(table_ && copy_ && preview_);
  }
  void TearDown() override {
    // Teardown undoes setup in reverse: the page goes first, then the venue contents, then the
    // project.
    page_.reset();
    ClearVenue();
    ProjectDefinition::instance()->clear(false);
  }

  // Adds one array named "Array" with the given number of modules of a single model; a failed
  // ASSERT returns from this helper only.
  static void AddArray(int modules) {
    auto array = Node::Create<BeamSpeakerClusterNode>(acoustics::LoudspeakerCluster::create());
    array->setName("Array");
    for (int i = 0; i < modules; ++i) {
      auto module = LoudspeakerNodeFactory::instance().getLoudspeaker("LN24VT");
      ASSERT_TRUE(module) << "the generated LN24VT archive is not installed";
      array->AddChild(module);
    }
    Root()->AddChild(array);
  }

  // The colour in the middle of a button as drawn now (opaque, so no premultiplied
  // rounding is involved).
  static QColor Face(QWidget* button) {
    const QImage image = button->grab().toImage();
    // Samples the horizontal middle, three pixels above the bottom edge of the grabbed image.
    return image.pixelColor(image.width() / 2, image.height() - 3);
  }

  // Reads a cell as text through the table's model, the same data the view shows.
  QString Cell(int row, int column) const { return table_->model()->index(row, column).data().toString(); }

  std::unique_ptr<BillOfMaterialsTab> page_;
  QTableView* table_ = nullptr;
  MyPropertyButton* copy_ = nullptr;
  MyPropertyButton* preview_ = nullptr;
};

TEST_F(BillOfMaterialsTabTest, FormCarriesTheNamesSizesAndTextsOfTheReport) {
  EXPECT_EQ(page_->objectName(), "tabButtonBom");
  ASSERT_TRUE(page_->adapter);
  // The adapter lives on the table view that holds the report model.
  EXPECT_EQ(page_->adapter->parent(), table_);
  EXPECT_EQ(table_->horizontalHeader()->objectName(), "tableBomInfoHeader");
  EXPECT_EQ(table_->model()->columnCount(), 4);
  EXPECT_EQ(table_->model()->rowCount(), 20);
  EXPECT_EQ(copy_->text(), "Copy to Clipboard");
  EXPECT_EQ(copy_->toolTip(), "Copy report data to the clipboard in the CSV format");
  EXPECT_EQ(preview_->text(), "Preview");
  EXPECT_EQ(preview_->toolTip(), "Preview as HTML");
  EXPECT_EQ(copy_->size(), QSize(160, 24));
  EXPECT_EQ(preview_->size(), QSize(160, 24));
  // Tab order runs from Copy to Preview.
  EXPECT_EQ(copy_->nextInFocusChain(), preview_);
  EXPECT_TRUE(table_->verticalHeader()->isHidden());
}

TEST_F(BillOfMaterialsTabTest, CopyCollectsTheVenueIntoTableAndClipboard) {
  AddArray(3);
  // Two arrays of 3 and 2 modules of the same model: 3 + 2 = 5, merged into one item line.
  AddArray(2);
  // The clipboard is seeded with stale text so the test proves the click replaced it.
  QApplication::clipboard()->setText("stale");
  page_->show();
  QTest::mouseClick(copy_, Qt::LeftButton);

  // Five modules of one model make one item line with the quantity 5.
  EXPECT_EQ(Cell(0, 0), "LN24VT");
  EXPECT_EQ(Cell(0, 1), "LN24VT-BK");
  EXPECT_EQ(table_->model()->index(0, 3).data().toInt(), 5);
  EXPECT_EQ(table_->model()->rowCount(), 20);
  const QStringList lines = QApplication::clipboard()->text().split('\n');
  // At least eight lines are needed before lines[7] is indexed; the first line is the application
  // name set in main, and the header sits at index 6.
  ASSERT_GE(lines.size(), 8);
  EXPECT_EQ(lines[0], "Kestova");
  EXPECT_EQ(lines[6], "ITEM\tSKU\tDESCRIPTION\tQUANTITY");
  // Fields are tab-separated, the quantity last.
  EXPECT_EQ(lines[7], "LN24VT\tLN24VT-BK\tSteerable column module, black\t5");
}

TEST_F(BillOfMaterialsTabTest, PreviewButtonOpensThePreviewPage) {
  vornsys::testing::UrlRecorder urls;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // File URLs are routed to the recorder's open slot, so the preview is recorded, not opened.
  QDesktopServices::setUrlHandler("file", &urls, "open");
  AddArray(1);
  page_->show();
  QTest::mouseClick(preview_, Qt::LeftButton);
  // The handler is removed straight after the click, since the recorder is a local that dies with
  // the test.
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(urls.urls.size(), 1);
  // The preview file is expected under XDG_RUNTIME_DIR, in a folder named after the application.
  EXPECT_EQ(urls.urls[0].toLocalFile(), runtime + "/Kestova/Report Preview.html");
  // Previewing also fills the table.
  EXPECT_EQ(Cell(0, 0), "LN24VT");
}

TEST_F(BillOfMaterialsTabTest, TableSelectsNothingEditsNothingAndTakesNoFocus) {
  AddArray(2);
  // load fills the table directly, without a button click.
  page_->adapter->load();
  page_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page_.get(), kSettleMs));
  QWidget* cells = table_->viewport();
  const QRect first = table_->visualRect(table_->model()->index(0, 0));
  QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, first.center());
  // A click and a double-click on the first cell must neither select it nor open an editor.
  QTest::mouseDClick(cells, Qt::LeftButton, Qt::NoModifier, first.center());
  EXPECT_FALSE(table_->selectionModel()->hasSelection());
  // No cell editor was opened.
  EXPECT_TRUE(table_->findChildren<QLineEdit*>().isEmpty());
  EXPECT_FALSE(table_->hasFocus());
  EXPECT_EQ(table_->focusPolicy(), Qt::NoFocus);
}

TEST_F(BillOfMaterialsTabTest, WideningThePageWidensOnlyTheDescription) {
  // The width is set again before showing, so the starting sizes are measured at 1200.
  page_->resize(1200, 900);
  page_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page_.get(), kSettleMs));
  QHeaderView* header = table_->horizontalHeader();
  const int description = header->sectionSize(2);
  const int quantity = header->sectionSize(3);
  // The item and SKU columns are fixed at 420 and 249 pixels.
  EXPECT_EQ(header->sectionSize(0), 420);
  EXPECT_EQ(header->sectionSize(1), 249);
  page_->resize(1500, 900);
  // Waits until the resize reaches the header; the 300 extra pixels (1500 - 1200) must all go to
  // the description.
  ASSERT_TRUE(QTest::qWaitFor([&] { return header->sectionSize(2) > description; }, kSettleMs));
  EXPECT_EQ(header->sectionSize(2), description + 300);
  EXPECT_EQ(header->sectionSize(3), quantity);
  EXPECT_EQ(header->sectionSize(0), 420);
  EXPECT_EQ(header->sectionSize(1), 249);
}

TEST_F(BillOfMaterialsTabTest, ThemeSwapsTheLooksOfTheTwoButtons) {
  page_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page_.get(), kSettleMs));
  // Day is applied first and sampled, then Night, on the same shown page.
  page_->onAppThemeChanged(UiTypes::Day);
  const QColor copyDay = Face(copy_);
  const QColor previewDay = Face(preview_);
  // The table's background is sampled from its viewport.
  const QColor tableDay = Face(table_->viewport());
  page_->onAppThemeChanged(UiTypes::Night);
  const QColor copyNight = Face(copy_);
  const QColor previewNight = Face(preview_);
  const QColor tableNight = Face(table_->viewport());

  // By day "Copy" is the light button and "Preview" the dark one; by night the reverse.
  EXPECT_EQ(copyDay, QColor("#e0e0e0"));
  EXPECT_EQ(previewDay, QColor("#575757"));
  EXPECT_EQ(copyNight, QColor("#3b3b3b"));
  EXPECT_EQ(previewNight, QColor("#cccccc"));
  // The lightness comparisons state the swap independently of the exact colours.
  EXPECT_GT(copyDay.lightness(), previewDay.lightness());
  EXPECT_LT(copyNight.lightness(), previewNight.lightness());
  // The table turns from light to dark with them.
  EXPECT_EQ(tableDay, QColor("#F8F8F8"));
  EXPECT_EQ(tableNight, QColor("#242424"));
}

TEST_F(BillOfMaterialsTabTest, PagesAreMadeAndDestroyedRepeatedly) {
  AddArray(3);
  // Ten pages are built and destroyed on the stack in turn; round 0 uses Night, round 1 Day, and
  // so on.
  for (int round = 0; round < 10; ++round) {
    BillOfMaterialsTab page(nullptr);
    ASSERT_TRUE(page.adapter);
    page.onAppThemeChanged(round % 2 ? UiTypes::Day : UiTypes::Night);
    page.adapter->load();
    // Each new page loads the same three modules and must show a quantity of 3.
    EXPECT_EQ(page.findChild<QTableView*>("tableBomInfo")->model()->index(0, 3).data().toInt(), 3);
  }
}

}  // namespace
}  // namespace vornsys::testing

// The SPEAKERS / ANALYSIS page as the main window holds it, over real arrays: the
// selection rules, the hand-off to Quillon with nobody listening, the SPL column, link
// views, clearing, tool-bar position and theme, and tearing the page down.
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/SplTypes.h"
#include "src/views/Adapters/SpeakerTabAdapter.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/LineEditPropertyImpl.h"
#include "src/views/GridControl/MyPropertyButton.h"
#include "src/views/GridControl/PendingTyping.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/TextQP.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Tabs/BaseComponents/EntitySelectionControl.h"
#include "src/views/Tabs/BaseComponents/SplPropertiesControl.h"
#include "src/views/Tabs/Speaker/SpeakerAnalysisTab.h"
#include "tests/src/views/GridControl/LogCapture.h"
#include "tests/src/views/RenderView/ViewTestSupport.h"
#include "tests/src/views/Tabs/PageTestSupport.h"
#include "tests/src/views/WarningBoxCloser.h"
#include "tests/support/SettleTime.h"

namespace vornsys::testing {
namespace {

ProjectSettings* Settings() { return ProjectDefinition::instance()->projectSettings(); }

// The SPL adapter on the page's SPL panel, wired to the page's adapter as the main window
// wires it.
std::unique_ptr<SplAdapter> MakeSplAdapter(SpeakerAnalysisTab& page) {
  auto spl = std::make_unique<SplAdapter>(page.splPropertiesControl);
  page.splPropertiesControl->setPropertyEventListener(spl.get());
  SpeakerTabAdapter* adapter = page.adapter;
  QObject::connect(spl.get(), &SplAdapter::EntityUpdate, adapter, &SpeakerTabAdapter::SplEntityUpdate);
  spl->medialPlaneProvider_ = [adapter](std::shared_ptr<LoudspeakerClusterNode> const& node) {
    SplAdapter::QuadPoints plane;
    adapter->GetMedialPlane(node, plane.corners[0], plane.corners[1], plane.corners[2], plane.corners[3]);
    return plane;
  };
  adapter->setSplAdapter(spl.get());
  return spl;
}

// One notch of the wheel at a widget's pixel as the window system delivers it: a
// spontaneous event, for which Qt gives the focus as the widget's policy says and passes a
// turn the widget ignores on to its parents. (Sending marks an event as the program's own,
// so it goes to the application directly, as the test library does with its key events.)
void TurnWheel(QWidget* widget, QPoint pos, int angle) {
  QWheelEvent event(QPointF(pos), QPointF(widget->mapToGlobal(pos)), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::instance()->notify(widget, &event);
}

class SpeakerAnalysisTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!view::testing::HaveDisplay()) GTEST_SKIP() << "GL views need a display";
    Stack()->clear();
    ClearVenue();
    Settings()->setSplVisible(true);
    Settings()->setSplAutocalculate(false);
    page_ = std::make_unique<SpeakerAnalysisTab>(nullptr);
    ASSERT_TRUE(page_->adapter);
    ASSERT_TRUE(page_->splPropertiesControl);
    spl_ = MakeSplAdapter(*page_);
    page_->onAppThemeChanged(UiTypes::Day);
    page_->onToolbarPositionChanged(UiTypes::Top);
    ASSERT_TRUE(ShowPage(page_.get(), QSize(1500, 950), "SpeakerPlanViewToolBar"));
    list_ = page_->findChild<EntitySelectionControl*>("SpeakerAnalysisTabEntitySelectionControl");
    maxGain_ = page_->findChild<MyPropertyButton*>("setMaxGainButton");
    send_ = page_->findChild<MyPropertyButton*>("buttonSendToQLN");
    hide_ = page_->findChild<MyPropertyButton*>("hideSplButton");
    ASSERT_TRUE(list_ && maxGain_ && send_ && hide_);
  }

  void TearDown() override {
    if (page_ && page_->adapter) page_->adapter->setSplAdapter(nullptr);
    page_.reset();
    spl_.reset();
    Stack()->clear();
    ClearVenue();
    Settings()->setSplVisible(true);
  }

  std::shared_ptr<BeamSpeakerClusterNode> AddArray() {
    page_->adapter->AddDefaultEntity(false);
    return std::dynamic_pointer_cast<BeamSpeakerClusterNode>(Root()->children().back());
  }

  void Select(std::vector<Node::Ptr> const& nodes) { SelectThrough(*page_->adapter, nodes); }

  double PanelOpacity() const {
    QWidget* panel = page_->findChild<QStackedWidget*>("stackedWidgetSpeakerProperties")->currentWidget();
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(panel->graphicsEffect());
    return effect ? effect->opacity() : -1.0;
  }

  QWidget* Frame(char const* name) const { return page_->findChild<QWidget*>(name); }

  // The text box of a panel field.
  QLineEdit* Edit(QString const& field) const { return page_->findChild<QLineEdit*>(field + "Edit"); }

  void Click(char const* control) { ClickTool(page_.get(), "SpeakerPlanViewToolBar", control); }

  // Picks the next entry of a panel's drop-down list, as a turn of the wheel over the
  // focused box does. (The arrow keys belong to the page, which nudges with them.)
  void PickNext(char const* field) {
    auto* box = page_->findChild<QComboBox*>(field);
    ASSERT_TRUE(box && box->isVisible());
    QApplication::setActiveWindow(page_.get());
    box->setFocus(Qt::MouseFocusReason);
    TurnWheel(box, box->rect().center(), -120);
    Settle();
  }

  // A drop-down list of the SPL panel.
  QComboBox* Box(char const* field) const { return page_->findChild<QComboBox*>(field); }

  // Opens a drop-down list with a click on its box, as a person does.
  static ::testing::AssertionResult OpenList(QComboBox* box) {
    QApplication::setActiveWindow(box->window());
    QTest::mouseClick(box, Qt::LeftButton);
    if (!QTest::qWaitFor([box] { return box->view()->isVisible(); }, kSettleMs))
      return ::testing::AssertionFailure() << box->objectName().toStdString() << " never opened";
    return ::testing::AssertionSuccess();
  }

  // Closes an open list with the key given (Escape leaves it, Return takes the entry
  // highlighted), and lets what closing queued run.
  static void CloseList(QComboBox* box, Qt::Key key) {
    QTest::keyClick(box->view(), key);
    EXPECT_TRUE(QTest::qWaitFor([box] { return !box->view()->isVisible(); }, kSettleMs));
    Settle();
  }

  // Opens a list and takes one of its entries: highlighted, then Return.
  static void Choose(QComboBox* box, QString const& text) {
    ASSERT_TRUE(OpenList(box));
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    box->view()->setCurrentIndex(box->model()->index(row, 0));
    CloseList(box, Qt::Key_Return);
    ASSERT_EQ(box->currentText().toStdString(), text.toStdString());
  }

  // The SPL frequency a save writes into the project file.
  static double SavedFrequency() {
    QTemporaryDir folder;
    const QString path = folder.filePath("saved.kv");
    EXPECT_TRUE(ProjectDefinition::instance()->Save(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const auto match =
        QRegularExpression("<SplFreqCtr>([^<]*)</SplFreqCtr>").match(QString::fromUtf8(file.readAll()));
    EXPECT_TRUE(match.hasMatch());
    ProjectDefinition::instance()->setFileName(QString());
    return match.captured(1).toDouble();
  }

  // The title the side view draws above its grid, as last drawn.
  QString SideViewTitle() const {
    view::VenueView3D* side = page_->adapter->sideView();
    const auto grid = side ? side->grid() : nullptr;
    if (!grid || !grid->labels()) return QString();
    for (auto const& item : grid->labels()->items()) {
      if (item.text.contains("SIDE VIEW")) return item.text;
    }
    return QString();
  }

  std::unique_ptr<SpeakerAnalysisTab> page_;
  std::unique_ptr<SplAdapter> spl_;
  EntitySelectionControl* list_ = nullptr;
  MyPropertyButton* maxGain_ = nullptr;
  MyPropertyButton* send_ = nullptr;
  MyPropertyButton* hide_ = nullptr;
};

TEST_F(SpeakerAnalysisTabTest, SelectionTableDrivesButtonsAndPanelOpacity) {
  // Right after construction nothing is selected and everything selection-bound is off.
  ASSERT_EQ(DeleteButtons().size(), 3u);
  for (QWidget* button : DeleteButtons()) EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(maxGain_->isEnabled());
  EXPECT_FALSE(send_->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([this] { return PanelOpacity() == 0.35; }, kSettleMs));

  auto first = AddArray();
  auto second = AddArray();
  ASSERT_TRUE(first && second);
  struct Case {
    std::vector<Node::Ptr> selected;
    bool deleteAndMaxGain;
    bool send;
    double opacity;
  } const cases[] = {{{first}, true, true, 0.9},
                     {{first, second}, true, false, 0.35},
                     {{}, false, false, 0.35},
                     {{second}, true, true, 0.9},
                     {{}, false, false, 0.35}};
  for (auto const& c : cases) {
    Select(c.selected);
    const auto n = c.selected.size();
    ASSERT_EQ(page_->adapter->GetNumberSelected(), n);
    for (QWidget* button : DeleteButtons()) EXPECT_EQ(button->isEnabled(), c.deleteAndMaxGain) << n;
    EXPECT_EQ(maxGain_->isEnabled(), c.deleteAndMaxGain) << n;
    EXPECT_EQ(send_->isEnabled(), c.send) << n;
    EXPECT_DOUBLE_EQ(PanelOpacity(), c.opacity) << n;
  }
}

// A project with two arrays loaded into the page: the list gains two rows, nothing is
// selected, and the selection-bound controls say so.
TEST_F(SpeakerAnalysisTabTest, AfterALoadNothingIsSelectedAndTheControlsSaySo) {
  auto first = AddArray();
  auto second = AddArray();
  ASSERT_TRUE(first && second);
  // As a project file brings them: the page empty, the arrays in the venue, then loaded.
  page_->adapter->Clean(true);
  ASSERT_TRUE(Root()->children().empty());
  Root()->AddChild(first);
  Root()->AddChild(second);
  page_->adapter->LoadVenue();
  ASSERT_EQ(list_->rowCount(), 2);
  ASSERT_EQ(page_->adapter->GetNumberSelected(), 0u);
  for (QWidget* button : DeleteButtons()) EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(maxGain_->isEnabled());
  EXPECT_FALSE(send_->isEnabled());
  EXPECT_DOUBLE_EQ(PanelOpacity(), 0.35);

  // And the controls still follow a selection made afterwards.
  Select({second});
  for (QWidget* button : DeleteButtons()) EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(maxGain_->isEnabled());
  EXPECT_DOUBLE_EQ(PanelOpacity(), 0.9);
}

// The frequency list shows the project's frequency however it is opened, closed and
// refilled: neither opening and closing it with Escape nor the bandwidth's list closing
// after its choice changes it, so a later refill from the project (a new resolution builds
// the maps again) shows the band the list showed, and a save writes that band.
TEST_F(SpeakerAnalysisTabTest, TheFrequencyShownIsTheFrequencySavedWhateverTheListsWentThrough) {
  struct Case {
    const char* name;
    SplTypes::Mode mode;  // the project's, as loaded
    double frequency;
    bool openFrequencyList;  // opened and closed with Escape first
    const char* bandwidth;   // chosen next
  } const cases[] = {
      {"vocal bands to octave", SplTypes::VocalBands, 1000.0, false, "Octave"},
      {"vocal bands to octave, list opened first", SplTypes::VocalBands, 1000.0, true, "Octave"},
      {"octave to third octave", SplTypes::Octave, 1000.0, false, "1/3 Octave"},
      {"octave to third octave, list opened first", SplTypes::Octave, 1000.0, true, "1/3 Octave"},
  };
  std::map<std::string, double> shownAfterBandwidth;
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Settings()->setSplOctaveMode(c.mode);
    Settings()->setSplFrequencyCenter(c.frequency);
    Settings()->setSplResolution(1.0);
    spl_->ReloadSplFromVenue(false);  // as a load fills the panel
    QComboBox* frequency = Box("Spl_Freq");
    ASSERT_TRUE(frequency && Box("Spl_Mode") && Box("Spl_Res"));
    const QString loaded = frequency->currentText();
    if (c.openFrequencyList) {
      ASSERT_TRUE(OpenList(frequency));
      CloseList(frequency, Qt::Key_Escape);
      EXPECT_EQ(frequency->currentText().toStdString(), loaded.toStdString());
      EXPECT_EQ(Settings()->splFrequencyCenter(), c.frequency) << "opening and closing the list set a frequency";
    }

    Choose(Box("Spl_Mode"), c.bandwidth);
    const QString shown = frequency->currentText();
    const double hz = SplTypes::frequencyToDoubleHz(SplTypes::modeFromString(c.bandwidth), shown);
    ASSERT_GT(hz, 0.0) << shown.toStdString();
    EXPECT_EQ(Settings()->splFrequencyCenter(), hz) << shown.toStdString();

    Choose(Box("Spl_Res"), "Low");
    ASSERT_EQ(Settings()->splResolution(), 2.0);
    EXPECT_EQ(frequency->currentText().toStdString(), shown.toStdString());
    EXPECT_EQ(SavedFrequency(), hz);
    shownAfterBandwidth[c.name] = hz;
  }
  // Whether the list was opened first does not count.
  EXPECT_EQ(shownAfterBandwidth["vocal bands to octave, list opened first"],
            shownAfterBandwidth["vocal bands to octave"]);
  EXPECT_EQ(shownAfterBandwidth["octave to third octave, list opened first"],
            shownAfterBandwidth["octave to third octave"]);
  EXPECT_EQ(shownAfterBandwidth["octave to third octave"], 1000.0) << "the band shown is carried into the mode";
  Settings()->setSplOctaveMode(SplTypes::VocalBands);
  Settings()->setSplFrequencyCenter(1000.0);
  Settings()->setSplResolution(1.0);
}

// The side view's title names the one array selected, as the list does, after a rename in
// the list, its undo and its redo alike.
TEST_F(SpeakerAnalysisTabTest, SideViewTitleFollowsARenameItsUndoAndItsRedo) {
  auto first = AddArray();
  auto second = AddArray();
  ASSERT_TRUE(first && second);
  Select({first});
  ASSERT_EQ(page_->adapter->GetNumberSelected(), 1u);
  const QString original = QString::fromStdString(first->name());
  const auto titled = [this](QString const& name) {
    return QTest::qWaitFor([&] { return SideViewTitle() == "SPEAKER SIDE VIEW - " + name; }, kSettleMs);
  };
  ASSERT_TRUE(titled(original)) << SideViewTitle().toStdString();
  int row = 0;
  while (row < list_->rowCount() && list_->item(row, 1)->text() != original) ++row;
  ASSERT_LT(row, list_->rowCount());

  QWidget* editor = OpenNameEditor(list_, row);
  ASSERT_TRUE(editor);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "Front");
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
  ASSERT_EQ(Stack()->count(), 1);

  struct Step {
    const char* tool;  // the tool-bar button that takes the step; null for the rename itself
    QString name;
  } const steps[] = {{nullptr, "Front"}, {"Toolbar_Undo", original}, {"Toolbar_Redo", "Front"}};
  for (Step const& step : steps) {
    SCOPED_TRACE(step.tool ? step.tool : "rename");
    if (step.tool) Click(step.tool);
    EXPECT_EQ(first->name(), step.name.toStdString());
    EXPECT_EQ(list_->item(row, 1)->text().toStdString(), step.name.toStdString());
    EXPECT_TRUE(titled(step.name)) << SideViewTitle().toStdString();
  }
}

TEST_F(SpeakerAnalysisTabTest, SetMaxGainButtonRaisesTheSelectedArrays) {
  auto array = AddArray();
  Select({array});
  const double before = array->clusterGain();
  QTest::mouseClick(maxGain_, Qt::LeftButton);
  EXPECT_GT(array->clusterGain(), before);
  EXPECT_EQ(Stack()->count(), 1);
}

// Set Max Gain takes no focus: a gain still being typed is committed first, as its own step,
// and the maximum rises from it. The history then describes the project: Undo gives the
// typed gain, then the gain before it, and Redo goes forward through both.
TEST_F(SpeakerAnalysisTabTest, SetMaxGainAfterTypingStepsBackThroughTheTypedGain) {
  auto untouched = AddArray();
  Select({untouched});
  QTest::mouseClick(maxGain_, Qt::LeftButton);
  const double maximum = untouched->clusterGain();  // the same module, never typed into
  Stack()->clear();

  auto array = AddArray();
  Select({array});
  const double start = array->clusterGain();
  ASSERT_GT(maximum, -20.0);
  TypeInto(TypingBox(page_.get(), "Cluster_Gain"), "-20");
  QTest::mouseClick(maxGain_, Qt::LeftButton);
  Settle();
  EXPECT_DOUBLE_EQ(array->clusterGain(), maximum);
  ASSERT_EQ(Stack()->count(), 2) << "the typed gain is not a step of its own";
  const std::vector<double> expected = {-20.0, start, -20.0, maximum};
  const char* buttons[] = {"Toolbar_Undo", "Toolbar_Undo", "Toolbar_Redo", "Toolbar_Redo"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Click(buttons[i]);
    EXPECT_DOUBLE_EQ(array->clusterGain(), expected[i]) << "after " << buttons[i] << " (step " << i << ")";
  }
}

// The Comments box writes only what was typed into it: focused without typing, it writes
// nothing when another array's row is clicked, in either direction, nor after an undo has
// changed the note it shows.
TEST_F(SpeakerAnalysisTabTest, CommentsFocusedWithoutTypingWriteNothingOnTheArrayClickedNext) {
  auto one = AddArray();
  auto two = AddArray();
  page_->adapter->SetString(one, PropertyFieldId::Beam_Comments, "note one", false);
  page_->adapter->SetString(two, PropertyFieldId::Beam_Comments, "abc", false);
  ASSERT_EQ(one->userNote(), "note one");
  QWidget* comments = TypingBox(page_.get(), "Beam_Comments");
  ASSERT_TRUE(comments);
  for (int from : {1, 0}) {
    SCOPED_TRACE(from == 1 ? "from the second array to the first" : "from the first array to the second");
    ClickRow(list_, from);
    TypeInto(comments, "");  // a click into the box, nothing typed
    ASSERT_EQ(Focused(), comments);
    ClickRow(list_, 1 - from);
    EXPECT_EQ(one->userNote(), "note one");
    EXPECT_EQ(two->userNote(), "abc");
    EXPECT_EQ(ShownText(comments), from == 1 ? "note one" : "abc");
    EXPECT_EQ(Stack()->count(), 0);
  }

  // A note typed for the second array and left with a click into another field, then taken
  // back with the box focused again: the first array's note stays.
  ClickRow(list_, 1);
  TypeInto(comments, "");
  QTest::keyClick(comments, Qt::Key_End);
  QTest::keyClicks(comments, " more");
  TypeInto(Edit("Beam_PosY"), "");
  ASSERT_EQ(two->userNote(), "abc more");
  TypeInto(comments, "");
  ASSERT_EQ(Focused(), comments);
  Click("Toolbar_Undo");
  EXPECT_EQ(two->userNote(), "abc");
  EXPECT_EQ(ShownText(comments), "abc");
  ClickRow(list_, 0);
  EXPECT_EQ(one->userNote(), "note one");
  EXPECT_EQ(two->userNote(), "abc");
  EXPECT_EQ(Stack()->index(), 0);
  EXPECT_EQ(Stack()->count(), 1);
}

// Typing is for the array shown at its first keystroke only while it lasts: dropped, and the
// field left, a value the field reports later (here the test tool's) goes to the array the
// panel shows then.
TEST_F(SpeakerAnalysisTabTest, AValueSetAfterTypingWasDroppedGoesToTheArrayShown) {
  auto one = AddArray();
  auto two = AddArray();
  const auto x = [](std::shared_ptr<BeamSpeakerClusterNode> const& array) {
    return array->transform().TransformPoint(math::Vec3()).x;
  };
  Select({one});
  QWidget* box = TypingBox(page_.get(), "Beam_PosX");
  TypeInto(box, "7");
  ASSERT_EQ(ShownText(box), "7");
  PendingTyping::Drop();  // as a refused edit drops it
  box->clearFocus();
  Settle();
  const double before = x(one);
  Select({two});
  auto* field = page_->findChild<LineEditPropertyImpl*>("Beam_PosX");
  ASSERT_TRUE(field);
  field->setProperty("squish_bound_value", 9.0);
  EXPECT_NEAR(x(two), 9.0, 1e-9);
  EXPECT_NEAR(x(one), before, 1e-9) << "the value went to the array the dropped typing was for";
}

TEST_F(SpeakerAnalysisTabTest, SendWithNobodyListeningWarnsLogsAndEnablesTheButtonAgain) {
  // Only where the product type is "windows" can the user reach the button.
  EXPECT_EQ(send_->isVisibleTo(page_.get()), QSysInfo::productType().toLower() == "windows");
  auto array = AddArray();
  Select({array});
  ASSERT_TRUE(send_->isEnabled());
  LogCapture log;
  WarningBoxCloser boxes;
  send_->click();
  EXPECT_FALSE(send_->isEnabled()) << "disabled at once, until the transfer reports back";
  ASSERT_TRUE(QTest::qWaitFor([&boxes] { return !boxes.shown.isEmpty(); }, kSettleMs))
      << "port 10003 may be in use by another program";
  EXPECT_EQ(boxes.shown.front(), "WARNING|Could not connect to Quillon");
  EXPECT_TRUE(log.waitFor("Could not connect to Quillon. Reason: connection was refused"));
  EXPECT_TRUE(send_->isEnabled());
}

// Tab after a number typed only in part keeps what the field showed and leaves the array
// as it was; a whole number still goes through.
TEST_F(SpeakerAnalysisTabTest, UnfinishedNumbersLeftWithTabKeepTheFieldAndTheArray) {
  auto array = AddArray();
  Select({array});
  // Every field below then shows a number other than 0.
  for (auto const& [field, value] : {std::pair("Cluster_Delay", "3"), std::pair("Cluster_Gain", "-6")}) {
    TypeInto(Edit(field), value);
    QTest::keyClick(Focused(), Qt::Key_Tab);
  }
  ASSERT_EQ(Stack()->index(), 2);
  const struct {
    const char* field;
    const char* text;
    bool commits;
  } cases[] = {{"Cluster_Delay", "1,5", false}, {"Cluster_Delay", "-", false},  {"Cluster_Delay", ".", false},
               {"Cluster_Delay", "1,", false},  {"Cluster_Delay", "1e", false}, {"Cluster_Delay", "+", false},
               {"Beam_PosX", "-", false},       {"Beam_PosX", "1e", false},     {"Cluster_Gain", "1,", false},
               {"Cluster_Delay", "2.5", true}};
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    QLineEdit* edit = Edit(c.field);
    ASSERT_TRUE(edit);
    const QString shown = edit->text();
    const math::Mat4 transform = array->transform();
    const double delay = array->delay();
    const double gain = array->clusterGain();
    const int entries = Stack()->index();
    TypeInto(edit, c.text);
    ASSERT_EQ(edit->text().toStdString(), c.text);
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    EXPECT_NE(Focused(), edit);
    if (c.commits) {
      EXPECT_DOUBLE_EQ(array->delay(), QString(c.text).toDouble());
      EXPECT_EQ(Stack()->index(), entries + 1);
    } else {
      EXPECT_EQ(edit->text().toStdString(), shown.toStdString());
      EXPECT_EQ(Stack()->index(), entries);
      EXPECT_EQ(array->transform(), transform);
      EXPECT_DOUBLE_EQ(array->delay(), delay);
      EXPECT_DOUBLE_EQ(array->clusterGain(), gain);
    }
    // Each case starts from the same array.
    Stack()->setIndex(entries);
  }
}

// Enter commits and leaves the field focused; Ctrl+Z and Ctrl+Shift+Z there step the page's
// edits back and forth, and typing in the field is taken back first.
TEST_F(SpeakerAnalysisTabTest, UndoAndRedoKeysInAFocusedFieldReachThePage) {
  auto array = AddArray();
  Select({array});
  const double before = array->delay();
  QLineEdit* edit = Edit("Cluster_Delay");
  ASSERT_TRUE(edit);
  TypeInto(edit, "4");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([edit] { return Focused() == edit && edit->selectedText() == "4"; }, kSettleMs));
  ASSERT_DOUBLE_EQ(array->delay(), 4.0);
  ASSERT_EQ(Stack()->index(), 1);

  QTest::keyClicks(edit, "9");
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "4");
  Settle();
  EXPECT_EQ(Stack()->index(), 1);

  // The tool bar's button takes the key and clicks itself, pressed for a moment.
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([] { return Stack()->index() == 0; }, kSettleMs));
  EXPECT_DOUBLE_EQ(array->delay(), before);
  EXPECT_EQ(Focused(), edit);

  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(QTest::qWaitFor([] { return Stack()->index() == 1; }, kSettleMs));
  EXPECT_DOUBLE_EQ(array->delay(), 4.0);
  EXPECT_EQ(Focused(), edit);
  EXPECT_EQ(edit->text(), "4");
}

// A move's undo shows the array's whole position anew: the field being typed into keeps
// its typing, and Tab commits it.
TEST_F(SpeakerAnalysisTabTest, TypingNotYetCommittedOutlivesTheUndoOfAMove) {
  auto array = AddArray();
  Select({array});
  const auto position = [&array] { return array->transform().TransformPoint(math::Vec3()); };
  const math::Vec3 before = position();
  QAbstractButton* undo = ToolButton(page_.get(), "SpeakerPlanViewToolBar", "Toolbar_Undo");
  QLineEdit* y = Edit("Beam_PosY");
  QLineEdit* x = Edit("Beam_PosX");
  ASSERT_TRUE(undo && x && y);
  TypeInto(y, "2");
  QTest::keyClick(y, Qt::Key_Tab);
  Settle();
  ASSERT_EQ(Stack()->index(), 1);
  ASSERT_DOUBLE_EQ(position().y, 2.0);

  TypeInto(x, "7");
  QTest::mouseClick(undo, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([] { return Stack()->index() == 0; }, kSettleMs));
  EXPECT_DOUBLE_EQ(position().y, before.y);
  EXPECT_EQ(Focused(), x);
  EXPECT_EQ(x->text(), "7");

  QTest::keyClick(x, Qt::Key_Tab);
  Settle();
  EXPECT_EQ(Stack()->index(), 1);
  EXPECT_DOUBLE_EQ(position().x, 7.0);
  EXPECT_DOUBLE_EQ(position().y, before.y);
}

// Typing left in a field when an undo or redo selects another array, or hides the field's
// row (a beam count or a beam shape), was for a state the step leaves behind: it is
// dropped, never committed in the middle of the step or to another array.
TEST_F(SpeakerAnalysisTabTest, TypingLeftInAFieldIsDroppedWhenAnUndoOrRedoLeavesItsArrayOrRow) {
  VenueHistory states;
  const auto record = [&states] { states[Stack()->index()] = VenueProperties(); };
  const auto addedAndTakenBack = [&] {
    Select({AddArray()});
    record();
    Click("Toolbar_AddEntity");
    record();
    Click("Toolbar_Undo");
    ClickRow(list_, 0);
  };
  const auto deletedThenOtherSelected = [&] {
    auto first = AddArray();
    AddArray();
    Select({first});
    record();
    Click("Toolbar_DeleteEntity");
    record();
    ClickRow(list_, 0);
  };
  const auto madeDual = [&] {
    Select({AddArray()});
    record();
    PickNext("Beam_Beams");
    ASSERT_TRUE(Edit("Beam_SteeringAngle2")->isVisible());
    record();
  };
  const auto raked = [&] {
    Select({AddArray()});
    record();
    PickNext("Beam_Manual1");  // flat floor: steering stays
    record();
    PickNext("Beam_Manual1");  // raked floor: steering goes
    ASSERT_FALSE(Edit("Beam_SteeringAngle1")->isVisible());
    record();
    Click("Toolbar_Undo");
    ASSERT_TRUE(Edit("Beam_SteeringAngle1")->isVisible());
  };
  const std::vector<TypingAcrossAStep> cases = {
      {"a redo key brings back an array", addedAndTakenBack, "Cluster_Delay", "2", HistoryStep::RedoKey},
      {"a redo button brings back an array", addedAndTakenBack, "Beam_YawPosition", "5", HistoryStep::RedoButton},
      {"an undo brings back a deleted array", deletedThenOtherSelected, "Beam_PosX", "12", HistoryStep::UndoButton},
      {"an undo hides the second beam", madeDual, "Beam_SteeringAngle2", "12", HistoryStep::UndoButton},
      {"a redo hides the steering", raked, "Beam_SteeringAngle1", "12", HistoryStep::RedoKey},
      {"a redo button brings back an array, a comment typed", addedAndTakenBack, "Beam_Comments", "note for 1",
       HistoryStep::RedoButton},
      {"an undo brings back a deleted array, a comment typed", deletedThenOtherSelected, "Beam_Comments", "note",
       HistoryStep::UndoButton},
  };
  ExpectTypingDroppedByEachStep(
      page_.get(), "SpeakerPlanViewToolBar", cases, [this] { page_->adapter->Clean(false); }, states);
}

// Typing left in a field when New is clicked on the tool bar (which takes no focus) is
// committed to its own array first, as its own step, exactly as when Tab commits it before
// the click; the new array does not take it.
TEST_F(SpeakerAnalysisTabTest, TypingLeftInAFieldIsCommittedToItsOwnArrayBeforeANewOne) {
  struct Outcome {
    std::map<std::string, PropertyMap> venue;
    QStringList entries;
    std::map<std::string, PropertyMap> undone;
  };
  for (const char* field : {"Beam_PosX", "Cluster_Delay", "Beam_YawPosition", "Beam_Comments"}) {
    SCOPED_TRACE(field);
    std::map<bool, Outcome> outcomes;
    std::map<std::string, PropertyMap> before;
    for (bool leftFirst : {true, false}) {
      if (QWidget* focused = Focused()) focused->clearFocus();
      page_->adapter->Clean(false);
      Stack()->clear();
      Select({AddArray()});
      before = VenueProperties();
      TypeInto(TypingBox(page_.get(), field), "7");
      // Left as a person leaves it: Tab, or a click into another field for the comments,
      // where Tab writes nothing and stays.
      if (leftFirst && qobject_cast<QLineEdit*>(Focused())) QTest::keyClick(Focused(), Qt::Key_Tab);
      if (leftFirst && !qobject_cast<QLineEdit*>(Focused())) TypeInto(Edit("Beam_PosY"), "");
      Settle();
      Click("Toolbar_AddEntity");
      Outcome& outcome = outcomes[leftFirst];
      outcome.venue = VenueProperties();
      for (int k = 0; k < Stack()->count(); ++k) outcome.entries << Stack()->text(k);
      // The chain steps back exactly: the new array goes, then the edit of the first.
      Click("Toolbar_Undo");
      Click("Toolbar_Undo");
      EXPECT_EQ(Stack()->index(), 0);
      EXPECT_EQ(VenueProperties().size(), 1u);
      outcome.undone = VenueProperties();
    }
    ASSERT_EQ(outcomes[true].venue.size(), 2u);
    EXPECT_EQ(outcomes[false].venue, outcomes[true].venue);
    EXPECT_EQ(outcomes[false].entries, outcomes[true].entries);
    EXPECT_EQ(outcomes[false].entries.size(), 2);
    EXPECT_EQ(outcomes[false].undone, outcomes[true].undone);
    const std::string first = before.begin()->first;
    EXPECT_NE(outcomes[false].venue.at(first), before.at(first)) << "the typing did not reach its array";
  }
}

// The SPL panel's fields show the project's map settings whatever is selected: an undo that
// selects another array leaves typing there alone, and it commits afterwards.
TEST_F(SpeakerAnalysisTabTest, TypingInTheSplPanelOutlivesAnUndoThatSelectsAnotherArray) {
  Settings()->setSplHighValue(105.0);
  spl_->FillUIPanel();
  Select({AddArray()});
  Click("Toolbar_AddEntity");
  ASSERT_EQ(Stack()->index(), 1);
  const ModelAdapter& adapter = *page_->adapter;
  const std::vector<unsigned long long> selected = adapter.selectionManager().getSetSelected();
  QWidget* upper = TypingBox(page_.get(), "Spl_Max_dB");
  ASSERT_TRUE(upper);
  TypeInto(upper, "95");
  ASSERT_EQ(ShownText(upper), "95");

  Click("Toolbar_Undo");
  ASSERT_EQ(Stack()->index(), 0);
  ASSERT_NE(adapter.selectionManager().getSetSelected(), selected);
  EXPECT_EQ(Focused(), upper);
  EXPECT_EQ(ShownText(upper), "95");

  QTest::keyClick(upper, Qt::Key_Tab);
  Settle();
  EXPECT_DOUBLE_EQ(Settings()->splHighValue(), 95.0);
}

// Typing left in a field when a command is clicked that takes no focus (here the tool bar's
// Delete) is committed to its own array first, as its own step: nothing typed is lost, and
// the history steps back exactly. No field reaches the history's refusal on the way.
TEST_F(SpeakerAnalysisTabTest, TypingLeftInAnyFieldIsItsOwnStepBeforeTheArrayIsDeleted) {
  struct Case {
    const char* field;  // a panel field, or "list name" for the array's name in the list
    const char* typed;
  };
  const Case cases[] = {{"Beam_PosX", "8"}, {"Cluster_Delay", "7"}, {"Beam_Comments", "note"}, {"list name", "Zed"}};
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    if (QWidget* focused = Focused()) focused->clearFocus();
    page_->adapter->Clean(false);
    Stack()->clear();
    auto array = AddArray();
    AddArray();
    Select({array});
    const auto before = VenueProperties();
    const bool inList = std::string(c.field) == "list name";
    QWidget* box = inList ? OpenNameEditor(list_, 0) : TypingBox(page_.get(), c.field);
    ASSERT_TRUE(box);
    if (inList) {
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, c.typed);
    } else {
      TypeInto(box, c.typed);
    }
    ASSERT_TRUE(ShownText(box).endsWith(c.typed));

    Click("Toolbar_DeleteEntity");
    ASSERT_EQ(Stack()->count(), 2) << "the typing was not its own step";
    EXPECT_TRUE(Stack()->text(1).startsWith("Delete")) << Stack()->text(1).toStdString();
    EXPECT_EQ(VenueProperties().size(), 1u);
    Click("Toolbar_Undo");
    const auto edited = VenueProperties();
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_FALSE(edited == before) << "the typing did not reach its array";
    if (inList) EXPECT_EQ(edited.count(c.typed), 1u);
    Click("Toolbar_Undo");
    EXPECT_EQ(Stack()->index(), 0);
    EXPECT_TRUE(VenueProperties() == before);
  }
  log.settle();
  EXPECT_EQ(log.count("refused"), 0) << log.lines().join("\n").toStdString();
}

// An edit the history refuses (here: asked for in the middle of an undo) never became the
// array's: the panel shows the array's value again and the typing in its field is gone.
TEST_F(SpeakerAnalysisTabTest, ARefusedEditShowsTheArraysValueAgain) {
  auto array = AddArray();
  Select({array});
  const double delay = array->delay();
  QWidget* field = TypingBox(page_.get(), "Cluster_Delay");
  TypeInto(field, "8");
  {
    const CommandProcessor::ReplayScope undo(false);
    page_->adapter->SetValue(array, PropertyFieldId::Cluster_Delay, 8.0, true);
  }
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_DOUBLE_EQ(array->delay(), delay);
  EXPECT_DOUBLE_EQ(ShownText(field).toDouble(), delay);
  QTest::keyClick(field, Qt::Key_Tab);
  Settle();
  EXPECT_EQ(Stack()->count(), 0) << "the typing was still there";
}

TEST_F(SpeakerAnalysisTabTest, HideButtonAlternatesTheSplPanel) {
  QWidget* panel = Frame("splMapContainerFrame");
  EXPECT_EQ(hide_->text(), ">>");
  EXPECT_TRUE(panel->isVisible());
  for (int round = 0; round < 2; ++round) {
    QTest::mouseClick(hide_, Qt::LeftButton);
    EXPECT_EQ(hide_->text(), "<<");
    EXPECT_EQ(hide_->toolTip(), "Expand");
    EXPECT_FALSE(panel->isVisible());
    QTest::mouseClick(hide_, Qt::LeftButton);
    EXPECT_EQ(hide_->text(), ">>");
    EXPECT_EQ(hide_->toolTip(), "Collapse");
    EXPECT_TRUE(panel->isVisible());
  }
}

TEST_F(SpeakerAnalysisTabTest, ShowMapSwitchGovernsTheSplColumn) {
  QWidget* column = Frame("splMapControlsFrame");
  ASSERT_TRUE(column->isVisible());
  // A preview or focus event changes nothing on the page.
  page_->onBoundPropertyChanged(PropertyFocusGained, "Spl_ShowSplMap", false);
  EXPECT_TRUE(column->isVisible());
  page_->onBoundPropertyChanged(PropertyValueChanged, "Spl_ShowSplMap", false);
  EXPECT_FALSE(column->isVisible());
  EXPECT_FALSE(page_->isSplMapControlsVisible());
  page_->onBoundPropertyChanged(PropertyValueChanged, "Spl_ShowSplMap", true);
  EXPECT_TRUE(column->isVisible());
}

// A project whose maps are off: after the page is cleared and the venue loaded, the
// column is hidden with the switch, and it comes back with a project whose maps are on.
TEST_F(SpeakerAnalysisTabTest, SplColumnFollowsTheProjectAfterALoad) {
  QWidget* column = Frame("splMapControlsFrame");
  auto* showMap = page_->findChild<QAbstractButton*>("Spl_ShowSplMap");
  ASSERT_TRUE(showMap);
  for (bool visible : {false, true, false}) {
    Settings()->setSplVisible(visible);
    page_->clear();
    page_->adapter->LoadVenue();
    EXPECT_EQ(column->isVisible(), visible);
    EXPECT_EQ(page_->isSplMapControlsVisible(), visible);
    EXPECT_EQ(showMap->property("squish_bound_value").toBool(), visible);
    EXPECT_EQ(hide_->text(), ">>");
  }
}

TEST_F(SpeakerAnalysisTabTest, ClearLinksViewsTurnsThrowLinesOnAndEmptiesThePanel) {
  auto array = AddArray();
  Select({array});
  QWidget* planBar = PlacedToolBar(page_.get(), "SpeakerPlanViewToolBar");
  QWidget* sideBar = PlacedToolBar(page_.get(), "SpeakerSideViewToolBar");
  auto* planLink = planBar->findChild<QAbstractButton*>("Toolbar_LinkViews");
  auto* sideLink = sideBar->findChild<QAbstractButton*>("Toolbar_LinkViews");
  ASSERT_TRUE(planLink && sideLink);
  EXPECT_TRUE(planLink->isChecked());
  QTest::mouseClick(planLink, Qt::LeftButton);
  EXPECT_FALSE(planLink->isChecked());
  EXPECT_FALSE(sideLink->isChecked());
  EXPECT_FALSE(page_->adapter->zoomPaired());

  page_->clear();
  EXPECT_TRUE(planLink->isChecked());
  EXPECT_TRUE(sideLink->isChecked());
  EXPECT_EQ(list_->rowCount(), 0);
  QWidget* panel = page_->findChild<QStackedWidget*>("stackedWidgetSpeakerProperties")->currentWidget();
  const QList<QLineEdit*> edits = panel->findChildren<QLineEdit*>();
  ASSERT_FALSE(edits.isEmpty());
  for (QLineEdit* edit : edits) {
    EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
    EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  }
}

TEST_F(SpeakerAnalysisTabTest, LayoutNamesHeightsAndToolBarPosition) {
  EXPECT_EQ(page_->objectName(), "tabButtonSpeaker");
  EXPECT_TRUE(page_->findChild<view::VenueView3D*>("openGLPlanSpkr"));
  EXPECT_TRUE(page_->findChild<view::VenueView3D*>("openGLSideSpkr"));
  const int height = QSysInfo::productType().toLower() == "windows" ? 725 : 825;
  EXPECT_EQ(Frame("stackedWidgetSpeakerProperties")->maximumHeight(), height);
  EXPECT_EQ(Frame("widgetSpeakerPropertiesContainer")->minimumHeight(), height);
  QWidget* bar = Frame("SplColorMapWidget");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->width(), 120);
  EXPECT_EQ(maxGain_->toolTip(), "Set selected arrays to maximum allowed gain level");

  EXPECT_FALSE(Frame("rightToolbarContainerFrame")->isVisible());
  EXPECT_FALSE(page_->isRightToolbarVisible());
  page_->onToolbarPositionChanged(UiTypes::Right);
  EXPECT_TRUE(Frame("rightToolbarContainerFrame")->isVisible());
  EXPECT_TRUE(page_->isRightToolbarVisible());
  page_->onToolbarPositionChanged(UiTypes::Top);
  EXPECT_FALSE(page_->isRightToolbarVisible());
}

// A user scrolling the array panel must not change the beam shape under the pointer: the
// wheel scrolls the panel unless the box has the keyboard focus.
TEST_F(SpeakerAnalysisTabTest, WheelOverAnUnfocusedComboBoxScrollsThePanel) {
  Select({AddArray()});
  auto* shape = page_->findChild<QComboBox*>("Beam_Manual1");
  QScrollBar* bar = page_->findChild<QScrollArea*>("scrollAreaSpeakerProperties")->verticalScrollBar();
  ASSERT_TRUE(shape && shape->isEnabled() && shape->isVisible());
  ASSERT_GT(bar->maximum(), 0) << "the panel must be taller than its pane";
  ASSERT_EQ(bar->value(), 0);
  const QString before = shape->currentText();
  TurnWheel(shape, shape->rect().center(), -120);
  EXPECT_EQ(shape->currentText().toStdString(), before.toStdString());
  EXPECT_FALSE(shape->hasFocus());
  EXPECT_GT(bar->value(), 0);

  // With the keyboard focus the box takes the wheel, and the panel stays where it is.
  QApplication::setActiveWindow(page_.get());
  shape->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(shape->hasFocus());
  const int scrolled = bar->value();
  TurnWheel(shape, shape->rect().center(), -120);
  EXPECT_EQ(shape->currentText().toStdString(), "Flat Floor");
  EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(SpeakerAnalysisTabTest, ThemeColoursTheSplColumn) {
  QWidget* container = Frame("splColorContainerFrame");
  auto bottom = [container] {
    const QImage image = container->grab().toImage();
    return PixelAt(image, QPoint(image.width() / 2, image.height() - 3));
  };
  page_->onAppThemeChanged(UiTypes::Day);
  EXPECT_EQ(bottom(), QColor("#F8F8F8"));
  page_->onAppThemeChanged(UiTypes::Night);
  EXPECT_EQ(bottom(), QColor("#141414"));
}

// The page goes with a selected array and a panel field holding the focus: nothing may
// call into the list or adapter after they are gone.
TEST_F(SpeakerAnalysisTabTest, PagesAreMadeAndDestroyedRepeatedly) {
  page_->adapter->setSplAdapter(nullptr);
  page_.reset();
  spl_.reset();
  for (int round = 0; round < 10; ++round) {
    auto page = std::make_unique<SpeakerAnalysisTab>(nullptr);
    auto spl = MakeSplAdapter(*page);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get(), kSettleMs));
    page->adapter->AddDefaultEntity(false);
    auto node = Root()->children().back();
    page->adapter->ChangeEntitySelection(true, {*page->adapter->EntitiesForId(node->GetId()).begin()}, true, false);
    QWidget* panel = page->findChild<QStackedWidget*>("stackedWidgetSpeakerProperties")->currentWidget();
    if (auto* edit = panel->findChild<QLineEdit*>()) {
      // Qt's own active window: other test programs may hold the display's focus.
      QApplication::setActiveWindow(page.get());
      edit->setFocus();
      EXPECT_EQ(QApplication::focusWidget(), edit);
    }
    if (round % 2) QTest::qWait(0);  // every other page also gets its deferred steps
    page->adapter->setSplAdapter(nullptr);
    page.reset();
    spl.reset();
    ClearVenue();
  }
}

}  // namespace
}  // namespace vornsys::testing

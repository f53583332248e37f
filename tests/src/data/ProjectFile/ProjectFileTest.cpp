/*
 * Drives the process-wide ProjectDefinition through Save and Load against files in a per-test
 * temporary folder. It checks the written text, what loads back, the modified flag and its signal,
 * failure handling, clamping of settings, and the recent-file list. Before each test the fixture
 * resets the singleton: it clears it, removes every child of the venue root, empties the shared
 * undo stack, and clears again, so no scene or history leaks between tests. Helpers build a
 * two-node scene, flatten the scene into property maps for comparison, read and write UTF-8 text,
 * and strip log prefixes. Many tests make damaged or unusual input by editing a saved file's text
 * before loading it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QUndoStack>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "src/Utility/CommandProcessor.h"
#include "src/Utility/GenericFunctorCommand.h"
#include "src/Utility/HierarchicalFile.h"
#include "src/data/Node.h"
#include "src/data/PhysicalNode.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/Venue.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys {
namespace {

// The project definition is process-wide: every test starts from a new, empty project
// with no undo history and no recent files.
class ProjectFileTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, and the stored recent-file list is removed before the reset, so
  // recent-file checks only see paths this test saved.
  void SetUp() override {
    folder_ = QString::fromStdString(testing::MakeTemporaryFolder("project"));
    QSettings("Vorn", "Kestova").remove("RecentFileList");
    ResetProject();
  }

  // The second clear runs after the children are removed and the undo stack is emptied, leaving
  // the project unmodified whatever those steps changed. The final flush drops anything the reset
  // logged, so the next Logged() call starts empty.
  void ResetProject() {
    Project()->clear(false);
    auto root = Project()->venue()->rootNode();
    while (!root->children().empty()) root->RemoveChildAt(0);
    CommandProcessor::Instance()->GetUndoStack()->clear();
    Project()->clear(false);
    log_.Flush();
  }

  static ProjectDefinition* Project() { return ProjectDefinition::instance(); }
  QString Path(const QString& name) const { return folder_ + "/" + name; }

  // The open result is not checked. A missing file reads as an empty string, so the caller's
  // comparison fails rather than this helper.
  static QString ReadText(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }

  // An ASSERT inside a void helper returns only from the helper, so the calling test carries on
  // after a failed open.
  static void WriteText(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
  }

  // A stage: a physical node holding a plain child, below the venue root.
  static void BuildScene() {
    // The translation mixes a fraction and a negative, and the child's name holds a non-ASCII
    // character, so a round trip exercises number formatting and UTF-8 text.
    auto stage = Node::Create<PhysicalNode>();
    stage->setName("Stage");
    stage->setTransform(math::Mat4::Translation(math::Vec3(2.5, -1, 0.125)));
    auto label = Node::Create<Node>();
    label->setName("Caf\u00e9 label");
    // Each call adds another stage under the root, so repeated calls grow the saved file; the
    // size-limit test calls this 200 times.
    Project()->venue()->rootNode()->AddChild(stage);
    stage->AddChild(label);
  }

  // Walks the venue depth-first in pre-order, excluding the root. A node is taken from the front
  // and its children are inserted at the front in their own order, so BuildScene yields Stage,
  // then its label. Each map also records the node's type under "#type", so two scenes compare
  // equal only if order, types and properties all match.
  static std::vector<PropertyMap> SceneMaps() {
    std::vector<PropertyMap> maps;
    auto root = Project()->venue()->rootNode();
    std::vector<Node::Ptr> pending(root->children().begin(), root->children().end());
    while (!pending.empty()) {
      Node::Ptr node = pending.front();
      pending.erase(pending.begin());
      PropertyMap map;
      node->ToPropertyMap(map);
      map["#type"] = node->TypeName();
      maps.push_back(map);
      pending.insert(pending.begin(), node->children().begin(), node->children().end());
    }
    return maps;
  }

  // A complete saved project whose settings element can be edited by text replacement.
  QString SavedProjectText() {
    BuildScene();
    // EXPECT is used rather than ASSERT because this helper returns a value; a failed save is
    // still recorded, and the caller gets whatever text the file holds.
    EXPECT_TRUE(Project()->Save(Path("base.kv")));
    return ReadText(Path("base.kv"));
  }

  std::vector<std::string> Logged() {
    std::vector<std::string> texts;
    // Keeps the text after the first "): " in each flushed line. Because flushing empties the
    // collector, tests call this once with no use of the result just to discard earlier lines.
    for (const auto& line : log_.Flush()) texts.push_back(line.substr(line.find("): ") + 3));
    return texts;
  }

  // A failed load must leave no file name, no modified flag, no nodes, the path absent from the
  // stored recent-file list, and the default temperature of 22 even though callers set 30 first.
  void ExpectFailedLoadLeavesANewProject(const QString& path) {
    EXPECT_TRUE(Project()->fileName().isEmpty());
    EXPECT_FALSE(Project()->fileModified());
    EXPECT_TRUE(Project()->venue()->rootNode()->children().empty());
    EXPECT_FALSE(QSettings("Vorn", "Kestova").value("RecentFileList").toStringList().contains(path));
    EXPECT_EQ(Project()->projectSettings()->temperature(), 22.0);
  }

  QString folder_;
  testing::LogCollector log_;
};

// The exact text of an untouched project: four-space indentation, empty text settings as empty
// elements, and every other setting written with its default.
TEST_F(ProjectFileTest, NewProjectIsWrittenWithItsDefaultSettings) {
  ASSERT_TRUE(Project()->Save(Path("new.kv")));
  const QString expected =
      "<Project Version=\"1\">\n"
      "    <Venue>\n"
      "        <Node>\n"
      "            <Name>Venue root</Name>\n"
      "        </Node>\n"
      "    </Venue>\n"
      "    <Settings>\n"
      "        <SettingsDesigner></SettingsDesigner>\n"
      "        <SettingsVersion></SettingsVersion>\n"
      "        <SettingsVenue></SettingsVenue>\n"
      "        <SettingsNotes></SettingsNotes>\n"
      "        <AirAbsorption>false</AirAbsorption>\n"
      "        <Temperature>22</Temperature>\n"
      "        <Humidity>50</Humidity>\n"
      "        <ViewZoom0>60</ViewZoom0>\n"
      "        <ViewCameraTranslation0>(0,0,0)</ViewCameraTranslation0>\n"
      "        <ViewZoom1>60</ViewZoom1>\n"
      "        <ViewCameraTranslation1>(0,0,0)</ViewCameraTranslation1>\n"
      "        <ViewZoom2>60</ViewZoom2>\n"
      "        <ViewCameraTranslation2>(0,0,0)</ViewCameraTranslation2>\n"
      "        <ViewZoom3>60</ViewZoom3>\n"
      "        <ViewCameraTranslation3>(0,0,0)</ViewCameraTranslation3>\n"
      "        <ZoomPaired0>true</ZoomPaired0>\n"
      "        <ZoomPaired1>true</ZoomPaired1>\n"
      "        <SplVisibility>true</SplVisibility>\n"
      "        <SplOctaveMode>-2</SplOctaveMode>\n"
      "        <SplFreqCtr>1000</SplFreqCtr>\n"
      "        <SplLowValue>80</SplLowValue>\n"
      "        <SplHighValue>112</SplHighValue>\n"
      "        <SplAutoAdjustRange>true</SplAutoAdjustRange>\n"
      "        <SplRelative>true</SplRelative>\n"
      "        <SplResolution>1</SplResolution>\n"
      "        <ThrowLines>true</ThrowLines>\n"
      "        <DefaultEarHeight>1</DefaultEarHeight>\n"
      "    </Settings>\n"
      "</Project>\n";
  EXPECT_EQ(ReadText(Path("new.kv")).toStdString(), expected.toStdString());
  // Saving under a path also makes that path the project's file name.
  EXPECT_EQ(Project()->fileName(), Path("new.kv"));
}

// 18.25 has four significant digits and is written unchanged. 18.123456 has eight, and rounded to
// six it becomes 18.1235. Saving the same project twice under different names must give
// byte-identical files.
TEST_F(ProjectFileTest, NumbersUseSixSignificantDigitsAndSavesRepeatExactly) {
  BuildScene();
  Project()->projectSettings()->setTemperature(18.25);
  ASSERT_TRUE(Project()->Save(Path("a.kv")));
  EXPECT_TRUE(ReadText(Path("a.kv")).contains("<Temperature>18.25</Temperature>"));
  ASSERT_TRUE(Project()->Save(Path("b.kv")));
  EXPECT_EQ(ReadText(Path("a.kv")), ReadText(Path("b.kv")));
  Project()->projectSettings()->setTemperature(18.123456);
  ASSERT_TRUE(Project()->Save(Path("a.kv")));
  EXPECT_TRUE(ReadText(Path("a.kv")).contains("<Temperature>18.1235</Temperature>"));
}

TEST_F(ProjectFileTest, SceneAndSettingsRoundTrip) {
  BuildScene();
  // The same pointer s is read after ResetProject and Load, so the test also requires that the
  // project keeps one settings object across both.
  ProjectSettings* s = Project()->projectSettings();
  s->setDesigner("Ana");
  s->setNotes("line one\nline two");
  s->setHumidity(45.5);  // a fraction must load back
  s->setAirAbsorptionEnabled(true);
  s->setViewCameraTranslation(ProjectSettings::View2, math::Vec3(1.5, -2, 3));
  s->setZoomIsPaired(ProjectSettings::Tab1, false);
  s->setSplOctaveMode(SplTypes::ThirdOctave);
  s->setSplResolution(0.5);
  // The scene is captured before saving; ResetProject below empties it, so the comparison cannot
  // pass on the old nodes.
  const auto before = SceneMaps();
  ASSERT_TRUE(Project()->Save(Path("round.kv")));

  ResetProject();
  ASSERT_TRUE(Project()->Load(Path("round.kv")));
  EXPECT_EQ(SceneMaps(), before);
  EXPECT_EQ(s->designer(), "Ana");
  EXPECT_EQ(s->notes(), "line one\nline two");
  EXPECT_EQ(s->humidity(), 45.5);
  EXPECT_TRUE(s->airAbsorptionEnabled());
  EXPECT_EQ(s->viewCameraTranslation(ProjectSettings::View2), math::Vec3(1.5, -2, 3));
  EXPECT_FALSE(s->zoomIsPaired(ProjectSettings::Tab1));
  EXPECT_EQ(s->splOctaveMode(), SplTypes::ThirdOctave);
  EXPECT_EQ(s->splResolution(), 0.5);
  EXPECT_FALSE(Project()->fileModified());
  EXPECT_EQ(Project()->fileName(), Path("round.kv"));
  // A successful load puts its path at the front of the recent-file list.
  EXPECT_EQ(ProjectDefinition::recentFileList().front(), Path("round.kv"));
}

TEST_F(ProjectFileTest, OptionalSettingsTakeTheirDefaults) {
  QString text = SavedProjectText();
  for (const char* element : {"ZoomPaired0", "ThrowLines", "SplVisibility", "DefaultEarHeight"}) {
    // The pattern removes each element together with its text, so these four settings are absent
    // from the file altogether.
    text.remove(QRegularExpression(QString("<%1>[^<]*</%1>").arg(element)));
  }
  // Upper-case TRUE must read as true, octave mode 6 must map to VocalBands, and a resolution of
  // 0.75 must give way to the default resolution.
  text.replace("<AirAbsorption>false</AirAbsorption>", "<AirAbsorption>TRUE</AirAbsorption>");
  text.replace("<SplOctaveMode>-2</SplOctaveMode>", "<SplOctaveMode>6</SplOctaveMode>");
  text.replace("<SplResolution>1</SplResolution>", "<SplResolution>0.75</SplResolution>");
  text.replace("<ZoomPaired1>true</ZoomPaired1>", "<ZoomPaired1>false</ZoomPaired1>");
  WriteText(Path("optional.kv"), text);
  ResetProject();
  // Throw lines are switched off before loading, so seeing them on afterwards shows that a missing
  // element restores the default rather than keeping the current value.
  Project()->projectSettings()->setThrowLinesVisible(false);
  ASSERT_TRUE(Project()->Load(Path("optional.kv")));
  ProjectSettings* s = Project()->projectSettings();
  EXPECT_TRUE(s->zoomIsPaired(ProjectSettings::Tab0));
  EXPECT_FALSE(s->zoomIsPaired(ProjectSettings::Tab1));
  EXPECT_TRUE(s->throwLinesVisible());
  EXPECT_TRUE(s->splVisible());
  EXPECT_EQ(s->earHeight(), 1.0);
  EXPECT_TRUE(s->airAbsorptionEnabled());
  EXPECT_EQ(s->splOctaveMode(), SplTypes::VocalBands);
  EXPECT_EQ(s->splResolution(), SplTypes::defaultResolution());

  text.replace("<SplOctaveMode>6</SplOctaveMode>", "<SplOctaveMode>3</SplOctaveMode>");
  // The earlier removal makes this the only DefaultEarHeight element. Its non-numeric text still
  // loads, giving 0.
  text.replace("</Settings>", "<DefaultEarHeight>tall</DefaultEarHeight></Settings>");
  WriteText(Path("optional.kv"), text);
  ASSERT_TRUE(Project()->Load(Path("optional.kv")));
  EXPECT_EQ(s->splOctaveMode(), SplTypes::ThirdOctave);
  EXPECT_EQ(s->earHeight(), 0.0);  // the failed conversion's value, without failing the load
}

TEST_F(ProjectFileTest, EveryFailureLeavesANewEmptyProject) {
  const QString base = SavedProjectText();
  struct Case {
    const char* name;
    QString text;
    std::string logged;
  };
  QString unknownType = base;
  // The capture keeps the label's name and surrounding whitespace, so only the element type
  // changes, to one the venue loader does not know.
  unknownType.replace(QRegularExpression("<Node>(\\s*<Name>Caf[^<]*</Name>\\s*)</Node>"), "<Mystery>\\1</Mystery>");
  QString missingTemperature = base;
  missingTemperature.remove("<Temperature>22</Temperature>");
  QString fractionalZoom = base;
  fractionalZoom.replace("<ViewZoom3>60</ViewZoom3>", "<ViewZoom3>nan</ViewZoom3>");
  QString wrongRoot = base;
  wrongRoot.replace("<Project Version=\"1\">", "<Config>").replace("</Project>", "</Config>");
  QString noVenue = base;
  noVenue.replace("<Venue>", "<Place>").replace("</Venue>", "</Place>");
  const Case cases[] = {
      {"unknown.kv", unknownType, "Load of venue failed"},
      {"temperature.kv", missingTemperature, "Load of settings failed"},
      {"nonfinite.kv", fractionalZoom, "Load of settings failed"},
      {"root.kv", wrongRoot, "Unable to find Project element in settings"},
      {"novenue.kv", noVenue, "Load of venue failed"},
      {"broken.kv", "<Project><Venue>", "Unable to read project file"},
  };
  // Before each load the stored recent list is set to hold the path and the temperature is set to
  // 30, so the checks afterwards show both were reset. The Logged() call discards earlier lines,
  // so back() is this load's last message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(Path(c.name), c.text);
    QSettings("Vorn", "Kestova").setValue("RecentFileList", QStringList{Path(c.name)});
    Project()->projectSettings()->setTemperature(30);
    Logged();
    EXPECT_FALSE(Project()->Load(Path(c.name)));
    EXPECT_EQ(Logged().back(), c.logged);
    ExpectFailedLoadLeavesANewProject(Path(c.name));
  }
  // A file that does not exist fails the same way; its log text is not checked.
  EXPECT_FALSE(Project()->Load(Path("missing.kv")));
  ExpectFailedLoadLeavesANewProject(Path("missing.kv"));
}

// Loading the file of an empty project replaces a scene built after it was saved: the root ends
// with no children and keeps its stored name.
TEST_F(ProjectFileTest, StoredRootWithoutChildrenLoadsAnEmptyVenue) {
  ASSERT_TRUE(Project()->Save(Path("empty.kv")));
  BuildScene();
  ASSERT_TRUE(Project()->Load(Path("empty.kv")));
  EXPECT_TRUE(Project()->venue()->rootNode()->children().empty());
  EXPECT_EQ(Project()->venue()->rootNode()->name(), "Venue root");
}

TEST_F(ProjectFileTest, ModifiedFlagFollowsSettingsUndoAndSaves) {
  QSignalSpy modifiedSpy(Project(), &ProjectDefinition::fileModifiedChanged);
  Project()->projectSettings()->setDesigner("A");
  Project()->projectSettings()->setDesigner("B");
  EXPECT_TRUE(Project()->fileModified());
  // Two edits emit fileModifiedChanged once, because only the first changes the flag.
  EXPECT_EQ(modifiedSpy.count(), 1);

  ASSERT_TRUE(Project()->Save(Path("m.kv")));
  EXPECT_FALSE(Project()->fileModified());

  int value = 0;
  // A command executed through the CommandProcessor marks the project modified, and undoing it
  // back to the saved point clears the flag.
  CommandProcessor::Instance()->Execute(GenericFunctorCommand(
      "Set", [&value] { value = 1; }, [&value] { value = 0; }));
  EXPECT_TRUE(Project()->fileModified());
  CommandProcessor::Instance()->GetUndoStack()->undo();
  EXPECT_FALSE(Project()->fileModified());

  modifiedSpy.clear();
  // markDirty turns the flag on without emitting fileModifiedChanged, as the spy count of 0
  // requires.
  Project()->markDirty();
  EXPECT_TRUE(Project()->fileModified());
  EXPECT_EQ(modifiedSpy.count(), 0);

  // clear(true) leaves a null file name but a modified project; clear(false) leaves it unmodified.
  Project()->clear(true);
  EXPECT_TRUE(Project()->fileName().isNull());
  EXPECT_TRUE(Project()->fileModified());
  Project()->clear(false);
  EXPECT_FALSE(Project()->fileModified());

  // Settings read while loading do not mark the project modified.
  ASSERT_TRUE(Project()->Load(Path("m.kv")));
  EXPECT_FALSE(Project()->fileModified());
  EXPECT_EQ(Project()->projectSettings()->designer(), "B");
}

// A save that stops part way (at a file-size limit here, as on a full disk) reports the
// failure and leaves the project's file as it was, with nothing beside it; the project
// stays modified and keeps its file's name. A project that fits the file's write buffer
// (16 KB) fails only when the buffer is written out, a larger one already while written.
TEST_F(ProjectFileTest, ASaveFailingPartWayKeepsTheFileAndTheProjectModified) {
  const struct {
    const char* name;
    int stages;
    bool large;
  } cases[] = {{"small", 1, false}, {"large", 200, true}};
  QUndoStack* undo = CommandProcessor::Instance()->GetUndoStack();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProject();
    // A fresh folder per case lets the directory listing below see only this case's files.
    const QString folder = QString::fromStdString(testing::MakeTemporaryFolder("limited"));
    const QString path = folder + "/Hall.kv";
    for (int i = 0; i < c.stages; ++i) BuildScene();
    ASSERT_TRUE(Project()->Save(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    // The stage count must put the file on the intended side of 16 KB: one stage below, 200 above.
    EXPECT_EQ(before.size() > 16 * 1024, c.large) << before.size();

    // One change is on the undo stack and one outside it, through a setting; both must survive the
    // failed saves.
    int value = 0;
    CommandProcessor::Instance()->Execute(GenericFunctorCommand(
        "Set", [&value] { value = 1; }, [&value] { value = 0; }));
    Project()->projectSettings()->setDesigner("Changed");
    ASSERT_TRUE(Project()->fileModified());
    log_.Flush();
    bool sameFile = true;
    bool otherFile = true;
    {
      // The limit is half the saved size, so either save stops part way. It is lifted when the
      // block ends, which lets the final save write the whole file.
      testing::FileSizeLimit limit(before.size() / 2);
      ASSERT_TRUE(limit.set());
      // Save() with no path writes to the project's current file name.
      sameFile = Project()->Save();
      otherFile = Project()->Save(folder + "/Other.kv");
    }
    EXPECT_FALSE(sameFile);
    EXPECT_FALSE(otherFile);
    // EFBIG is the error a write past the process file-size limit reports, and its text ends each
    // logged message.
    const std::string tooLarge = std::string(" - ") + std::strerror(EFBIG);
    EXPECT_EQ(Logged(),
              (std::vector<std::string>{"Error writing to " + path.toStdString() + tooLarge,
                                        "Error writing to " + (folder + "/Other.kv").toStdString() + tooLarge}));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == before) << "the saved file changed";
    saved.close();
    // Hall.kv must be the only entry: neither Other.kv nor any partial or hidden file remains.
    EXPECT_EQ(QDir(folder)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .join('|')
                  .toStdString(),
              "Hall.kv");
    EXPECT_TRUE(Project()->fileModified());
    EXPECT_FALSE(undo->isClean());
    EXPECT_EQ(Project()->fileName().toStdString(), path.toStdString());

    // Once the file can be written, the same project is saved whole.
    ASSERT_TRUE(Project()->Save());
    EXPECT_FALSE(Project()->fileModified());
    ASSERT_TRUE(Project()->Load(path));
    EXPECT_EQ(Project()->projectSettings()->designer(), "Changed");
  }
}

// A change that is not on the undo stack (a project setting, a project marked modified by
// hand, a new project marked modified) stays a change when the undo stack returns to the
// saved state: undoing an edit made after it must not lose it.
TEST_F(ProjectFileTest, ChangesOutsideTheUndoStackOutliveUndoingBackToTheSavedState) {
  // Each change below happens outside the undo stack and must keep the project modified after an
  // edit is made and undone.
  const struct {
    const char* name;
    std::function<void()> change;
  } outside[] = {
      {"setting", [] { Project()->projectSettings()->setTemperature(30); }},
      {"marked dirty", [] { Project()->markDirty(); }},
      {"new project marked modified", [] { Project()->clear(true); }},
  };
  int value = 0;
  // Pushes a command and undoes it, returning the undo stack to the index it had when the project
  // was saved.
  const auto editAndUndo = [&value] {
    CommandProcessor::Instance()->Execute(GenericFunctorCommand(
        "Set", [&value] { value = 1; }, [&value] { value = 0; }));
    CommandProcessor::Instance()->GetUndoStack()->undo();
  };
  for (const auto& c : outside) {
    SCOPED_TRACE(c.name);
    ResetProject();
    ASSERT_TRUE(Project()->Save(Path("outside.kv")));
    c.change();
    ASSERT_TRUE(Project()->fileModified());
    editAndUndo();
    EXPECT_TRUE(Project()->fileModified());
    editAndUndo();
    EXPECT_TRUE(Project()->fileModified());

    // Saving forgets the outside change: undoing back to the saved state is clean again.
    ASSERT_TRUE(Project()->Save(Path("outside.kv")));
    EXPECT_FALSE(Project()->fileModified());
    editAndUndo();
    EXPECT_FALSE(Project()->fileModified());

    // So do a load and a cleared project.
    c.change();
    ASSERT_TRUE(Project()->Load(Path("outside.kv")));
    editAndUndo();
    EXPECT_FALSE(Project()->fileModified());
    // clear(false) discards the outside change, so a later edit and undo leaves the project clean.
    c.change();
    Project()->clear(false);
    EXPECT_FALSE(Project()->fileModified());
    editAndUndo();
    EXPECT_FALSE(Project()->fileModified());
  }
}

// The settings panels keep temperature, humidity and ear height within their ranges; a
// file holding a value outside them would show one value and calculate with another.
TEST_F(ProjectFileTest, OutOfRangeEnvironmentIsHeldAtThePanelsLimitsAndLogged) {
  // Expected limits: temperature -17.8 to 48.9, humidity 0 to 100, ear height 0 to 100.
  const QString base = SavedProjectText();
  const struct {
    const char* element;
    const char* stored;
    const char* text;
    double (ProjectSettings::*read)() const;
    double expected;
  } cases[] = {
      {"Temperature", "22", "500", &ProjectSettings::temperature, 48.9},
      {"Temperature", "22", "-40", &ProjectSettings::temperature, -17.8},
      {"Temperature", "22", "48.9", &ProjectSettings::temperature, 48.9},
      {"Humidity", "50", "-40", &ProjectSettings::humidity, 0.0},
      {"Humidity", "50", "100.5", &ProjectSettings::humidity, 100.0},
      {"Humidity", "50", "0", &ProjectSettings::humidity, 0.0},
      {"DefaultEarHeight", "1", "250", &ProjectSettings::earHeight, 100.0},
      {"DefaultEarHeight", "1", "-0.5", &ProjectSettings::earHeight, 0.0},
      {"DefaultEarHeight", "1", "100", &ProjectSettings::earHeight, 100.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.text);
    QString text = base;
    // The stored default must appear in the saved text; ASSERT_NE confirms the replacement
    // happened.
    text.replace(QString("<%1>%2</%1>").arg(c.element, c.stored), QString("<%1>%2</%1>").arg(c.element, c.text));
    ASSERT_NE(text, base);
    WriteText(Path("range.kv"), text);
    ResetProject();
    ASSERT_TRUE(Project()->Load(Path("range.kv")));
    EXPECT_DOUBLE_EQ((Project()->projectSettings()->*c.read)(), c.expected);
    // Clamping during a load does not mark the project modified.
    EXPECT_FALSE(Project()->fileModified());
    const auto logged = Logged();
    // A line is logged only when the value changed. For example, 500 becomes 48.9 and logs a line
    // naming Temperature and 500, while 48.9 and 0 load as written and log nothing.
    const bool changed = QString(c.text).toDouble() != c.expected;
    ASSERT_EQ(logged.size(), changed ? 1u : 0u);
    if (changed) {
      EXPECT_NE(logged.front().find(c.element), std::string::npos) << logged.front();
      EXPECT_NE(logged.front().find(c.text), std::string::npos) << logged.front();
    }
  }
}

TEST_F(ProjectFileTest, RecentFilesKeepTheFiveNewestThatExist) {
  QSignalSpy recentSpy(Project(), &ProjectDefinition::recentFilesChanged);
  // After six saves the five newest remain, newest first, and p1 is dropped.
  for (int i = 1; i <= 6; ++i) ASSERT_TRUE(Project()->Save(Path(QString("p%1.kv").arg(i))));
  EXPECT_EQ(ProjectDefinition::recentFileList(),
            (QStringList{Path("p6.kv"), Path("p5.kv"), Path("p4.kv"), Path("p3.kv"), Path("p2.kv")}));
  // Saving p4 again moves it to the front without a second copy, and the list stays at five.
  ASSERT_TRUE(Project()->Save(Path("p4.kv")));
  EXPECT_EQ(ProjectDefinition::recentFileList().front(), Path("p4.kv"));
  EXPECT_EQ(ProjectDefinition::recentFileList().size(), 5);
  ASSERT_TRUE(Project()->Save(Path("P4.kv")));  // another file on a case-sensitive system
  EXPECT_EQ(ProjectDefinition::recentFileList().count(Path("p4.kv")), 1);
  EXPECT_EQ(ProjectDefinition::recentFileList().front(), Path("P4.kv"));
  // Eight saves produced eight recentFilesChanged signals, one per save.
  EXPECT_EQ(recentSpy.count(), 8);

  // recentFileList() leaves out files that no longer exist, yet the stored settings still hold the
  // path, so the filtering happens when the list is read.
  QFile::remove(Path("p6.kv"));
  EXPECT_FALSE(ProjectDefinition::recentFileList().contains(Path("p6.kv")));
  EXPECT_TRUE(QSettings("Vorn", "Kestova").value("RecentFileList").toStringList().contains(Path("p6.kv")));
}

}  // namespace
}  // namespace vornsys

/*
 * Tests the process-wide settings object against its XML file in the isolated application-data
 * folder: the first run without a file, case-free reading with bad values skipped, the refusal of
 * files nested too deep, a write that fails part way, and a bounded mutation run of the reader.
 * The fixture reads and writes the file directly and collects log output through LogCollector, so
 * each test checks both the file and the lines logged. AppSettings::Instance() keeps its values
 * from one test to the next, so the tests depend on their order and several set the theme back to
 * Day before they end, giving the next test known values.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/LoggingSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TextMutator.h"

namespace vornsys {
namespace {

// The settings object is process-wide and reads its file on first use, so the tests of
// this program run in order: the first one sees the first run without a file.
class AppSettingsTest : public ::testing::Test {
 protected:
  // Gives an empty string when the file is missing or cannot be opened.
  static QString ReadFile() {
    QFile file(AppSettings::FilePath());
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
  }

  static void WriteFile(const QString& text) {
    // The folder is made first because on a first run it may not exist yet, and the open below
    // would fail.
    QDir().mkpath(QFileInfo(AppSettings::FilePath()).path());
    QFile file(AppSettings::FilePath());
    // Truncate drops any longer earlier content so the file holds exactly the given text; a failed
    // open records a failure and ends this helper through ASSERT_TRUE.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
  }

  // Texts of the lines logged since the last call, without their time stamps.
  std::vector<std::string> Logged() {
    std::vector<std::string> texts;
    // Flush empties the collector, so each call returns only lines logged since the previous call;
    // from each line the text after the first "): " is kept, the 3 skipping those three
    // characters.
    for (const auto& line : log_.Flush()) texts.push_back(line.substr(line.find("): ") + 3));
    return texts;
  }

  static QString Window(const char* name) {
    // Builds the block that one window placement takes in the file, with the values of a default
    // record (screen 0, empty config, -1, -1, maximised), indented four spaces and with the given
    // name as both opening and closing tag.
    return QString(
               "    <%1>\n"
               "        <ScreenNumber>0</ScreenNumber>\n"
               "        <ScreenConfig></ScreenConfig>\n"
               "        <ScreenXPosition>-1</ScreenXPosition>\n"
               "        <ScreenYPosition>-1</ScreenYPosition>\n"
               "        <ScreenIsMaximized>true</ScreenIsMaximized>\n"
               "    </%1>\n")
        .arg(name);
  }

  // Collects log output for the life of each test; Logged and the mutation test drain it through
  // Flush.
  testing::LogCollector log_;
};

TEST_F(AppSettingsTest, FirstRunUsesDefaultsAndWritesACompleteFileOnTheFirstChange) {
  // The isolated folder holds no settings file before this test, which must be the first to touch
  // the settings object.
  ASSERT_FALSE(QFile::exists(AppSettings::FilePath()));
  AppSettings* settings = AppSettings::Instance();
  const auto lines = Logged();
  // Creating the instance logs two lines; only the second, the failed read, is checked.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Unable to read settings file");
  EXPECT_FALSE(QFile::exists(AppSettings::FilePath()));  // reading never writes

  // The first real change writes the whole file, not only the theme: every default window
  // placement, then logging, UI and units.
  settings->GetUiSettings()->setTheme(UiTypes::Night);
  const QString logs = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() + "Logs";
  // The expected file has a root with Version 1, the three placements in this order, then Logging,
  // UI and Units, one element per line with four-space indents; only Theme differs from the
  // defaults.
  const QString expected = "<Settings Version=\"1\">\n" + Window("vornsys__AboutDialog") +
                           Window("vornsys__MainWindow") + Window("vornsys__SettingsPage") +
                           "    <Logging>\n"
                           "        <LoggingPath>" +
                           logs +
                           "</LoggingPath>\n"
                           "        <LogFilesToKeep>10</LogFilesToKeep>\n"
                           "        <LogLevel>error</LogLevel>\n"
                           "        <LogWindowEnabled>false</LogWindowEnabled>\n"
                           "    </Logging>\n"
                           "    <UI>\n"
                           "        <ToolbarPosition>Top</ToolbarPosition>\n"
                           "        <Theme>Night</Theme>\n"
                           "    </UI>\n"
                           "    <Units>\n"
                           "        <Measurement>Metric</Measurement>\n"
                           "        <Temperature>C</Temperature>\n"
                           "    </Units>\n"
                           "</Settings>\n";
  EXPECT_EQ(ReadFile().toStdString(), expected.toStdString());
}

TEST_F(AppSettingsTest, ValuesAreReadWithoutRegardToCaseAndBadOnesAreSkipped) {
  AppSettings* settings = AppSettings::Instance();
  // The previous test left Night; setting Day first means the skipped Dusk below must leave Day,
  // showing that a bad value keeps what was held.
  settings->GetUiSettings()->setTheme(UiTypes::Day);
  // Version 7, the missing ScreenConfig, "ten" and "Dusk" are the damage; TRUE, right, imperial
  // and f check that values read without regard to case.
  WriteFile(
      "<Settings Version=\"7\">"
      "<vornsys__MainWindow><ScreenNumber>2</ScreenNumber><ScreenXPosition>-40</ScreenXPosition>"
      "<ScreenYPosition>15</ScreenYPosition><ScreenIsMaximized>TRUE</ScreenIsMaximized>"
      "</vornsys__MainWindow>"
      "<Logging><LoggingPath>/tmp/x</LoggingPath><LogFilesToKeep>ten</LogFilesToKeep>"
      "<LogLevel>Warning</LogLevel><LogWindowEnabled>true</LogWindowEnabled></Logging>"
      "<UI><ToolbarPosition>right</ToolbarPosition><Theme>Dusk</Theme></UI>"
      "<Units><Measurement>imperial</Measurement><Temperature>f</Temperature></Units>"
      "</Settings>");
  // Drops the lines the setTheme write logged, so only the lines of Load are compared.
  Logged();
  const QString before = ReadFile();

  settings->Load();
  const auto lines = Logged();
  // Each missing or bad value gives one line, in file order, and loading goes on past it; the
  // unexpected version 7 logs nothing.
  EXPECT_EQ(lines, (std::vector<std::string>{"Unable to find ScreenConfig key in settings",
                                             "Unable to parse settings LogFilesToKeep value ten as integer",
                                             "Unable to parse settings Theme value Dusk as theme"}));
  EXPECT_EQ(ReadFile(), before);  // loading never writes the file

  const WindowSettings main = settings->GetWindowSettings("vornsys__MainWindow");
  EXPECT_EQ(main.screenNumber(), 2);
  EXPECT_EQ(main.x(), -40);
  EXPECT_EQ(main.y(), 15);
  EXPECT_TRUE(main.isMaximized());
  EXPECT_EQ(settings->GetLoggingSettings()->getLoggingLevel(), LogLevel::Warning);
  // The unreadable "ten" leaves the count held before, the default 10.
  EXPECT_EQ(settings->GetLoggingSettings()->getLogFilesToKeep(), 10);
  EXPECT_EQ(settings->GetLoggingSettings()->getLogFilePath().toStdString(), "/tmp/x");
  EXPECT_TRUE(settings->GetLoggingSettings()->getLoggingWindowEnabled());
  EXPECT_EQ(settings->GetUiSettings()->getTheme(), UiTypes::Day);
  EXPECT_EQ(settings->GetUiSettings()->getToolbarPosition(), UiTypes::Right);
  EXPECT_EQ(settings->GetUnitSettings()->getMeasurementUnits(), UnitSettings::Imperial);
  EXPECT_EQ(settings->GetUnitSettings()->getTemperatureUnits(), UnitSettings::Fahrenheit);
}

TEST_F(AppSettingsTest, UnknownLevelNameTurnsLoggingOffAndWrongRootIsIgnored) {
  // A root without Version is read without complaint; "trace" is no known level and, unlike a bad
  // theme, turns logging Off instead of being skipped.
  WriteFile("<Settings><Logging><LogLevel>trace</LogLevel></Logging></Settings>");
  AppSettings::Instance()->Load();
  EXPECT_EQ(AppSettings::Instance()->GetLoggingSettings()->getLoggingLevel(), LogLevel::Off);
  // The level goes back to Error so that the error line of the next load is collected.
  AppSettings::Instance()->GetLoggingSettings()->setLoggingLevel(LogLevel::Error);
  Logged();

  // With a root other than Settings the whole file is ignored, so the Night inside it is not taken
  // up.
  WriteFile("<Config><UI><Theme>Night</Theme></UI></Config>");
  AppSettings::Instance()->Load();
  EXPECT_EQ(Logged(), (std::vector<std::string>{"Unable to find Settings element in settings"}));
  EXPECT_EQ(AppSettings::Instance()->GetUiSettings()->getTheme(), UiTypes::Day);
}

TEST_F(AppSettingsTest, OnlyRealChangesAndPlacementsWriteTheFile) {
  AppSettings* settings = AppSettings::Instance();
  // With the file removed, any write shows as the file coming back.
  QFile::remove(AppSettings::FilePath());
  // Setting the theme it already has is no change and writes nothing.
  settings->GetUiSettings()->setTheme(settings->GetUiSettings()->getTheme());
  // A changed LogFilesToKeep is held in memory but writes no file; the next write carries it, as
  // checked below.
  settings->GetLoggingSettings()->setLogFilesToKeep(3);
  // Removing a placement writes nothing either, yet the placement is gone from the next file
  // written.
  settings->RemoveWindowSettings("vornsys__AboutDialog");
  EXPECT_FALSE(QFile::exists(AppSettings::FilePath()));

  WindowSettings other;
  other.setObjectName("vornsys__OtherDialog");
  other.setX(12);
  // Storing a placement writes the file at once, with every value held in memory at that moment.
  settings->SetWindowSettings(other);
  const QString written = ReadFile();
  EXPECT_TRUE(written.contains("<vornsys__OtherDialog>"));
  EXPECT_FALSE(written.contains("<vornsys__AboutDialog>"));
  EXPECT_TRUE(written.contains("<LogFilesToKeep>3</LogFilesToKeep>"));

  // A placement under another name is written but not read back.
  settings->Load();
  EXPECT_EQ(settings->GetWindowSettings("vornsys__OtherDialog").x(), 12);  // still in memory
  // A name with no placement gives a default record: -1, -1, screen 0, maximised, and an empty
  // object name rather than the name asked for.
  const WindowSettings never = settings->GetWindowSettings("nobody");
  EXPECT_EQ(never.x(), -1);
  EXPECT_EQ(never.y(), -1);
  EXPECT_EQ(never.screenNumber(), 0);
  EXPECT_TRUE(never.isMaximized());
  EXPECT_TRUE(never.objectName().isEmpty());
}

// A file nested deeper than any settings file is refused before it is read (building
// its document would hold the start for seconds); one level less is read as usual.
TEST_F(AppSettingsTest, AFileNestedDeeperThanSixtyFourLevelsIsRefused) {
  // Day is set first so that a refused load, which keeps Day, can be told from a read one, which
  // sets Night.
  AppSettings* settings = AppSettings::Instance();
  settings->GetUiSettings()->setTheme(UiTypes::Day);
  // The chain hangs below Settings and Units: `levels` elements in all.
  const auto nested = [](int levels) {
    QString chain;
    // The loops start at 2 because Settings and Units count as two of the levels: nested(65) adds
    // 63 Extra elements for 65 levels in all, nested(64) adds 62.
    for (int i = 2; i < levels; ++i) chain += "<Extra>";
    for (int i = 2; i < levels; ++i) chain += "</Extra>";
    return "<Settings Version=\"1\"><UI><Theme>Night</Theme></UI><Units>" + chain + "</Units></Settings>";
  };
  // 65 levels is one past the limit of 64.
  WriteFile(nested(65));
  Logged();
  settings->Load();
  // The refusal is one line naming the file, and nothing from the file is taken, so Theme stays
  // Day.
  EXPECT_EQ(Logged(), (std::vector<std::string>{"Settings file " + AppSettings::FilePath().toStdString() +
                                                " nests elements deeper than 64 levels; refused"}));
  EXPECT_EQ(settings->GetUiSettings()->getTheme(), UiTypes::Day);

  // Exactly 64 levels, root included, is still read.
  WriteFile(nested(64));
  settings->Load();
  // Other lines may be logged about the Extra elements; only a refusal line would hold "deeper".
  for (const std::string& line : Logged()) EXPECT_EQ(line.find("deeper"), std::string::npos) << line;
  EXPECT_EQ(settings->GetUiSettings()->getTheme(), UiTypes::Night);
  // Day again, so the next test starts from it.
  settings->GetUiSettings()->setTheme(UiTypes::Day);
}

// Damage in front that the document builder reads past (a stricter XML reader stops
// there) does not hide a nesting too deep behind it; the damage alone is read past.
TEST_F(AppSettingsTest, EarlyDamageDoesNotHideANestingTooDeep) {
  AppSettings* settings = AppSettings::Instance();
  const std::pair<const char*, QString> damages[] = {
      {"a reference to a control character", "<Logging><Note>&#1;</Note></Logging>"},
      {"an undeclared entity", "<Logging><Note>&n;</Note></Logging>"},
      {"a control character as it is", "<Logging><Note>\x01</Note></Logging>"},
      {"a name of three parts", "<a:b:c/>"},
  };
  // Builds the same chain as above, with the damage placed before UI so the reader meets it first.
  const auto file = [](const QString& damage, int levels) {
    QString chain;
    for (int i = 2; i < levels; ++i) chain += "<Extra>";
    for (int i = 2; i < levels; ++i) chain += "</Extra>";
    return "<Settings Version=\"1\">" + damage + "<UI><Theme>Night</Theme></UI><Units>" + chain +
           "</Units></Settings>";
  };
  for (const auto& [what, damage] : damages) {
    // Names the damage in any failure message from this pass of the loop.
    SCOPED_TRACE(what);
    settings->GetUiSettings()->setTheme(UiTypes::Day);
    // 200 levels is far past 64, so the file must be refused despite the damage in front.
    WriteFile(file(damage, 200));
    Logged();
    settings->Load();
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Settings file " + AppSettings::FilePath().toStdString() +
                                                  " nests elements deeper than 64 levels; refused"}));
    EXPECT_EQ(settings->GetUiSettings()->getTheme(), UiTypes::Day);

    // Three levels add one Extra element, well within the limit, so the file must be read.
    WriteFile(file(damage, 3));
    settings->Load();
    // Night taken up shows the reader went past the damage to the UI element.
    EXPECT_EQ(settings->GetUiSettings()->getTheme(), UiTypes::Night);
  }
  // Day again, so the next test starts from it.
  settings->GetUiSettings()->setTheme(UiTypes::Day);
}

// A settings write that stops part way (at a file-size limit here, as on a full disk) is
// logged and leaves the file as it was, with nothing beside it; the next start reads the
// settings of before. A file that fits the write buffer (16 KB) fails only when the buffer
// is written out, a larger one (many window placements) already while it is written.
TEST_F(AppSettingsTest, AWriteFailingPartWayKeepsTheFileWhole) {
  const struct {
    const char* name;
    int placements;
    bool large;
  } cases[] = {{"small", 0, false}, {"large", 150, true}};
  AppSettings* settings = AppSettings::Instance();
  const QDir folder = QFileInfo(AppSettings::FilePath()).dir();
  // Lists every entry of the settings folder, hidden and system ones too, joined with "|", so a
  // file left beside the settings file changes the string.
  const auto entries = [&folder] {
    return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join('|')
        .toStdString();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting Night first makes the following Day a change whatever the previous test left.
    settings->GetUiSettings()->setTheme(UiTypes::Night);
    settings->GetUiSettings()->setTheme(UiTypes::Day);  // a real change: the file is written
    for (int i = 0; i < c.placements; ++i) {
      WindowSettings placement;
      placement.setObjectName(QStringLiteral("vornsys__Placement%1").arg(i));
      placement.setX(i);
      // Each placement is stored and so rewrites the file with all placements so far.
      settings->SetWindowSettings(placement);
    }
    const QString before = ReadFile();
    // Confirms each case falls on its intended side of 16 KB, printing the size if not.
    EXPECT_EQ(before.toUtf8().size() > 16 * 1024, c.large) << before.toUtf8().size();
    const std::string entriesBefore = entries();
    Logged();
    {
      // The limit is half the current size, so the rewrite for Night, about as long, must stop
      // part way; the limit object lives only inside this block, and a failure to set it ends the
      // test.
      testing::FileSizeLimit limit(before.toUtf8().size() / 2);
      ASSERT_TRUE(limit.set());
      // Night is a real change, so a write is tried under the limit.
      settings->GetUiSettings()->setTheme(UiTypes::Night);
    }
    // Two lines are logged: the system error for EFBIG with the path, then the general write
    // failure.
    EXPECT_EQ(Logged(), (std::vector<std::string>{"Error writing to " + AppSettings::FilePath().toStdString() +
                                                      " - " + std::strerror(EFBIG),
                                                  "Unable to write settings file"}));
    // The file reads as before, and the folder's entry list is unchanged.
    EXPECT_EQ(ReadFile().toStdString(), before.toStdString());
    EXPECT_EQ(entries(), entriesBefore);
    // Reloading gives back Day, the theme of the intact file.
    settings->Load();
    EXPECT_EQ(settings->GetUiSettings()->getTheme(), UiTypes::Day);
    // Removing the placements writes nothing, but leaves only the default windows for the next
    // case and the next write.
    for (int i = 0; i < c.placements; ++i)
      settings->RemoveWindowSettings(QStringLiteral("vornsys__Placement%1").arg(i));
  }
}

// Bounded random-mutation run of the settings reader (last in this program: it leaves the
// settings as the last mutated file made them). Every damaged file must read without a
// crash or hang, and whatever it holds must not forge log lines. A long run:
//   VORN_FUZZ_SECONDS=600 build/tests/src/data/SettingsFile/settings_file_tests --gtest_filter='*Mutated*'
TEST_F(AppSettingsTest, MutatedFilesNeverCrashTheReader) {
  // Night and 4 are real changes, so the base file is freshly written and holds values other than
  // the defaults.
  AppSettings* settings = AppSettings::Instance();
  settings->GetUiSettings()->setTheme(UiTypes::Night);
  settings->GetLoggingSettings()->setLogFilesToKeep(4);
  const std::string base = ReadFile().toStdString();
  ASSERT_FALSE(base.empty());
  // EnvNumber takes a number from the environment or the default given: with no variables the run
  // is 150 iterations with the default seed; with VORN_FUZZ_SECONDS set, iterations default to -1
  // and the clock ends the loop.
  const long seconds = testing::TextMutator::EnvNumber("VORN_FUZZ_SECONDS", 0);
  const long iterations = testing::TextMutator::EnvNumber("VORN_FUZZ_ITERATIONS", seconds > 0 ? -1 : 150);
  const long seed = testing::TextMutator::EnvNumber("VORN_FUZZ_SEED", 20240601);
  testing::TextMutator mutate(static_cast<unsigned>(seed));
  const auto start = std::chrono::steady_clock::now();
  long run = 0;
  // A negative iteration count means no count limit; only the time check or a failure stops the
  // loop.
  for (; iterations < 0 || run < iterations; ++run) {
    if (seconds > 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) break;
    std::string text = base;
    // Each run applies one mutation plus mutate.below(4) more to a fresh copy of the base text.
    for (size_t i = 0, n = 1 + mutate.below(4); i < n; ++i) mutate.mutate(text);
    QDir().mkpath(QFileInfo(AppSettings::FilePath()).path());
    QFile file(AppSettings::FilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes are written with their length, so mutated bytes such as nulls reach the file as
    // they are.
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    settings->Load();
    // A mutated file can change the level or turn logging off; setting Error again keeps each
    // run's lines collected the same way.
    settings->GetLoggingSettings()->setLoggingLevel(LogLevel::Error);
    for (const auto& line : log_.Flush()) {
      // A newline inside one logged line would let file content start a line of its own that reads
      // as a separate log entry.
      EXPECT_EQ(line.find('\n'), std::string::npos) << "run " << run << " (seed " << seed << "): " << line;
    }
    // Stops at the first failing run so its run number and seed in the message point to the file
    // that failed.
    if (HasFailure()) break;
  }
  // Prints how many runs were made, which matters most in timed runs.
  std::printf("settings fuzz: %ld runs\n", run);
}

}  // namespace
}  // namespace vornsys

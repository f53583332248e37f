/*
 * Tests the DuskwrenLogger front end over the shared Logger singleton: exception and location
 * lines, UTF-8 and QString text, and the ApiChecker checks that log before they throw. It also
 * covers configure() with pruning of old log files, the level and console settings, and the Qt
 * signal relay. Each fixture test owns a LogCollector, whose Flush waits for the writer thread, so
 * every expectation reads lines that are already written. TearDown puts the singleton back to no
 * file, level Error and no console, because its state outlives each test. The last test runs a
 * helper process that logs and exits at once, then reads its log file back.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/Logger.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/support/SettleTime.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys {
namespace {

namespace fs = std::filesystem;

class DuskwrenLoggerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The singleton keeps its file, level and console flag from one test to the next, so each is
    // reset here: a null folder closes the file, and level Error with console off match the
    // defaults.
    Logger::instance()->openLogFile(nullptr);
    Logger::instance()->setLogLevel(LogLevel::Error);
    Logger::instance()->setReportToStdOut(false);
  }

  // The text of the only line written since the last flush, without its time and letter.
  std::string OnlyText() {
    const auto lines = collector_.Flush();
    // Returning a count instead of a line makes a failing EXPECT_EQ show how many lines came, and
    // avoids indexing an empty vector.
    if (lines.size() != 1) return "<" + std::to_string(lines.size()) + " lines>";
    // The first 24 characters are the stamp, for example "02/01/2027 09:05:03.007 ", so the result
    // starts at the level letter in brackets.
    return lines[0].substr(24);
  }

  static std::set<std::string> FileNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  testing::LogCollector collector_;
};

TEST_F(DuskwrenLoggerTest, ExceptionLinesNameTheSourceLocation) {
  DuskwrenLogger* logger = DuskwrenLogger::instance();
  logger->logStdEx(std::runtime_error("oops"), "f", "Save", 138);
  EXPECT_EQ(OnlyText(), "(E): Exception oops occurred @ 'f::Save() Line 138'");
  logger->logUnkEx("f", "g", 7);
  EXPECT_EQ(OnlyText(), "(E): Unknown exception occurred @ 'f::g() Line 7'");
  // Null file and function names become empty text, which gives "::()" in the location.
  logger->logFileInfo(LogLevel::Error, "Something", nullptr, nullptr, -1);
  EXPECT_EQ(OnlyText(), "(E): Something occurred @ '::() Line -1'");
}

TEST_F(DuskwrenLoggerTest, CatchSiteHelpersPassThisFileFunctionAndLine) {
  // The macro on the next line records its own __LINE__, hence the +1. TEST_F puts the body in a
  // method named TestBody, which becomes the function name.
  const int line = __LINE__ + 1;
  VORN_LOG_STD_EX(std::logic_error("bad"));
  EXPECT_EQ(OnlyText(), "(E): Exception bad occurred @ '" + std::string(__FILE__) + "::TestBody() Line " +
                            std::to_string(line) + "'");
  VORN_LOG_UNK_EX();
  // Only a prefix is checked, because the line number of this macro is not computed.
  EXPECT_NE(OnlyText().find("(E): Unknown exception occurred @ '" + std::string(__FILE__) + "::TestBody() Line "),
            std::string::npos);
}

TEST_F(DuskwrenLoggerTest, LogTakesUtf8AndQStrings) {
  DuskwrenLogger* logger = DuskwrenLogger::instance();
  EXPECT_TRUE(logger->log(LogLevel::Error, QStringLiteral("Temperatur 20 \u00B0C")));
  // The literal is split because \xB0C would read C as a further hex digit. C2 B0 is the UTF-8
  // form of the degree sign that the QString held.
  EXPECT_EQ(OnlyText(),
            "(E): Temperatur 20 \xC2\xB0"
            "C");
  // Warning is below the level Error set in TearDown, so log returns false and nothing reaches the
  // collector.
  EXPECT_FALSE(logger->log(LogLevel::Warning, "below the level"));
  EXPECT_EQ(collector_.Flush().size(), 0u);
}

TEST_F(DuskwrenLoggerTest, ChecksLogAndThrowOnlyOnFailure) {
  int object = 0;
  // Non-null raw and shared pointers and a non-empty string pass without logging, as the empty
  // flush below confirms.
  EXPECT_NO_THROW(CheckAlloc(&object));
  EXPECT_NO_THROW(CheckAlloc(std::make_shared<int>(1)));
  EXPECT_NO_THROW(CheckTextEmpty(QStringLiteral("x")));
  EXPECT_EQ(collector_.Flush().size(), 0u);

  try {
    CheckAlloc(static_cast<int*>(nullptr));
    // Reached only if CheckAlloc returned normally.
    ADD_FAILURE() << "CheckAlloc did not throw";
  } catch (std::logic_error const& e) {
    EXPECT_STREQ(e.what(), "Expected resource not created or set properly");
  }
  const std::string allocLine = OnlyText();
  EXPECT_EQ(allocLine.find("(E): Exception Expected resource not created or set properly occurred @ '"), 0u)
      << allocLine;
  // The location logged lies inside ApiChecker.cpp, not this test, so only its file and function
  // are matched and not a line number.
  EXPECT_NE(allocLine.find("ApiChecker.cpp::CheckAlloc() Line "), std::string::npos) << allocLine;

  EXPECT_THROW(CheckAlloc(std::unique_ptr<int>()), std::logic_error);
  // Drops the unique_ptr failure line, so the next OnlyText sees only the CheckTextEmpty line.
  collector_.Flush();

  try {
    CheckTextEmpty(QString());
    ADD_FAILURE() << "CheckTextEmpty did not throw";
  } catch (std::logic_error const& e) {
    EXPECT_STREQ(e.what(), "Expected string variable was empty");
  }
  const std::string textLine = OnlyText();
  EXPECT_EQ(textLine.find("(E): Exception Expected string variable was empty occurred @ '"), 0u) << textLine;
  EXPECT_NE(textLine.find("ApiChecker.cpp::CheckTextEmpty() Line "), std::string::npos) << textLine;
}

// Twelve matching log files of distinct ages, and things that must survive any pruning.
std::string MakeLogFolder() {
  const std::string folder = testing::MakeTemporaryFolder("prune");
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 12; ++i) {
    // Case of the name does not matter; i = 0 is the newest.
    const std::string name =
        (i % 3 == 0 ? "vorn_old_" : "Vorn_old_") + std::to_string(i) + (i % 4 == 1 ? ".LOG" : ".log");
    std::ofstream(folder + "/" + name) << "old";
    // File i is made 1 + i hours old, so file 0 is the newest and file 11 the oldest.
    fs::last_write_time(folder + "/" + name, now - std::chrono::hours(1 + i));
  }
  std::ofstream(folder + "/notes.txt") << "keep";
  // This name begins with a dot rather than the log prefix, and the test expects it to survive.
  std::ofstream(folder + "/.Vorn_hidden.log") << "keep";
  fs::create_directory(folder + "/Vorn_folder.log");
  // notes.txt and the folder are older than every log file, so pruning by age alone, without
  // regard to name or type, would remove them first.
  fs::last_write_time(folder + "/notes.txt", now - std::chrono::hours(100));
  fs::last_write_time(folder + "/Vorn_folder.log", now - std::chrono::hours(100));
  return folder;
}

int CountOldFiles(const std::set<std::string>& names) {
  int count = 0;
  // find == 1 accepts both the vorn_old_ and the Vorn_old_ spelling, which differ only in their
  // first character.
  for (const auto& name : names) count += name.find("orn_old_") == 1;
  return count;
}

TEST_F(DuskwrenLoggerTest, ConfigurePrunesTheOldestLogFilesOnly) {
  const struct {
    int filesToKeep;
    int oldFilesLeft;
  } cases[] = {{0, 12}, {-1, 12}, {1, 0}, {10, 9}, {12, 11}, {13, 12}, {20, 12}};
  for (const auto& c : cases) {
    const std::string folder = MakeLogFolder();
    DuskwrenLoggerConfig config;
    config.logDir = QString::fromStdString(folder);
    config.filesToKeep = c.filesToKeep;
    ASSERT_TRUE(DuskwrenLogger::instance()->configure(config)) << c.filesToKeep;
    const auto names = FileNames(folder);
    EXPECT_EQ(CountOldFiles(names), c.oldFilesLeft) << c.filesToKeep;
    // The survivors are the newest ones.
    for (int i = 0; i < c.oldFilesLeft; ++i) {
      const std::string name =
          (i % 3 == 0 ? "vorn_old_" : "Vorn_old_") + std::to_string(i) + (i % 4 == 1 ? ".LOG" : ".log");
      EXPECT_EQ(names.count(name), 1u) << c.filesToKeep << " " << name;
    }
    EXPECT_EQ(names.count("notes.txt"), 1u);
    EXPECT_EQ(names.count(".Vorn_hidden.log"), 1u);
    EXPECT_TRUE(fs::is_directory(folder + "/Vorn_folder.log"));
    const std::string newFile = Logger::instance()->logFile();
    // configure opens a fresh log file in the folder, named with the Vorn_ prefix.
    EXPECT_EQ(newFile.find(folder + "/Vorn_"), 0u) << newFile;
    EXPECT_TRUE(fs::is_regular_file(newFile));
    EXPECT_EQ(names.size(), static_cast<std::size_t>(c.oldFilesLeft) + 4u);  // + notes, hidden, folder, new file
  }
}

TEST_F(DuskwrenLoggerTest, ConfigureAppliesLevelAndConsoleOnlyOnSuccess) {
  DuskwrenLoggerConfig missing;
  missing.logDir = QString::fromStdString(testing::MakeTemporaryFolder("cfg") + "/missing");
  missing.level = LogLevel::Debug;
  missing.reportToStdOut = true;
  EXPECT_FALSE(DuskwrenLogger::instance()->configure(missing));
  // A failed configure leaves the level and the console flag as TearDown set them.
  EXPECT_EQ(Logger::instance()->logLevel(), LogLevel::Error);
  EXPECT_FALSE(Logger::instance()->isReportingToStdOut());

  // A failed configuration keeps an open log file open.
  DuskwrenLoggerConfig good;
  good.logDir = QString::fromStdString(testing::MakeTemporaryFolder("cfg"));
  good.level = LogLevel::Warning;
  ASSERT_TRUE(DuskwrenLogger::instance()->configure(good));
  const std::string open = Logger::instance()->logFile();
  EXPECT_EQ(Logger::instance()->logLevel(), LogLevel::Warning);
  EXPECT_FALSE(DuskwrenLogger::instance()->configure(missing));
  EXPECT_EQ(std::string(Logger::instance()->logFile()), open);

  DuskwrenLoggerConfig none;
  none.logDir.clear();
  none.level = LogLevel::Info;
  none.reportToStdOut = true;
  // configure with an empty folder succeeds with no open log file, and it still applies the level
  // and the console flag.
  EXPECT_TRUE(DuskwrenLogger::instance()->configure(none));
  EXPECT_STREQ(Logger::instance()->logFile(), "");
  EXPECT_EQ(Logger::instance()->logLevel(), LogLevel::Info);
  EXPECT_TRUE(Logger::instance()->isReportingToStdOut());
}

TEST_F(DuskwrenLoggerTest, DefaultConfiguration) {
  const DuskwrenLoggerConfig config;
  EXPECT_FALSE(config.reportToStdOut);
  EXPECT_EQ(config.logDir, QStringLiteral("."));
  EXPECT_EQ(config.filesToKeep, 10);
  EXPECT_EQ(config.level, LogLevel::Error);
}

TEST_F(DuskwrenLoggerTest, WrittenLinesAreEmittedAsQueuedSignals) {
  DuskwrenLogger* logger = DuskwrenLogger::instance();
  QObject receiver;
  QStringList received;
  QThread* receivedOn = nullptr;
  QObject::connect(logger, &DuskwrenLogger::logEventRx, &receiver, [&](QString const& line) {
    received << line;
    receivedOn = QThread::currentThread();
  });
  // The logger takes over the single listener slot from the collector and relays each written line
  // as the logEventRx signal.
  logger->setEventListener();
  logger->setEventListener();  // a second call changes nothing
  logger->log(LogLevel::Error, QStringLiteral("to the window \u00E9"));
  // qWaitFor runs the event loop, which delivers the queued signal to the receiver on this thread.
  const bool arrived = QTest::qWaitFor([&] { return !received.isEmpty(); }, testing::kSettleMs);
  // Restores the collector before any ASSERT can return early, so TearDown and later Flush calls
  // still have their listener.
  Logger::instance()->setEventListener(&collector_);
  ASSERT_TRUE(arrived);
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(receivedOn, QThread::currentThread());
  EXPECT_TRUE(received[0].endsWith(QStringLiteral(" (E): to the window \u00E9"))) << received[0].toStdString();
}

TEST(LoggerProcess, EveryLineLoggedBeforeExitIsInTheFile) {
  const std::string folder = testing::MakeTemporaryFolder("child");
  const int count = 2000;
  QProcess child;
  // The helper logs count lines into the folder, then returns from main at once.
  child.start(QStringLiteral(VORN_LOG_EXIT_HELPER), {QString::fromStdString(folder), QString::number(count)});
  ASSERT_TRUE(child.waitForFinished(30000));
  ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  const auto names = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().string());
    return found;
  }();
  // The helper sets filesToKeep to 0, so nothing is pruned, and the folder is fresh, so its only
  // entry is the new log file.
  ASSERT_EQ(names.size(), 1u);
  std::ifstream in(names[0]);
  std::string line;
  int index = 0;
  while (std::getline(in, line)) {
    // Lines must be whole and in order: line i reads "(I): line i" after the 24-character stamp.
    ASSERT_EQ(line.substr(24), "(I): line " + std::to_string(index)) << line;
    ++index;
  }
  // A short file ends the loop early, so this catches lines lost at exit.
  EXPECT_EQ(index, count);
}

}  // namespace
}  // namespace vornsys

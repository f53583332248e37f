/*
 * Tests the Logger singleton directly: the level filter, line order, escaping of control
 * characters, and the naming and placement of the log file. It also covers writes to the file,
 * recovery after a failed write, and console output. A writer thread writes the lines, and each
 * test's LogCollector listens to them. Its Flush logs a marker and waits for it, so anything
 * logged before is in the file and in the collector by then. TearDown closes the file and restores
 * level Error and no console, because the singleton outlives each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "src/Utility/Logger.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys {
namespace {

namespace fs = std::filesystem;

class LoggerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Closing the file and resetting the level and console flag keeps the singleton from carrying
    // one test's settings into the next.
    Logger::instance()->openLogFile(nullptr);
    Logger::instance()->setLogLevel(LogLevel::Error);
    Logger::instance()->setReportToStdOut(false);
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testing::LogCollector collector_;
};

TEST_F(LoggerTest, LevelFilterPassesRecordsAtOrAboveTheLevelUnlessLoggingIsOff) {
  const struct {
    int configured;
    int record;
    bool written;
  } cases[] = {{4, 4, true},  {4, 3, false}, {4, 1, false}, {4, 5, true}, {0, 4, false},
               {0, 0, false}, {1, 0, false}, {1, 1, true},  {2, 3, true}, {3, 2, false}};
  Logger* logger = Logger::instance();
  for (const auto& c : cases) {
    logger->setLogLevel(static_cast<LogLevel::LogLevelType>(c.configured));
    const std::string text = "filter " + std::to_string(c.configured) + "/" + std::to_string(c.record);
    EXPECT_EQ(logger->log(static_cast<LogLevel::LogLevelType>(c.record), text.c_str()), c.written) << text;
    const auto lines = collector_.Flush();
    ASSERT_EQ(lines.size(), c.written ? 1u : 0u) << text;
    if (c.written) {
      // Letters by level are 1 D, 2 I, 3 W and 4 E, with ? for 0 and 5, as LogRecord prints them.
      const char letter = "?DIWE?"[c.record];
      EXPECT_EQ(lines[0].substr(24), std::string("(") + letter + "): " + text);
    }
  }
}

TEST_F(LoggerTest, DefaultLevelIsErrorAndNullTextIsRefused) {
  EXPECT_EQ(Logger::instance()->logLevel(), LogLevel::Error);
  EXPECT_FALSE(Logger::instance()->isReportingToStdOut());
  EXPECT_FALSE(Logger::instance()->log(LogLevel::Error, nullptr));
  EXPECT_TRUE(collector_.Flush().empty());
}

TEST_F(LoggerTest, LinesKeepTheOrderTheyWereLoggedIn) {
  for (int i = 0; i < 50; ++i) Logger::instance()->log(LogLevel::Error, std::to_string(i).c_str());
  const auto lines = collector_.Flush();
  ASSERT_EQ(lines.size(), 50u);
  // 29 skips the 24-character stamp and the five characters "(E): ".
  for (int i = 0; i < 50; ++i) EXPECT_EQ(lines[i].substr(29), std::to_string(i));
}

// A value quoted from a file can hold a line break; it must not forge a second record.
TEST_F(LoggerTest, ControlCharactersAreWrittenAsVisibleEscapes) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {{"value a\n12/14/2026 10:00:00.000 (E): forged", "value a\\n12/14/2026 10:00:00.000 (E): forged"},
               {"cr\rlf\ttab", "cr\\rlf\\ttab"},
               {"bell\x07 soh\x01 del\x7f", "bell\\x07 soh\\x01 del\\x7F"},
               {"caf\xc3\xa9 stays", "caf\xc3\xa9 stays"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Logger::instance()->log(LogLevel::Error, c.text));
    const auto lines = collector_.Flush();
    ASSERT_EQ(lines.size(), 1u) << c.written;
    EXPECT_EQ(lines[0].substr(29), c.written);
  }
}

TEST_F(LoggerTest, LogFileIsNamedAfterTheLocalTimeItWasOpened) {
  const std::string folder = testing::MakeTemporaryFolder("logs");
  // The open may cross a second boundary, so every second from before to after is accepted in the
  // name.
  const std::time_t before = std::time(nullptr);
  Logger::instance()->openLogFile(folder.c_str());
  const std::time_t after = std::time(nullptr);
  // logFilePath is the folder with one separator appended.
  EXPECT_EQ(std::string(Logger::instance()->logFilePath()), folder + "/");
  const std::string file = Logger::instance()->logFile();
  ASSERT_EQ(file.substr(0, folder.size() + 1), folder + "/");
  const std::string name = file.substr(folder.size() + 1);
  bool matched = false;
  for (std::time_t t = before; t <= after; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char expected[64];
    std::strftime(expected, sizeof expected, "Vorn_%Y_%m_%d_%H_%M_%S.log", &local);
    matched = matched || name == expected;
  }
  EXPECT_TRUE(matched) << name;
  EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(LoggerTest, FolderEndingInASeparatorIsTakenAsItIs) {
  for (const std::string separator : {"/", "\\"}) {
    const std::string folder = testing::MakeTemporaryFolder("sep") + separator;
    Logger::instance()->openLogFile(folder.c_str());
    if (separator == "/") {
      // A trailing slash is not doubled.
      EXPECT_EQ(std::string(Logger::instance()->logFilePath()), folder);
    } else {
      // On this platform the backslash is part of the name, not a separator: the file
      // lands next to the folder, named with the backslash as a prefix.
      EXPECT_EQ(std::string(Logger::instance()->logFilePath()), folder);
      EXPECT_EQ(std::string(Logger::instance()->logFile()).find(folder + "Vorn_"), 0u);
    }
  }
}

TEST_F(LoggerTest, EmptyFolderMeansTheCurrentFolder) {
  const std::string folder = testing::MakeTemporaryFolder("cwd");
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  // An empty folder becomes "./".
  Logger::instance()->openLogFile("");
  const std::string path = Logger::instance()->logFilePath();
  const std::string file = Logger::instance()->logFile();
  // Closes the file and restores the working folder before the ASSERT below, which could return
  // early and leave the process in the temporary folder.
  Logger::instance()->openLogFile(nullptr);
  fs::current_path(previous);
  EXPECT_EQ(path, "./");
  ASSERT_EQ(file.substr(0, 7), "./Vorn_");
  // The logged path is relative, so the file is looked up under the temporary folder once the
  // working folder is back.
  EXPECT_TRUE(fs::is_regular_file(folder + "/" + file.substr(2)));
}

TEST_F(LoggerTest, RecordsGoToTheFileOneLinePerRecord) {
  const std::string folder = testing::MakeTemporaryFolder("file");
  Logger::instance()->openLogFile(folder.c_str());
  Logger::instance()->log(LogLevel::Error, "first");
  Logger::instance()->log(LogLevel::Error,
                          "zweite Zeile \xC2\xB0"
                          "C");
  // The flush makes sure both lines are in the file before it is read; its marker becomes the last
  // line, which the regex accepts.
  collector_.Flush();
  const std::string text = ReadFile(Logger::instance()->logFile());
  const std::regex expected(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} \(E\): first\n)"
                            R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} \(E\): zweite Zeile \xC2\xB0C\n)"
                            R"(.*flush marker \d+\n)");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(LoggerTest, ReopeningWithinOneSecondTruncatesTheSameFile) {
  const std::string folder = testing::MakeTemporaryFolder("reopen");
  for (int attempt = 0; attempt < 5; ++attempt) {
    Logger::instance()->openLogFile(folder.c_str());
    const std::string first = Logger::instance()->logFile();
    Logger::instance()->log(LogLevel::Error, "before");
    collector_.Flush();
    // Opened again within the same second, the name is the same, and the old content must be gone.
    Logger::instance()->openLogFile(folder.c_str());
    if (Logger::instance()->logFile() != first) continue;  // the second ticked over
    Logger::instance()->log(LogLevel::Error, "after");
    collector_.Flush();
    const std::string text = ReadFile(first);
    EXPECT_EQ(text.find("before"), std::string::npos) << text;
    EXPECT_NE(text.find("after"), std::string::npos) << text;
    return;
  }
  // Reached only if all five pairs of opens fell into different seconds.
  FAIL() << "could not open twice within one second";
}

TEST_F(LoggerTest, MissingFolderLeavesNoFileButOtherOutputsGoOn) {
  const std::string folder = testing::MakeTemporaryFolder("gone") + "/missing";
  Logger::instance()->openLogFile(folder.c_str());
  // A folder that does not exist leaves both the path and the file empty.
  EXPECT_STREQ(Logger::instance()->logFilePath(), "");
  EXPECT_STREQ(Logger::instance()->logFile(), "");
  // log still returns true, because the listener is an output too.
  EXPECT_TRUE(Logger::instance()->log(LogLevel::Error, "still listened to"));
  const auto lines = collector_.Flush();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("still listened to"), std::string::npos);
  // A later good folder works again after the failed open.
  const std::string good = testing::MakeTemporaryFolder("good");
  Logger::instance()->openLogFile(good.c_str());
  Logger::instance()->log(LogLevel::Error, "back");
  collector_.Flush();
  EXPECT_NE(ReadFile(Logger::instance()->logFile()).find("back"), std::string::npos);
}

// A failed write (at a file-size limit here, as on a full disk) loses its own lines, not
// the rest of the run's: once the file can be written again, later lines reach it, each
// on a line of its own, also after a line the limit cut part way. The failure is told
// once, with its reason, on standard error, as the log is what failed.
TEST_F(LoggerTest, AfterAFailedWriteLaterLinesReachTheFileAgain) {
  const struct {
    const char* name;
    int room;  // bytes the file may still grow by when the limit comes
  } cases[] = {{"nothing of the first lost line written", 0}, {"the first lost line cut part way", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = testing::MakeTemporaryFolder("recover");
    Logger::instance()->openLogFile(folder.c_str());
    const std::string file = Logger::instance()->logFile();
    // The limit holds for the file that takes standard error here too: the lines before
    // it make room for the report below the limit.
    Logger::instance()->log(LogLevel::Error, "before");
    for (int i = 0; i < 200; ++i) Logger::instance()->log(LogLevel::Error, "padding");
    collector_.Flush();
    ::testing::internal::CaptureStderr();
    bool limited = false;
    {
      // The file may grow by room bytes past its present size: with 0, nothing of the first lost
      // line fits; with 10, part of it is written and left as a cut line.
      testing::FileSizeLimit limit(static_cast<std::int64_t>(fs::file_size(file)) + c.room);
      // set reports whether the limit took effect. It is asserted only after the stderr capture
      // ends, so an early return never leaves the capture running.
      limited = limit.set();
      Logger::instance()->log(LogLevel::Error, "lost one");
      Logger::instance()->log(LogLevel::Error, "lost two");
      collector_.Flush();
    }
    // Logged after the limit's scope ends, this line must reach the file on a line of its own.
    Logger::instance()->log(LogLevel::Error, "after");
    collector_.Flush();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(limited);

    // The texts of the whole lines; a line shorter than a time stamp is the cut one.
    std::vector<std::string> texts;
    std::istringstream lines(ReadFile(file));
    for (std::string line; std::getline(lines, line);) {
      // 29 characters are the stamp and "(E): ". A shorter line is the cut one, kept whole inside
      // the "(cut: )" text.
      const std::string text = line.size() < 29 ? "(cut: " + line + ")" : line.substr(29);
      // Padding and flush markers are dropped, so only "before", the cut part and "after" remain.
      if (text != "padding" && text.find("flush marker") == std::string::npos) texts.push_back(text);
    }
    // Ten bytes of a line are its date.
    ASSERT_EQ(texts.size(), c.room > 0 ? 3u : 2u) << ReadFile(file);
    EXPECT_EQ(texts.front(), "before");
    if (c.room > 0) EXPECT_TRUE(std::regex_match(texts[1], std::regex(R"(\(cut: \d\d/\d\d/\d{4}\))"))) << texts[1];
    EXPECT_EQ(texts.back(), "after");
    // The report must name the file and give strerror of EFBIG as its reason.
    const std::string report = "the log file " + file + " could not be written (" + std::strerror(EFBIG) + ")";
    const size_t first = err.find(report);
    EXPECT_NE(first, std::string::npos) << err;
    // Searching past the first report catches any second report, for example one for "lost two".
    EXPECT_EQ(err.find("could not be written", first + report.size()), std::string::npos) << "told more than once\n"
                                                                                          << err;
  }
}

TEST_F(LoggerTest, ConsoleOutputWhenEnabled) {
  ::testing::internal::CaptureStdout();
  Logger::instance()->setReportToStdOut(true);
  Logger::instance()->log(LogLevel::Error, "to the console");
  // Flushed before console output is turned off, so the first line is handled while it is still
  // on.
  collector_.Flush();
  Logger::instance()->setReportToStdOut(false);
  Logger::instance()->log(LogLevel::Error, "not to the console");
  collector_.Flush();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("(E): to the console\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("not to the console"), std::string::npos) << out;
}

}  // namespace
}  // namespace vornsys

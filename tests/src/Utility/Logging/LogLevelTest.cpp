/*
 * Checks the name and number conversions of LogLevel and the text that LogRecord makes of a
 * record. The numbers run off 0, debug 1, info 2, warning 3 and error 4. Times are built with the
 * C library in local time, so the expected stamps need no time-zone knowledge.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

#include "src/Utility/LogLevel.h"
#include "src/Utility/LogRecord.h"

namespace vornsys {
namespace {

TEST(LogLevel, NameToLevelIgnoresCaseAndGivesOffForUnknownNames) {
  const struct {
    const char* name;
    int level;
  } cases[] = {{"WARNING", 3}, {"warning", 3}, {"Error", 4}, {"debug", 1}, {"Info", 2},
               {"off", 0},     {"trace", 0},   {"", 0},      {" info", 0}, {nullptr, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(LogLevel::get(c.name), c.level) << (c.name ? c.name : "(null)");
  }
}

TEST(LogLevel, LevelToNameGivesOffOutsideTheRange) {
  const struct {
    int level;
    const char* name;
  } cases[] = {{0, "off"},   {1, "debug"}, {2, "info"}, {3, "warning"},
               {4, "error"}, {5, "off"},   {7, "off"},  {-1, "off"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(LogLevel::get(static_cast<LogLevel::LogLevelType>(c.level)), c.name) << c.level;
  }
}

// A local calendar time plus milliseconds, built with the C library so the expectation
// does not depend on the record's own conversion.
LogRecord::TimePoint LocalTime(int year, int month, int day, int hour, int minute, int second, int millis) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // -1 lets mktime decide whether daylight saving applies on that date.
  local.tm_isdst = -1;
  const auto seconds = std::chrono::system_clock::from_time_t(std::mktime(&local));
  // The extra 456 microseconds check that milliseconds are cut, not rounded: 999 ms plus 456 us
  // must print .999 and must not roll into the next second.
  return std::chrono::time_point_cast<std::chrono::microseconds>(seconds) +
         std::chrono::microseconds(millis * 1000 + 456);
}

TEST(LogRecord, LineHasDateTimeMillisecondsLetterAndText) {
  LogRecord record(LogLevel::Info, "hello", LocalTime(2027, 2, 1, 9, 5, 3, 7));
  // The stamp is month/day/year, so 1 February 2027 prints as 02/01/2027.
  EXPECT_STREQ(record.toString(), "02/01/2027 09:05:03.007 (I): hello");
  LogRecord evening(LogLevel::Error, "late", LocalTime(2026, 12, 13, 23, 59, 59, 999));
  EXPECT_STREQ(evening.toString(), "12/13/2026 23:59:59.999 (E): late");
}

TEST(LogRecord, LevelLettersIncludeQuestionMarkForOtherLevels) {
  const struct {
    int level;
    char letter;
  } cases[] = {{1, 'D'}, {2, 'I'}, {3, 'W'}, {4, 'E'}, {0, '?'}, {5, '?'}, {-3, '?'}};
  for (const auto& c : cases) {
    LogRecord record(static_cast<LogLevel::LogLevelType>(c.level), "x", LocalTime(2027, 1, 1, 0, 0, 0, 0));
    const std::string expected = std::string("01/01/2027 00:00:00.000 (") + c.letter + "): x";
    EXPECT_STREQ(record.toString(), expected.c_str()) << c.level;
  }
}

TEST(LogRecord, NullTextGivesHeaderOnly) {
  LogRecord record(LogLevel::Error, nullptr);
  // Without text, the line ends after "(E): ", trailing space included.
  const std::regex header(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} \(E\): )");
  EXPECT_TRUE(std::regex_match(std::string(record.toString()), header)) << record.toString();
}

}  // namespace
}  // namespace vornsys

// The check before the archive's XML parser runs must never admit a text that the parser
// nests deeper than the check counted, nor one the parser never finishes: random texts
// built of the markup the parser treats leniently are given to both.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "acoustics/data/XmlParseGuard.h"

namespace vornsys::acoustics {
namespace {

long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtol(text, nullptr, 10) : fallback;
}

int TreeDepth(const juce::XmlElement& element) {
  int deepest = 0;
  for (const auto* child : element.getChildIterator()) {
    if (!child->isTextElement()) deepest = std::max(deepest, TreeDepth(*child));
  }
  return deepest + 1;
}

// One level of a nesting: a start tag of "a" whose inside and following text are drawn
// from pieces the parser reads in its own way. Repeated and closed as often, it either
// nests once per repetition or not at all.
class Levels {
 public:
  explicit Levels(unsigned seed) : rng_(seed) {}

  std::string level() {
    static const char* const insideTag[] = {" ",  "b='x'", "c=\"y\"", "\"", "'",   "=",  "<!--", "-->",   "<?p",
                                            "?>", "/>",    ">",       "/",  "&#x", "&q", ";",    "&amp;", "<"};
    static const char* const text[] = {"t",    "/>",  ">",   "&#1", ";",  "&q", "&lt;",
                                       "<!--", "-->", "<?p", "?>",  "\"", "'",  " "};
    std::string unit = "<a";
    for (int i = 0, n = pick(4); i < n; ++i) unit += insideTag[pick(std::size(insideTag))];
    unit += pick(2) == 0 ? ">" : "/>";
    for (int i = 0, n = pick(3); i < n; ++i) unit += text[pick(std::size(text))];
    return unit;
  }

 private:
  int pick(std::size_t n) { return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng_); }
  std::mt19937 rng_;
};

// Ends the process with the text being parsed when a parse makes no progress for a long
// time: the parser never returns on some texts, and a test that waits for ever says
// nothing of which.
class HangWatch {
 public:
  HangWatch()
      : thread_([this] {
          std::unique_lock<std::mutex> lock(mutex_);
          long seen = -1;
          while (!done_) {
            if (cv_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) break;
            if (parses_ == seen) {
              std::fprintf(stderr, "the parser did not return on: %s\n", current_.c_str());
              std::abort();
            }
            seen = parses_;
          }
        }) {}
  ~HangWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void parsing(const std::string& unit) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++parses_;
    current_ = unit;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  long parses_ = 0;
  std::string current_;
  std::thread thread_;
};

TEST(XmlParseGuard, NeverAdmitsWhatTheParserNestsDeeperOrNeverFinishes) {
  constexpr int kRepeats = 40;
  constexpr int kMaxDepth = 30;
  const long iterations = EnvNumber("VORN_FUZZ_ITERATIONS", 20000);
  const long seed = EnvNumber("VORN_FUZZ_SEED", 20261215);
  Levels levels(static_cast<unsigned>(seed));
  HangWatch watch;
  long admitted = 0;
  long parsed = 0;
  for (long run = 0; run < iterations; ++run) {
    const std::string unit = levels.level();
    std::string text = "<R>";
    for (int i = 0; i < kRepeats; ++i) text += unit;
    for (int i = 0; i < kRepeats; ++i) text += "</a>";
    text += "</R>";
    if (XmlParseGuard::refuses(text, kMaxDepth)) continue;
    ++admitted;
    watch.parsing(unit);
    const auto tree = juce::XmlDocument::parse(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
    if (!tree) continue;
    ++parsed;
    ASSERT_LE(TreeDepth(*tree), kMaxDepth) << "admitted, one level: " << unit;
  }
  // The draw must reach texts both ways, or the comparison says nothing.
  EXPECT_GT(admitted, iterations / 10);
  EXPECT_GT(parsed, iterations / 20);
}

TEST(XmlParseGuard, CountsElementsAsTheParserOpensThem) {
  struct Case {
    const char* what;
    std::string text;
    int depth;  // the least depth the text is admitted at
  };
  const Case cases[] = {
      {"nested elements", "<a><b><c/></b></a>", 3},
      {"an empty element closes at the end of its start tag", "<a><b/><b/></a>", 2},
      {"\"/>\" in text closes nothing", "<a><b>/></b></a>", 2},
      {"a quoted \">\" does not end a tag", "<a><b c='>'><d/></b></a>", 3},
      {"markup in comments, CDATA and instructions opens nothing",
       "<?xml version='1.0'?>\n<a><!--<b><b>--><![CDATA[<b><b>]]><?p <b><b>?> <!--c--> <?q?></a>", 1},
      {"complete references", "<a b='&amp;&#60;&#x3c;&q;'>&lt;&#1;&#X1F;&name.x-y:z;</a>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(XmlParseGuard::refuses(c.text, c.depth));
    EXPECT_TRUE(XmlParseGuard::refuses(c.text, c.depth - 1));
  }
}

TEST(XmlParseGuard, RefusesWhatItCouldMisreadAndWhatTheParserNeverFinishes) {
  const char* const texts[] = {
      "<!DOCTYPE a><a/>",
      "<a <!--x-->/>",
      "<a <?p?>/>",
      "<a b='<'/>",
      "<a \"<b>\"/>",
      "<a>&</a>",
      "<a>&q</a>",
      "<a>&#;</a>",
      "<a>&#x;</a>",
      "<a>&#1a;</a>",
      "<a>&#x123456789;</a>",
      "<a>&#1234567890123;</a>",
      "<a b='&#x'/>",
      "<a b='&#1'/>",
      "<a>&#1</a>",
      "<a><?p?>t</a>",
      "<a><?p?> <!--c--><?q?>\nt</a>",
  };
  for (const char* text : texts) EXPECT_TRUE(XmlParseGuard::refuses(text, 100)) << text;
}

}  // namespace
}  // namespace vornsys::acoustics

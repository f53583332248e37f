#pragma once

#include <cstdlib>
#include <random>
#include <string>

namespace vornsys::testing {

// Random edits of a text file as a damaged disk or a careless hand would make them, for the
// bounded random-mutation runs of the file readers. The run length comes from the
// environment: VORN_FUZZ_SECONDS for a long run, VORN_FUZZ_ITERATIONS for a fixed count,
// VORN_FUZZ_SEED for another sequence.
class TextMutator {
 public:
  explicit TextMutator(unsigned seed) : rng_(seed) {}

  static long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtol(text, nullptr, 10) : fallback;
  }

  size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  void mutate(std::string& text) {
    if (text.empty()) return;
    // Markup, digits, signs, character references and bytes of broken UTF-8 sequences.
    static const char* const pieces[] = {
        "<",          ">", "/", "=", "\"",   " ",    "\n",           "&#1;",       "&amp;",
        "&#x10FFFF;", "0", "9", "-", ".",    "e",    "999999999999", "nan",        "inf",
        "(",          ")", ",", "|", "\xff", "\xc3", "\xe2\x80",     "<Children>", "</Children>"};
    const size_t at = below(text.size());
    switch (below(5)) {
      case 0:
        text[at] = pieces[below(std::size(pieces))][0];
        break;
      case 1:
        text.insert(at, pieces[below(std::size(pieces))]);
        break;
      case 2:
        text.erase(at, 1 + below(24));
        break;
      case 3: {  // repeat a slice: nests or duplicates elements
        const size_t length = 1 + below(std::min<size_t>(300, text.size() - at));
        const std::string slice = text.substr(at, length);
        for (size_t i = 0, n = 1 + below(40); i < n; ++i) text.insert(at, slice);
        break;
      }
      default:
        text.resize(at);
        break;
    }
  }

 private:
  std::mt19937 rng_;
};

}  // namespace vornsys::testing

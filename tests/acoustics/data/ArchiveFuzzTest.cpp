// Bounded random-mutation test of the archive readers: mutated copies of the generated
// archive must load, be rejected, or throw std::invalid_argument; never crash, hang or
// allocate without limit. A short run is part of the suite; for a long one:
//   VORN_FUZZ_SECONDS=600 build/tests/acoustics/acoustics_tests --gtest_filter='ArchiveFuzz.*'
// (VORN_FUZZ_SEED picks another sequence; VORN_FUZZ_ITERATIONS fixes the count.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "acoustics/data/LoudspeakerFile.h"
#include "tests/support/LoudspeakerExercise.h"
#include "tests/support/TestEnvironment.h"
#include "tools/vlfgen/Ln24vtDesign.h"
#include "tools/vlfgen/PistonDriver.h"
#include "tools/vlfgen/SpmWriter.h"

namespace vornsys::acoustics {
namespace {

using vlfgen::Ln24vtDesign;

// Parses a decimal variable, or answers the fallback when it is unset. Text strtol cannot parse
// yields 0.
long EnvNumber(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtol(text, nullptr, 10) : fallback;
}

// All draws come from one mt19937, so a given seed repeats the same sequence of mutations.
class Mutator {
 public:
  explicit Mutator(unsigned seed) : rng_(seed) {}

  // Uniform over [0, n−1], and 0 when n is 0, so callers must not index an empty string with it.
  size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  // Mostly where the counts, versions and lengths live: the front and the back.
  size_t position(const std::string& bytes) {
    const size_t n = bytes.size();
    switch (below(10)) {
      case 0:
        return below(n);
      case 1:
      case 2:
      case 3:
        return n - 1 - below(std::min<size_t>(n, 2500));
      default:
        return below(std::min<size_t>(n, 3000));
    }
  }

  // Six edits are equally likely: flip a bit, overwrite an aligned word with a chosen word or
  // float, truncate, insert 1–8 copies of one byte, or erase 1–8 bytes.
  void mutateBinary(std::string& bytes) {
    if (bytes.empty()) return;
    const size_t at = position(bytes);
    switch (below(6)) {
      case 0:
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
        break;
      case 1:
        // at & ~3 rounds down to a 4-byte boundary; for at = 7 the word starts at 4.
        putWord(bytes, at & ~size_t(3), kWords[below(std::size(kWords))]);
        break;
      case 2: {
        const float f = kFloats[below(std::size(kFloats))];
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        putWord(bytes, at & ~size_t(3), bits);
        break;
      }
      case 3:
        // Since at is below the size this always shortens the entry, possibly down to nothing.
        bytes.resize(at);
        break;
      case 4:
        bytes.insert(at, std::string(1 + below(8), static_cast<char>(below(256))));
        break;
      default:
        bytes.erase(at, 1 + below(8));
        break;
    }
  }

  void mutateText(std::string& text) {
    if (text.empty()) return;
    // Markup, digits, names, and bytes of broken UTF-8 sequences.
    static const std::string alphabet =
        "<>/='\" \n\\0123456789-.eRootInfoNameSPMAlgorithmConnectionModules\xff\xc3\xe2\x80";
    const size_t at = below(text.size());
    switch (below(5)) {
      case 0:
        text[at] = alphabet[below(alphabet.size())];
        break;
      case 1:
        text.insert(at, 1, alphabet[below(alphabet.size())]);
        break;
      case 2:
        text.erase(at, 1 + below(16));
        break;
      case 3: {  // repeat a slice: nests or duplicates elements
        // The slice is at most 200 bytes and never runs past the end. It is then inserted 1 to 50
        // times at the same spot.
        const size_t length = 1 + below(std::min<size_t>(200, text.size() - at));
        const std::string slice = text.substr(at, length);
        for (size_t i = 0, n = 1 + below(50); i < n; ++i) text.insert(at, slice);
        break;
      }
      default:
        text.resize(at);
        break;
    }
  }

 private:
  static void putWord(std::string& bytes, size_t at, uint32_t value) {
    // Writes little-endian and stops at the end of the string, so a word placed near the end is
    // written only in part.
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  }

  static constexpr uint32_t kWords[] = {0u,          1u,          2u,          3u,          6u,
                                        28u,         0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x10000000u,
                                        0x10000003u, 0x10000007u, 0x10000008u, 1000000u,    65536u};
  // Infinity and NaN reach the readers' not-a-number checks.
  static constexpr float kFloats[] = {0.0f,
                                      -1.0f,
                                      3.0f,
                                      7.0f,
                                      90.0f,
                                      0.05f,
                                      1e30f,
                                      -1e30f,
                                      std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<float>::quiet_NaN()};
  std::mt19937 rng_;
};

TEST(ArchiveFuzz, MutatedArchivesNeverCrashTheReaders) {
  // VORN_FUZZ_ITERATIONS wins if set. Otherwise a positive time budget gives -1, which removes the
  // count limit and leaves the clock to stop the loop, and no budget gives 120 runs.
  const long iterations = EnvNumber("VORN_FUZZ_ITERATIONS", EnvNumber("VORN_FUZZ_SECONDS", 0) > 0 ? -1 : 120);
  const long seconds = EnvNumber("VORN_FUZZ_SECONDS", 0);
  Mutator mutate(static_cast<unsigned>(EnvNumber("VORN_FUZZ_SEED", 20240115)));

  // The generated archive, and a copy on a 30-degree grid that is quicker to read.
  const vlfgen::VlfArchive generated = Ln24vtDesign::archive();
  vlfgen::VlfArchive coarse = generated;
  vlfgen::SpmModel coarseModel = Ln24vtDesign::acousticModel();
  coarseModel.polars[0] = vlfgen::PistonDriver::makePolar(1, 30.0f);
  coarse.replace(Ln24vtDesign::kModelEntry, vlfgen::SpmWriter::write(coarseModel));

  const std::string path = testing::MakeTemporaryFolder("fuzz") + "/fuzz.vlf";
  const auto start = std::chrono::steady_clock::now();
  long loaded = 0, rejected = 0, refused = 0, run = 0;
  for (; iterations < 0 || run < iterations; ++run) {
    if (seconds > 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) break;
    // One run in eight starts from the full-resolution archive, the rest from the coarse copy.
    vlfgen::VlfArchive archive = (run % 8 == 0) ? generated : coarse;
    for (size_t i = 0, n = 1 + mutate.below(4); i < n; ++i) {
      // 6 in 10 edits hit the binary model entry. The rest edit Main.xml, the spread entry or the
      // spiral entry as text.
      const size_t which = mutate.below(10);
      const char* entry = which < 6   ? Ln24vtDesign::kModelEntry
                          : which < 8 ? "Main.xml"
                          : which < 9 ? Ln24vtDesign::kSpreadEntry
                                      : Ln24vtDesign::kSpiralEntry;
      std::string bytes = *archive.find(entry);
      if (which < 6)
        mutate.mutateBinary(bytes);
      else
        mutate.mutateText(bytes);
      archive.replace(entry, bytes);
    }
    ASSERT_TRUE(archive.writeTo(path, 0));
    try {
      const auto model = LoudspeakerFile::load(path);
      // A null result counts as rejected and invalid_argument as refused. Any other exception
      // escapes and fails the test.
      if (model) {
        ++loaded;
        // A model that loads must also pass ExerciseLoudspeaker, which answers an empty string on
        // success.
        EXPECT_EQ(testing::ExerciseLoudspeaker(*model), "");
      } else {
        ++rejected;
      }
    } catch (const std::invalid_argument&) {
      ++refused;
    }
    if (::testing::Test::HasFailure()) {
      // Reports the iteration and seed so the failing run can be repeated, then stops at the first
      // failure.
      ADD_FAILURE() << "iteration " << run << " (seed " << EnvNumber("VORN_FUZZ_SEED", 20240115) << ")";
      break;
    }
  }
  // Each outcome must occur, or the mutations are not reaching the readers.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
  std::printf("fuzz: %ld runs, %ld loaded, %ld rejected, %ld refused\n", run, loaded, rejected, refused);
}

}  // namespace
}  // namespace vornsys::acoustics

/*
 * Tests CoverageMapFreqs, which builds centre-frequency series per fraction of an octave, the band
 * edges, the text labels, and the fixed table of four band models. The nominal third-octave series
 * must equal the grid used by CepstralBasisTables. Invalid ranges yield empty lists, and a model
 * whose lists differ in length keeps none of them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "acoustics/math/CepstralBasisTables.h"
#include "acoustics/math/CoverageMapFreqs.h"

namespace vornsys::acoustics {
namespace {

// The 28 nominal third-octave centres from 31.5 Hz to 16 kHz.
const std::vector<double> kStandardThirds = {31.5, 40,   50,   63,   80,   100,   125,   160,  200,  250,
                                             315,  400,  500,  630,  800,  1000,  1250,  1600, 2000, 2500,
                                             3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000};

TEST(CoverageMapFreqs, ThirdOctaveSeriesIsTheStandardOne) {
  // Exact centres step by 10^(1/10), from 10^1.5 = 31.62 to 10^4.2 = 15849 Hz.
  const auto exact = CoverageMapFreqs::centerFrequencies(3, 31.5, 16000, false);
  ASSERT_EQ(exact.size(), 28u);
  EXPECT_NEAR(exact.front(), std::pow(10.0, 1.5), 1e-9);
  EXPECT_NEAR(exact.back(), std::pow(10.0, 4.2), 1e-6);
  for (size_t k = 1; k < exact.size(); ++k) EXPECT_NEAR(exact[k] / exact[k - 1], std::pow(10.0, 0.1), 1e-12);

  const auto nominal = CoverageMapFreqs::centerFrequencies(3, 31.5, 16000, true);
  ASSERT_EQ(nominal.size(), kStandardThirds.size());
  for (size_t k = 0; k < nominal.size(); ++k) EXPECT_NEAR(nominal[k], kStandardThirds[k], 1e-9) << k;
  // The engine's band grid is the same list.
  const auto& grid = CepstralBasisTables::freqs(ThirdOctave);
  // The engine grid must equal the nominal list band for band.
  for (size_t k = 0; k < nominal.size(); ++k) EXPECT_DOUBLE_EQ(grid[k], nominal[k]);
}

TEST(CoverageMapFreqs, OtherSeries) {
  const std::vector<double> octaves = {31.5, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
  const auto nominal = CoverageMapFreqs::centerFrequencies(1, 31.5, 16000, true);
  ASSERT_EQ(nominal.size(), octaves.size());
  for (size_t k = 0; k < octaves.size(); ++k) EXPECT_NEAR(nominal[k], octaves[k], 1e-9);

  const auto sixths = CoverageMapFreqs::centerFrequencies(6, 31.5, 16000, true);
  // The nominal sixth-octave series has 54 centres, starting at 33.5 Hz.
  ASSERT_EQ(sixths.size(), 54u);
  const double start[] = {33.5, 37.58, 42.17, 47.32, 53.1};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(sixths[k], start[k], 1e-9);

  // Zero bands per octave, a zero lower limit, or an upper limit not above the lower one each give
  // an empty series.
  EXPECT_TRUE(CoverageMapFreqs::centerFrequencies(0, 31.5, 16000, false).empty());
  EXPECT_TRUE(CoverageMapFreqs::centerFrequencies(3, 0, 16000, false).empty());
  EXPECT_TRUE(CoverageMapFreqs::centerFrequencies(3, 100, 100, false).empty());
  EXPECT_TRUE(CoverageMapFreqs::centerFrequencies(3, 200, 100, false).empty());
}

TEST(CoverageMapFreqs, OctaveBandEdges) {
  const auto bands = CoverageMapFreqs::octaveBands(1, 31.5, 16000);
  ASSERT_EQ(bands.size(), 10u);
  // Octave edges sit a factor of 10^0.15 either side of the centre: 10^1.35 = 22.387 and 10^1.65 =
  // 44.668 around 10^1.5 = 31.623.
  EXPECT_NEAR(bands[0].lower, 22.387, 1e-3);
  EXPECT_NEAR(bands[0].centre, 31.623, 1e-3);
  EXPECT_NEAR(bands[0].upper, 44.668, 1e-3);
  EXPECT_DOUBLE_EQ(bands[0].nominal, 31.5);
  // Bands of a series tile the axis.
  for (size_t k = 1; k < bands.size(); ++k) EXPECT_NEAR(bands[k].lower, bands[k - 1].upper, 1e-9);
}

TEST(CoverageMapFreqs, Labels) {
  struct Case {
    double f;
    bool unit;
    const char* text;
  };
  // At 1000 Hz and above, labels switch to kHz with up to two decimals and trailing zeros dropped
  // (8015.75 gives 8.02 kHz); without the unit flag the bare number is left; non-positive
  // frequencies give an empty label.
  const Case cases[] = {{31.5, true, "31.5 Hz"},
                        {1000, true, "1 kHz"},
                        {1250, true, "1.25 kHz"},
                        {6300, true, "6.3 kHz"},
                        {8015.75, true, "8.02 kHz"},
                        {800, false, "800"},
                        {0, true, ""},
                        {-5, true, ""},
                        {12500, true, "12.5 kHz"}};
  for (const auto& c : cases) EXPECT_EQ(CoverageMapFreqs::frequencyLabel(c.f, c.unit), c.text) << c.f;

  // Two frequencies with the range flag form one "low - high" label, while three give one label
  // each.
  EXPECT_EQ(CoverageMapFreqs::frequencyLabels({1000, 4000}, true, true), std::vector<std::string>{"1 kHz - 4 kHz"});
  EXPECT_EQ(CoverageMapFreqs::frequencyLabels({1000, 2000, 4000}, true, true).size(), 3u);
}

TEST(CoverageMapFreqs, TableOfBandModels) {
  const auto& table = getCoverageMapFreqs();
  // Exactly four models, with labels and edges as shown for each.
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table.at(ThirdOctave).name(), "1/3 Octave");
  EXPECT_EQ(table.at(ThirdOctave).labels().size(), 28u);
  EXPECT_EQ(table.at(ThirdOctave).labels()[15], "1 kHz");
  EXPECT_EQ(table.at(Octave).labels().back(), "16 kHz");
  EXPECT_EQ(table.at(VocalBands).labels(), std::vector<std::string>{"1 kHz - 4 kHz"});
  EXPECT_EQ(table.at(AllBands).labels(), std::vector<std::string>{"31.5 Hz - 16 kHz"});
  EXPECT_DOUBLE_EQ(table.at(AllBands).bands()[0].upper, 16000.0);

  EXPECT_TRUE(lookupBandFrequencies(SixthOctave, true).empty());
  // VocalBands with nominal set to false gives the single value 2500.
  EXPECT_EQ(lookupBandFrequencies(VocalBands, false), std::vector<double>{2500});
  EXPECT_EQ(lookupBandFrequencies(Octave, true).size(), 10u);

  EXPECT_EQ(bandwidthName(AllBands), "All Bands");
  // An unknown bandwidth has an empty name.
  EXPECT_EQ(bandwidthName(static_cast<Bandwidth>(7)), "");
}

TEST(CoverageMapFreqs, MismatchedListsLeaveAllEmpty) {
  // Three centres and three bands against only two labels: every list is left empty.
  const CoverageMapFreqs freqs(ThirdOctave, "x", {1, 2, 3}, {1, 2, 3}, {"a", "b"},
                               {OctaveBand(), OctaveBand(), OctaveBand()});
  EXPECT_TRUE(freqs.centres().empty());
  EXPECT_TRUE(freqs.nominalCentres().empty());
  EXPECT_TRUE(freqs.labels().empty());
  EXPECT_TRUE(freqs.bands().empty());
}

}  // namespace
}  // namespace vornsys::acoustics

/*
 * Tests SplTypes conversions between band modes, frequencies, resolutions and their display text,
 * including the fallbacks for unknown text and out-of-range values.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "src/data/SplTypes.h"

using namespace vornsys;

TEST(SplTypesTest, ModeTextsBothWays) {
  struct Case {
    const char* text;
    int mode;
  };
  // Parsing ignores case; unknown text and the empty string both give 0, which is not one of the
  // four listed modes.
  const Case cases[] = {{"OCTAVE", 1}, {"octave", 1}, {"1/3 octave", 3}, {"all bands", -1}, {"Vocal Bands", -2},
                        {"Third", 0},  {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(SplTypes::modeFromString(c.text), c.mode) << c.text;
  EXPECT_EQ(SplTypes::modeToString(SplTypes::ThirdOctave), "1/3 Octave");
  // An unknown mode throws out_of_range instead of returning text.
  EXPECT_THROW(SplTypes::modeToString(static_cast<SplTypes::Mode>(6)), std::out_of_range);
  EXPECT_EQ(SplTypes::modeComboOptions(), (QStringList{"Octave", "1/3 Octave", "All Bands", "Vocal Bands"}));
}

TEST(SplTypesTest, FrequencyChoicesPerMode) {
  // Octave offers 10 labels, third octave 28, and vocal and all bands one each; mode 0 offers
  // none.
  EXPECT_EQ(SplTypes::frequencyComboOptions(SplTypes::Octave).size(), 10);
  EXPECT_EQ(SplTypes::frequencyComboOptions(SplTypes::ThirdOctave).size(), 28);
  EXPECT_EQ(SplTypes::frequencyComboOptions(SplTypes::VocalBands).size(), 1);
  EXPECT_EQ(SplTypes::frequencyComboOptions(SplTypes::AllBands).size(), 1);
  EXPECT_TRUE(SplTypes::frequencyComboOptions(static_cast<SplTypes::Mode>(0)).isEmpty());
}

TEST(SplTypesTest, FrequencyLabelsAndHertz) {
  const QStringList octaves = SplTypes::frequencyComboOptions(SplTypes::Octave);
  const QString label1k = SplTypes::frequencyToString(SplTypes::Octave, 1000.0);
  EXPECT_FALSE(label1k.isEmpty());
  EXPECT_EQ(SplTypes::frequencyToDoubleHz(SplTypes::Octave, label1k), 1000.0);
  // The nearest label is chosen: 1100 Hz gives the 1 kHz label, and 0 Hz the lowest one.
  EXPECT_EQ(SplTypes::frequencyToString(SplTypes::Octave, 1100.0), label1k);  // nearest
  EXPECT_EQ(SplTypes::frequencyToString(SplTypes::Octave, 0.0), octaves.front());

  // The lowest third octave reads back as its nominal 31.5 Hz, not the exact base-10 value.
  const QString lowest = SplTypes::frequencyComboOptions(SplTypes::ThirdOctave).front();
  EXPECT_EQ(SplTypes::frequencyToDoubleHz(SplTypes::ThirdOctave, lowest), 31.5);

  // One vocal band centred at 2500 Hz: 0 Hz is as far away as the largest centre, so no label.
  EXPECT_EQ(SplTypes::frequencyToString(SplTypes::VocalBands, 0.0), "");
  // With only one vocal band, 1000 Hz still maps to it.
  EXPECT_EQ(SplTypes::frequencyToString(SplTypes::VocalBands, 1000.0),
            SplTypes::frequencyComboOptions(SplTypes::VocalBands).front());
  // An unknown label reads as 0 Hz.
  EXPECT_EQ(SplTypes::frequencyToDoubleHz(SplTypes::Octave, "no such label"), 0.0);
}

TEST(SplTypesTest, ResolutionConversions) {
  EXPECT_EQ(SplTypes::resolutionFromString("high"), SplTypes::High);
  EXPECT_EQ(SplTypes::resolutionFromString(""), SplTypes::NoResolution);
  // Unknown resolution values print as "Medium" but convert to 0.0.
  EXPECT_EQ(SplTypes::resolutionToString(static_cast<SplTypes::Resolution>(7)), "Medium");
  EXPECT_EQ(SplTypes::resolutionToString(SplTypes::Low), "Low");
  EXPECT_EQ(SplTypes::resolutionToDouble(SplTypes::NoResolution), 0.0);
  EXPECT_EQ(SplTypes::resolutionToDouble(static_cast<SplTypes::Resolution>(-1)), 0.0);
  // Only exact values map: 1.0000001 gives NoResolution, while 2.0 gives Low; 0.5 is valid, 0.25
  // is not.
  EXPECT_EQ(SplTypes::resolutionFromDouble(1.0000001), SplTypes::NoResolution);
  EXPECT_EQ(SplTypes::resolutionFromDouble(2.0), SplTypes::Low);
  EXPECT_FALSE(SplTypes::isValidResolution(0.25));
  EXPECT_TRUE(SplTypes::isValidResolution(0.5));
  EXPECT_EQ(SplTypes::defaultResolution(), 1.0);
}

// The beam document is another program's input: its exact text is checked against
// expectations written out here, with the numbers formatted by printf rather than by the
// writer's own formatting.
#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <cstdio>
#include <string>
#include <vector>

#include "src/views/Adapters/BeamXmlGenerator.h"
#include "tests/src/data/SceneNodes/SceneFixture.h"

namespace vornsys::testing {
namespace {

// Each module adds this many Delay and Gain pairs to every beam, so two modules give driver
// indices 0 to 47.
constexpr int kDriversPerModule = 24;  // the LN24VT module's driver count
constexpr double kDegrees = 57.29577951308232;

// Formats one number with printf rules into a 64-character buffer, so the expected text does not
// depend on how the writer formats numbers; snprintf cuts off anything longer.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
// G uses %g, which gives six significant digits and drops trailing zeros, so 30.0 reads 30 and a
// 0.000125-second delay times 1e6 reads 125; F1 gives degrees with one decimal, so 0 reads 0.0.
std::string G(double value) { return Format("%g", value); }
std::string F1(double radians) { return Format("%.1f", radians * kDegrees); }

// One "Property" line at the given nesting depth below the root element.
std::string Prop(int depth, const std::string& name, const std::string& value, const std::string& units = "",
                 int driver = -1) {
  // The attributes come in the order name, value, driver, units, with four spaces per depth level;
  // depth 9 gives 36 spaces.
  std::string line = std::string(depth * 4, ' ') + "<Property name=\"" + name + "\" value=\"" + value + "\"";
  // A negative driver leaves out the driver attribute and empty units leave out units, the same
  // rules writePropertyToStream is held to in the last test.
  if (driver >= 0) line += " driver=\"" + std::to_string(driver) + "\"";
  if (!units.empty()) line += " units=\"" + units + "\"";
  return line + "/>\n";
}

// The document around the given beam elements, each line indented by its nesting depth.
std::string Document(const std::string& pitch, const std::string& name, const std::string& note, int modules,
                     const std::string& beams) {
  // Beam elements sit at depth 7 and their Property lines at depth 9, which the caller's
  // indentation must match; with no beams, the Beams element is written self-closed.
  return "<?xml version=\"1.0\"?>\n"
         "<LN24VT>\n"
         "    <Arrays>\n"
         "        <Array>\n"
         "            <Physical>\n"
         "                <Properties>\n" +
         Prop(5, "Pitch", pitch, "Degrees") +
         "                </Properties>\n"
         "            </Physical>\n"
         "            <Design>\n"
         "                <Properties>\n" +
         Prop(5, "Name", name) + Prop(5, "Comments", note) + Prop(5, "ModuleCount", std::to_string(modules)) +
         "                </Properties>\n"
         "                <Presets>\n"
         "                    <Preset>\n"
         "                        <Properties>\n" +
         Prop(7, "Description", "preset #1") + "                        </Properties>\n" +
         (beams.empty() ? "                        <Beams/>\n"
                        : "                        <Beams>\n" + beams + "                        </Beams>\n") +
         "                    </Preset>\n"
         "                </Presets>\n"
         "            </Design>\n"
         "        </Array>\n"
         "    </Arrays>\n"
         "</LN24VT>\n";
}

// Uses a fresh generator for each call; the QString result is turned into UTF-8 bytes, so
// non-ASCII text compares against the UTF-8 literals.
std::string Write(const std::shared_ptr<BeamSpeakerClusterNode>& array) {
  QString out;
  BeamXmlGenerator().writeBeamDocument(out, array);
  return out.toStdString();
}

// Name and index of every "Property" of each "Beam", in document order; fails the test
// when the document is not well-formed.
struct BeamProperty {
  // driver stays empty when the attribute is absent, which is how array-level properties are told
  // apart from per-driver ones.
  std::string name, value, driver;
};
// Counts depth from the root element as 1, so a Beam's own Property lines are at depth 10 (root,
// Arrays, Array, Design, Presets, Preset, Beams, Beam, Properties, Property), while Pitch and Name
// sit at 6 and Description at 8 and are skipped.
std::vector<std::vector<BeamProperty>> ReadBeams(const std::string& text) {
  std::vector<std::vector<BeamProperty>> beams;
  QXmlStreamReader reader(QString::fromStdString(text));
  int depth = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      ++depth;
      // Each Beam opens a new list for the Property lines that follow it to fill.
      if (reader.name() == QLatin1String("Beam")) beams.emplace_back();
      if (reader.name() == QLatin1String("Property") && depth == 10) {
        const auto attributes = reader.attributes();
        beams.back().push_back({attributes.value("name").toString().toStdString(),
                                attributes.value("value").toString().toStdString(),
                                attributes.value("driver").toString().toStdString()});
      }
    } else if (reader.isEndElement()) {
      --depth;
    }
  }
  // A parse error fails the test, but whatever was read up to that point is still returned.
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return beams;
}

class BeamXmlGeneratorTest : public SceneTest {};

// A null array writes nothing, not even the XML header, so the caller's text stays as it was.
TEST_F(BeamXmlGeneratorTest, NullArrayLeavesTheOutputAsItWas) {
  QString out = "kept";
  BeamXmlGenerator().writeBeamDocument(out, nullptr);
  EXPECT_EQ(out, "kept");
}

// The markup characters in the name are written as entity references, a pitch of -0.1 radians
// appears as -5.7 degrees, and having no beams gives a self-closed Beams element.
TEST_F(BeamXmlGeneratorTest, ArrayWithoutBeamsHasEmptyBeamsAndEscapedName) {
  auto array = MakeArray(0, 0);
  ASSERT_EQ(array->numBeams(), 0u);
  array->setName("Left & \"main\" <col>");
  array->setPitch(-0.1);
  EXPECT_EQ(Write(array), Document("-5.7", "Left &amp; &quot;main&quot; &lt;col&gt;", "", 0, ""));
}

// The one full-text check of a beam: its properties in order, then one Delay and Gain pair per
// driver, then the three array EQ properties.
TEST_F(BeamXmlGeneratorTest, OneModuleOneBeamDocumentIsExact) {
  auto array = MakeArray(1, 1);
  array->setName("Stage left");
  array->setUserNote("B\xC3\xBChne");  // UTF-8 "Bühne"
  array->setTopRearValues(0, 30.0, 0.05);
  array->setBottomFrontValues(0, 5.0, -0.2);
  array->setGain(0, -3.0);
  array->setSmoothing(0, true);
  // The expected text below assumes this default algorithm, which lists both SpreadAngle and
  // SteerAngle.
  ASSERT_EQ(array->algorithm(0), acoustics::BeamSteer::SymmetricGainDelay);
  const auto drivers = array->driverInformation(0);
  ASSERT_EQ(drivers.size(), static_cast<std::size_t>(kDriversPerModule));

  std::string beam =
      "                            <Beam>\n"
      "                                <Properties>\n" +
      Prop(9, "Index", "0") + Prop(9, "Algorithm", "Symmetric Gain+Delay") +
      Prop(9, "DistanceTop", G(array->topRearDistance(0)), "m") +
      Prop(9, "DistanceBottom", G(array->bottomFrontDistance(0)), "m") +
      Prop(9, "AngleTop", F1(array->topRearAngle(0)), "Degrees") +
      Prop(9, "AngleBottom", F1(array->bottomFrontAngle(0)), "Degrees") +
      Prop(9, "BeamGain", G(array->gain(0)), "dB") + Prop(9, "GainShade", "On") +
      Prop(9, "SpreadAngle", F1(array->spreading(0)), "Degrees") +
      Prop(9, "SteerAngle", F1(array->steering(0)), "Degrees");
  for (int i = 0; i < kDriversPerModule; ++i) {
    // Delays are in seconds in the driver information and written in microseconds, hence the 1e6;
    // the pair for driver i carries driver=i.
    beam += Prop(9, "Delay", G(drivers[i].delay * 1e6), "usec", i);
    beam += Prop(9, "Gain", G(drivers[i].gain), "dB", i);
  }
  beam += Prop(9, "ArrayEQGain", G(array->getArrayEqGain(0)), "dB") +
          Prop(9, "ArrayEQFrequency", G(array->getArrayEqFreq(0)), "Hz") +
          Prop(9, "ArrayEQTilt", G(array->getArrayEqTilt(0))) +
          "                                </Properties>\n"
          "                            </Beam>\n";
  // Pitch is 0.0 because nothing set it; the user note comes out as the same UTF-8 bytes that went
  // in.
  EXPECT_EQ(Write(array), Document("0.0", "Stage left", "B\xC3\xBChne", 1, beam));
}

// Only beam 1 gets the case's algorithm, while beam 0 keeps the default and so shows the
// SymmetricGainDelay angles; this checks that the angle lines are chosen per beam, not per array.
TEST_F(BeamXmlGeneratorTest, AnglePropertiesFollowEachBeamsAlgorithm) {
  const std::vector<std::string> head = {"Index",    "Algorithm",   "DistanceTop", "DistanceBottom",
                                         "AngleTop", "AngleBottom", "BeamGain",    "GainShade"};
  struct Case {
    acoustics::BeamSteer::BeamAlgorithm algorithm;
    std::string text;
    std::vector<std::string> angles;
  };
  const std::vector<Case> cases = {
      {acoustics::BeamSteer::SymmetricGainDelay, "Symmetric Gain+Delay", {"SpreadAngle", "SteerAngle"}},
      {acoustics::BeamSteer::AsymmetricDelay, "Asymmetric Delay", {"SteerAngle"}},
      {acoustics::BeamSteer::AsymmetricSpiral, "Asymmetric Spiral", {}},
  };
  // Two modules give 48 drivers, so each beam lists 96 per-driver properties after its angle
  // lines.
  const int modules = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto array = MakeArray(modules, 2);
    array->setAlgorithm(1, c.algorithm);
    ASSERT_EQ(array->algorithm(1), c.algorithm);
    const auto beams = ReadBeams(Write(array));
    ASSERT_EQ(beams.size(), 2u);
    for (unsigned b = 0; b < 2; ++b) {
      std::vector<std::string> expected = head;
      // The expected names are the eight common ones, then the algorithm's angle lines (two, one
      // or none), then 48 Delay/Gain pairs, then the three array EQ lines.
      const auto& angles = b == 0 ? cases[0].angles : c.angles;
      expected.insert(expected.end(), angles.begin(), angles.end());
      std::vector<std::string> drivers;
      for (int d = 0; d < modules * kDriversPerModule; ++d) {
        expected.insert(expected.end(), {"Delay", "Gain"});
        drivers.insert(drivers.end(), {std::to_string(d), std::to_string(d)});
      }
      expected.insert(expected.end(), {"ArrayEQGain", "ArrayEQFrequency", "ArrayEQTilt"});
      std::vector<std::string> names, driverNumbers;
      for (const auto& p : beams[b]) {
        names.push_back(p.name);
        if (!p.driver.empty()) driverNumbers.push_back(p.driver);
      }
      EXPECT_EQ(names, expected) << "beam " << b;
      EXPECT_EQ(driverNumbers, drivers) << "beam " << b;
      // Index holds the beam number, and Algorithm holds that beam's display text.
      EXPECT_EQ(beams[b][0].value, std::to_string(b));
      EXPECT_EQ(beams[b][1].value, b == 0 ? "Symmetric Gain+Delay" : c.text);
    }
  }
}

TEST_F(BeamXmlGeneratorTest, PropertyAttributeOrderAndAlgorithmTexts) {
  struct Case {
    QString name, value, units;
    int driver;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Delay", "125", "usec", 3, "<Property name=\"Delay\" value=\"125\" driver=\"3\" units=\"usec\"/>"},
      {"Gain", "0", "dB", 0, "<Property name=\"Gain\" value=\"0\" driver=\"0\" units=\"dB\"/>"},
      {"Comments", "", "", -1, "<Property name=\"Comments\" value=\"\"/>"},
      {"Pitch", "30.0", "Degrees", -1, "<Property name=\"Pitch\" value=\"30.0\" units=\"Degrees\"/>"},
  };
  for (const Case& c : cases) {
    QString out;
    QXmlStreamWriter writer(&out);
    // Each case checks the attribute order and that driver -1 and empty units are left out, while
    // an empty value is still written.
    BeamXmlGenerator().writePropertyToStream(&writer, c.name, c.value, c.units, c.driver);
    writer.writeEndDocument();  // the writer closes an empty element only on what follows
    EXPECT_EQ(out.trimmed().toStdString(), c.expected);
  }
  // The enum values cast from 0 and 4 are expected to have no text.
  EXPECT_EQ(getTextForAlgorithm(static_cast<acoustics::BeamSteer::BeamAlgorithm>(0)), "");
  EXPECT_EQ(getTextForAlgorithm(static_cast<acoustics::BeamSteer::BeamAlgorithm>(4)), "");
}

}  // namespace
}  // namespace vornsys::testing

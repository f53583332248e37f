// Variants of Main.xml: whitespace and letter-case rules, algorithms, connections, entry
// paths and the ways an archive is rejected.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>

#include "acoustics/data/EQDataSpread.h"
#include "acoustics/data/LoudspeakerFile.h"
#include "tests/acoustics/data/ArchiveTestSupport.h"
#include "tools/vlfgen/Ln24vtDesign.h"
#include "tools/vlfgen/PistonDriver.h"
#include "tools/vlfgen/SpmWriter.h"

namespace vornsys::acoustics {
namespace {

using testsupport::MainXml;
using testsupport::Replace;
using vlfgen::Ln24vtDesign;

// The generated archive with its Main.xml replaced.
std::shared_ptr<LoudspeakerImpl> LoadWithMain(const std::string& mainXml, std::string* reason = nullptr) {
  vlfgen::VlfArchive archive = Ln24vtDesign::archive();
  archive.replace("Main.xml", mainXml);
  std::string why;
  // load reports why it refused an archive through why. Every other entry of the generated archive
  // stays, so only Main.xml differs from the good model.
  auto model = LoudspeakerFile::load(testsupport::WriteArchive(archive), why);
  if (reason != nullptr) *reason = why;
  return model;
}

// Wraps one connection's inner elements in a minimal Main.xml, through the shared MainXml helper,
// with the model name M.
std::string Connection(const std::string& inner) {
  return MainXml("<Info><Name>M</Name></Info><Mechanical><Connections><Connection>" + inner +
                 "</Connection></Connections></Mechanical>");
}

// The Acoustical path 'acoustic' prefixes the entries of data files. MaxBeams carries spaces
// around its number, so the tests also show the number is read despite them.
std::string Algorithms(const std::string& inner) {
  return MainXml("<Acoustical path='acoustic'><Beams><MaxBeams> 2 </MaxBeams><Algorithms>" + inner +
                 "</Algorithms></Beams></Acoustical>");
}

// With a data file, the algorithm gets an EQData element under path 'eq'. Without one, it holds
// only its name.
std::string Algorithm(const std::string& name, const std::string& dataFile = "") {
  std::string xml = "<Algorithm><Name>" + name + "</Name>";
  if (!dataFile.empty()) xml += "<EQData path='eq'><DataFile>" + dataFile + "</DataFile></EQData>";
  return xml + "</Algorithm>";
}

TEST(MainXmlVariants, InfoOnlyGivesABareModel) {
  // With only Info present, the load still succeeds. The name keeps its spaces, and the model has
  // no transducers, faces, beams, algorithms or connections.
  auto model = LoadWithMain(MainXml("<Info><Name> Col </Name><Family>Fam</Family><Desc>d</Desc></Info>"));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->getName(), " Col ");  // untrimmed
  EXPECT_EQ(model->getFamily(), "Fam");
  EXPECT_EQ(model->getDescription(), "d");
  EXPECT_TRUE(model->getTransducers().empty());
  EXPECT_TRUE(model->getDXFFaces().empty());
  EXPECT_EQ(model->getMaxBeams(), 0);
  EXPECT_FALSE(model->hasBeams());
  EXPECT_TRUE(model->getAlgorithmTypes().empty());
  EXPECT_TRUE(model->getConnections().connections.empty());
}

// Markup inside comments, CDATA sections and processing instructions, and what looks like
// the end of an element in attribute values and text, opens or closes no element, however
// much of it there is: such a description is read.
TEST(MainXmlVariants, MarkupThatIsNoElementDoesNotCountAsNesting) {
  std::string markup;
  std::string ends;
  // 300 start tags inside non-element markup, and 300 copies of '/>&gt;' inside an attribute value
  // or text. None of it nests, so the load must not refuse it as too deep.
  for (int i = 0; i < 300; ++i) markup += "<x>";
  for (int i = 0; i < 300; ++i) ends += "/>&gt;";
  for (const std::string& place :
       {"<!--" + markup + "-->", "<?note " + markup + "?>", "<Desc><![CDATA[" + markup + "]]></Desc>",
        "<Family path='" + ends + "'/>", "<Desc>" + ends + "</Desc>"}) {
    // Names the failing place in the output by its first 12 characters.
    SCOPED_TRACE(place.substr(0, 12));
    auto model = LoadWithMain(MainXml("<Info><Name>Col</Name>" + place + "</Info>"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getName(), "Col");
  }
}

TEST(MainXmlVariants, ElementNamesIgnoreLetterCaseAndTextStopsAtAZeroByte) {
  // Only Info and Root change case, so matching names without regard to case must still find every
  // section.
  std::string xml = Replace(Replace(Ln24vtDesign::mainXml(), "<Info>", "<INFO>"), "</Info>", "</INFO>");
  xml = Replace(xml, "<Root>", "<root>");
  xml = Replace(xml, "</Root>", "</root>");
  // A zero byte and an unclosed tag follow the document. Reading stops at the zero byte, so the
  // trailing text is never parsed.
  xml += std::string(1, '\0') + "<garbage";
  auto model = LoadWithMain(xml);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->getName(), "LN24VT");
  // All 24 transducers still load, so the renamed elements did not cut off the acoustical part.
  EXPECT_EQ(model->getTransducers().size(), 24u);
}

TEST(MainXmlVariants, AlgorithmNamesAndTables) {
  auto model = LoadWithMain(Algorithms(Algorithm(" AsymmetricalSpiral ") + Algorithm("symmetricalspreadsteer") +
                                       Algorithm("ASYMMETRICALSTEER", "LN24VT_SpreadEQ.xml") +
                                       Algorithm("unknown", "LN24VT_SpreadEQ.xml")));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->getMaxBeams(), 2);
  // Listed in the order spiral, spread, steer, unknown, the types come back as 1, 2, 3. That is
  // ascending order, not listing order, and the unknown name adds nothing.
  EXPECT_EQ(model->getAlgorithmTypes(), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(model->getBeamEQTables().empty());  // no data file for 1 and 3; 2 reads none

  // Twice the same algorithm: listed twice, the first table stays (here an empty one,
  // its entry being missing).
  model = LoadWithMain(Algorithms(Algorithm("symmetricalspreadsteer", "missing.xml") +
                                  Algorithm("symmetricalspreadsteer", "LN24VT_SpreadEQ.xml") +
                                  Algorithm("asymmetricalspiral", "LN24VT_SpreadEQ.xml")));
  ASSERT_NE(model, nullptr);
  // Repeated algorithms are not merged: spread twice gives two 1s.
  EXPECT_EQ(model->getAlgorithmTypes(), (std::vector<int>{1, 1, 3}));
  ASSERT_EQ(model->getBeamEQTables().count(1), 1u);
  // The first table for type 1 is kept although it is null, so the good data file listed second is
  // never used for it.
  EXPECT_EQ(model->getBeamEQTables().at(1), nullptr);
  // A spread table read as a spiral one has no "Modules" directly below its root: empty table.
  EXPECT_NE(model->getBeamEQTables().at(3), nullptr);

  model = LoadWithMain(Algorithms(Algorithm("symmetricalspreadsteer", "LN24VT_SpreadEQ.xml")));
  ASSERT_NE(model, nullptr);
  // With a readable data file of its own kind, type 1 gets an EQDataSpread table.
  EXPECT_NE(std::dynamic_pointer_cast<EQDataSpread>(model->getBeamEQTables().at(1)), nullptr);
}

TEST(MainXmlVariants, BeamTableThatIsNotATableIsStoredEmpty) {
  vlfgen::VlfArchive archive = Ln24vtDesign::archive();
  // A damaged table entry does not refuse the archive: each table algorithm still gets a map
  // entry, holding null.
  archive.replace(Ln24vtDesign::kSpreadEntry, "<NotRoot/>");
  archive.replace(Ln24vtDesign::kSpiralEntry, "not xml <<");
  auto model = LoudspeakerFile::load(testsupport::WriteArchive(archive));
  ASSERT_NE(model, nullptr);
  // Two entries, for types 1 and 3.
  ASSERT_EQ(model->getBeamEQTables().size(), 2u);
  EXPECT_EQ(model->getBeamEQTables().at(1), nullptr);
  EXPECT_EQ(model->getBeamEQTables().at(3), nullptr);
}

TEST(MainXmlVariants, ReadBeamEQDataReadsOnlyForTableAlgorithms) {
  vlfgen::VlfArchive archive = Ln24vtDesign::archive();
  ZipFile zip(testsupport::WriteArchive(archive));
  auto stream = zip.createStreamForEntry(Ln24vtDesign::kSpreadEntry, false);
  ASSERT_NE(stream, nullptr);
  // Only a table algorithm with a stream gets a table. AsymmetricDelay gives null even with a
  // valid spread entry, and a null stream gives null.
  EXPECT_EQ(LoudspeakerFile::readBeamEQData(BeamSteer::AsymmetricDelay, std::move(stream)), nullptr);
  EXPECT_EQ(LoudspeakerFile::readBeamEQData(BeamSteer::SymmetricGainDelay, nullptr), nullptr);
  // A fresh stream is needed, because the first one was moved into the earlier call.
  EXPECT_NE(LoudspeakerFile::readBeamEQData(BeamSteer::SymmetricGainDelay,
                                            zip.createStreamForEntry(Ln24vtDesign::kSpreadEntry, false)),
            nullptr);
}

TEST(MainXmlVariants, ConnectionRules) {
  struct Case {
    const char* inner;
    size_t accepted;
    int position;
    const char* name;
  };
  // Position words match after trimming and regardless of case. An unknown word such as "top", or
  // a blank name, drops the connection without an error. A yaw of pi written to 16 digits is
  // accepted, and every accepted connection is expected to have type 1.
  const Case cases[] = {
      {"<Name> LN24VT </Name><Position> Above </Position>", 1, Connection::Above, "LN24VT"},
      {"<Name>LN24VT</Name><Position>top</Position>", 0, 0, ""},
      {"<Name>  </Name><Position>below</Position>", 0, 0, ""},
      {"<Name>Ab</Name><Position>LEFT</Position>", 1, Connection::Left, "Ab"},
      {"<Name>X</Name><Position>back</Position><Yaw>3.141592653589793</Yaw>", 1, Connection::Back, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    auto model = LoadWithMain(Connection(c.inner));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->getConnections().connections.size(), c.accepted);
    if (c.accepted == 0) continue;
    const auto& connection = model->getConnections().connections[0];
    EXPECT_EQ(connection.position, c.position);
    EXPECT_EQ(connection.type, 1);
    EXPECT_EQ(connection.name, c.name);  // trimmed, letter case kept
  }
  // Out-of-range angles throw invalid_argument naming the angle, and the exception leaves load
  // instead of becoming a null model. 3.1416 lies just above pi, unlike the 3.141592653589793
  // accepted above, and NaN is refused as well.
  const std::pair<const char*, const char*> errors[] = {
      {"<Pitch>1.6</Pitch>", "Invalid connection pitch"},
      {"<Yaw>3.1416</Yaw>", "Invalid connection yaw"},
      {"<Roll>-4</Roll>", "Invalid connection roll"},
      {"<Yaw>nan</Yaw>", "Invalid connection yaw"},
  };
  for (const auto& [angle, error] : errors) {
    SCOPED_TRACE(angle);
    try {
      LoadWithMain(Connection(std::string("<Name>X</Name><Position>below</Position>") + angle));
      // Reached only if load returns instead of throwing.
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), error);
    }
  }
}

TEST(MainXmlVariants, ConnectionTransformTurnsRollPitchYawThenMoves) {
  const double pi = 3.14159265358979323846;
  auto model =
      LoadWithMain(Connection("<Name>X</Name><Position>below</Position><Yaw>1.5707963267948966</Yaw><X>1</X>"));
  ASSERT_NE(model, nullptr);
  const auto& m = model->getConnections().connections[0].transform;
  // A yaw of pi/2 turns (1,0,0) to (0,1,0), and the X of 1 then moves it to (1,1,0).
  EXPECT_EQ(m.TransformPoint({1, 0, 0}), math::Vector3T<double>(1, 1, 0));
  // About fixed axes: roll first, then pitch, then yaw.
  const auto t = LoudspeakerFile::connectionTransform(0, 0, 0, pi / 2, 0, pi / 2);
  const auto p = t.TransformPoint({0, 1, 0});  // roll lifts y onto z; yaw leaves z alone
  // Tolerances of 1e-12, because sines and cosines of pi/2 leave rounding residue: cos(pi/2) is
  // about 6e-17, not 0.
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 0, 1e-12);
  EXPECT_NEAR(p.z, 1, 1e-12);
  const auto q = LoudspeakerFile::connectionTransform(0, 0, 0, pi / 2, pi / 2, 0).TransformPoint({0, 0, 1});
  EXPECT_NEAR(q.x, 0, 1e-12);  // pitch turns z onto x, yaw then x onto y
  EXPECT_NEAR(q.y, 1, 1e-12);
}

TEST(MainXmlVariants, EntryPathsFromPathAttributes) {
  const std::string spm = vlfgen::SpmWriter::write(Ln24vtDesign::acousticModel());
  // A backslash counts as a separator, and a missing trailing '/' is supplied, so "a\\" + "b/" and
  // "a" + "b" both reach the entry a/b/file.
  for (const auto& [root, acoustical] : {std::pair<std::string, std::string>{"a\\", "b/"}, {"a", "b"}}) {
    vlfgen::VlfArchive archive;
    archive.add("Main.xml", "<Root path='" + root + "'><Acoustical path='" + acoustical +
                                "'><SPM>file</SPM></Acoustical></Root>");
    archive.add("a/b/file", spm);
    auto model = LoudspeakerFile::load(testsupport::WriteArchive(archive));
    ASSERT_NE(model, nullptr) << root << " " << acoustical;
    EXPECT_EQ(model->getTransducers().size(), 24u);
  }
  auto xml = juce::XmlDocument::parse("<Root path='r'><A path='x\\y'><B/></A></Root>");
  juce::XmlElement* b = xml->getChildByName("A")->getChildByName("B");
  // buildPath joins the path attributes from the root down to the element, ending each with '/'
  // and turning backslashes into '/'. So r, then x\y, gives r/x/y/, and B, having no attribute,
  // adds nothing.
  EXPECT_EQ(buildPath(xml.get(), b), "r/x/y/");
  // A null element gives an empty path.
  EXPECT_EQ(buildPath(xml.get(), nullptr), "");
  juce::XmlElement outside("C");
  outside.setAttribute("path", "c");
  // An element outside the tree contributes only its own path attribute.
  EXPECT_EQ(buildPath(xml.get(), &outside), "c/");
}

// A Root holding 100,000 repetitions of one level, each closed by "</a>" after them all.
std::string Levels(const std::string& level) {
  std::string x = "<Root>";
  for (int i = 0; i < 100000; ++i) x += level;
  for (int i = 0; i < 100000; ++i) x += "</a>";
  return x + "</Root>";
}

// Every case must return a null model with a non-empty reason, instead of throwing or failing to
// return. This includes the texts 100,000 levels deep.
TEST(MainXmlVariants, ArchivesThatCannotBeUsed) {
  struct Case {
    const char* what;
    std::string mainXml;
  };
  const Case cases[] = {
      {"not XML", "<Root><Info>"},
      // Well formed but for one byte that no UTF-8 text holds.
      {"not UTF-8", "<Root><Info><Name>\xff</Name></Info></Root>"},
      {"document element not Root", "<Model><Info><Name>M</Name></Info></Model>"},
      {"acoustic model missing", MainXml("<Acoustical><SPM>nothere.spm</SPM></Acoustical>")},
      {"nested far too deep", "<Root>" + std::string(100000, '<') + "</Root>"},
      // Each level's "/>" is character data, not the end of an element.
      {"deep, with text that looks like empty elements",
       [] {
         std::string x = "<Root>";
         for (int i = 0; i < 100000; ++i) x += "<a>/>";
         for (int i = 0; i < 100000; ++i) x += "</a>";
         return x + "</Root>";
       }()},
      // Markup the parser reads otherwise than a plain scan of the text would, hiding a
      // nesting from it.
      {"a comment inside a start tag holding its end", Levels("<a <!--/>-->>")},
      {"a processing instruction inside a start tag holding its end", Levels("<a <?p/>?>>")},
      {"a quote that opens no attribute value",
       [] {
         std::string x = "<Root><r \"";
         for (int i = 0; i < 100000; ++i) x += "<a>";
         return x + "\"/></Root>";
       }()},
      {"a reference that reads on past its quote", Levels("<a b=\"&#x\"/>\" >")},
      {"a reference that reads on past end tags",
       [] {
         std::string x = "<Root>";
         for (int i = 0; i < 100000; ++i) x += "<a>&x</a>;";
         return x + "</Root>";
       }()},
      // The parser goes back and forth between the two for ever.
      {"a processing instruction followed by text", MainXml("<Info><Name>M</Name><?p?>t</Info>")},
      {"entities declared as markup that nests itself",
       "<!DOCTYPE Root [<!ENTITY e \"<a>&e;</a>\">]><Root><Info><Name>&e;</Name></Info></Root>"},
      {"deep but well formed",
       [] {
         // Even 5000 properly nested levels are refused, so the allowed depth is below 5000.
         std::string x = "<Root>";
         for (int i = 0; i < 5000; ++i) x += "<a>";
         for (int i = 0; i < 5000; ++i) x += "</a>";
         return x + "</Root>";
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reason;
    EXPECT_EQ(LoadWithMain(c.mainXml, &reason), nullptr);
    EXPECT_FALSE(reason.empty());
  }
  vlfgen::VlfArchive archive = Ln24vtDesign::archive();
  // An empty acoustic model entry refuses the archive.
  archive.replace(Ln24vtDesign::kModelEntry, "");
  EXPECT_EQ(LoudspeakerFile::load(testsupport::WriteArchive(archive)), nullptr);  // empty entry
  // With Main.xml also removed, the archive has no description and is refused as well.
  archive.remove("Main.xml");
  EXPECT_EQ(LoudspeakerFile::load(testsupport::WriteArchive(archive)), nullptr);
}

}  // namespace
}  // namespace vornsys::acoustics

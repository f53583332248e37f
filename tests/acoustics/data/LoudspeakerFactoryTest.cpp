/*
 * Tests the process-wide loudspeaker catalogue. It covers how initialize walks a folder of .vlf
 * archives, which files it skips or lists as failures, and how models are looked up by name and
 * family. It also checks that each lookup hands out a separate model. Each test writes archives
 * into a fresh temporary folder, calls initialize on it and then queries the catalogue. Archive
 * contents come from the LN24VT design, with Main.xml edited by text replacement wherever a test
 * needs another name, family or a bad value.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>

#include "acoustics/data/LoudspeakerFactory.h"
#include "tests/acoustics/data/ArchiveTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tools/vlfgen/Ln24vtDesign.h"
#include "tools/vlfgen/SpmWriter.h"

namespace vornsys::acoustics {
namespace {

using testsupport::Replace;
using vlfgen::Ln24vtDesign;

// The catalogue is process-wide: each test starts from an empty one and leaves behind
// what the other tests of this program read, the generated archive's folder.
class LoudspeakerFactoryTest : public ::testing::Test {
 protected:
  // Clearing first keeps each test's expectations independent of what an earlier test or the
  // teardown reload left in the singleton.
  void SetUp() override { LoudspeakerFactory::instance().clear(); }
  void TearDown() override {
    const std::string archive = VORN_GENERATED_ARCHIVE;
    LoudspeakerFactory::instance().clear();
    // VORN_GENERATED_ARCHIVE is a file path, and everything before its last '/' is its folder, so
    // "/build/gen/LN24VT.vlf" gives "/build/gen". A path with no '/' makes find_last_of return
    // npos, and substr(0, npos) keeps the whole string.
    LoudspeakerFactory::instance().initialize(archive.substr(0, archive.find_last_of('/')));
  }
  // A reference to the singleton, so test bodies write catalogue.x instead of
  // LoudspeakerFactory::instance().x.
  LoudspeakerFactory& catalogue = LoudspeakerFactory::instance();
};

// Renames the LN24VT model. An empty family removes the Family element entirely, so the model
// reads with no family. Each Replace only takes effect if the design's Main.xml holds exactly
// these tags.
vlfgen::VlfArchive Renamed(const std::string& name, const std::string& family) {
  vlfgen::VlfArchive archive = Ln24vtDesign::archive();
  std::string xml = Replace(Ln24vtDesign::mainXml(), "<Name>LN24VT</Name>", "<Name>" + name + "</Name>");
  xml = Replace(xml, "<Family>LN Series</Family>", family.empty() ? "" : "<Family>" + family + "</Family>");
  archive.replace("Main.xml", xml);
  return archive;
}

TEST_F(LoudspeakerFactoryTest, NothingToReadIsReportedOnTheDebugOutput) {
  const std::string folder = testing::MakeTemporaryFolder("catalogue");
  juce::File(juce::String(folder + "/text.vlf")).replaceWithText("not a zip archive");
  // First a folder that does not exist, then one holding only a .vlf that is no zip. Both leave
  // the catalogue empty and print the folder followed by the no-files message. Only the unreadable
  // file counts as a failure, so the expected counts are 0 and then 1.
  for (const std::string& where : {folder + "/missing", folder}) {
    ::testing::internal::CaptureStderr();
    const auto failures = catalogue.initialize(where);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(catalogue.getFamilyNames().empty());
    EXPECT_EQ(err, where + "\nNo loudspeaker files found!\n");
    EXPECT_EQ(failures.size(), where == folder ? 1u : 0u);
  }
}

// Archives two subfolders down are read, while the .zip file is not. Of two files holding the same
// model name, the one read first stays, and the test expects one.vlf to be reached before two.vlf.
TEST_F(LoudspeakerFactoryTest, ReadsNestedFoldersAndTheFirstOfTwoSameNamesWins) {
  const std::string folder = testing::MakeTemporaryFolder("catalogue");
  juce::File(juce::String(folder + "/a/b")).createDirectory();
  testsupport::WriteArchive(Renamed("Deep", "F2"), "deep.vlf", folder + "/a/b");
  testsupport::WriteArchive(Renamed("NoFamily", ""), "nofamily.vlf", folder + "/a");
  testsupport::WriteArchive(Ln24vtDesign::archive(), "one.vlf", folder);
  testsupport::WriteArchive(Ln24vtDesign::archive(), "two.vlf", folder);
  testsupport::WriteArchive(Ln24vtDesign::archive(), "ignored.zip", folder);

  // initialize returns its problem lines, and the duplicate is the only one. It has the form:
  // path, "skipped", the model name, and the path the model was first read from.
  const auto lines = catalogue.initialize(folder);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            folder + "/two.vlf: skipped: the model \"LN24VT\" was already read from " + folder + "/one.vlf");
  auto names = catalogue.getNames();
  // getNames gives no order the test relies on, so the list is sorted before comparing.
  names.sort();
  EXPECT_EQ(names, (std::list<std::string>{"Deep", "LN24VT", "NoFamily"}));
  EXPECT_EQ(catalogue.getNamesByFamily("LN Series"), (std::list<std::string>{"LN24VT"}));
  // A model with no Family element is listed under the empty family name.
  EXPECT_EQ(catalogue.getNamesByFamily(""), (std::list<std::string>{"NoFamily"}));
  EXPECT_TRUE(catalogue.getNamesByFamily("Nope").empty());
  // Three families: F2 from Deep, "LN Series" from LN24VT, and the empty one from NoFamily.
  EXPECT_EQ(catalogue.getFamilyNames().size(), 3u);
  EXPECT_NE(catalogue.getLoudspeaker("NoFamily"), nullptr);
}

TEST_F(LoudspeakerFactoryTest, DamagedArchivesAreSkippedAndListed) {
  const std::string folder = testing::MakeTemporaryFolder("catalogue");
  testsupport::WriteArchive(Ln24vtDesign::archive(), "good.vlf", folder);
  vlfgen::VlfArchive badFace = Renamed("Bad", "F");
  vlfgen::SpmModel model = Ln24vtDesign::acousticModel();
  // A face type the loader refuses. The rewritten acoustic model replaces the archive's own entry,
  // so only this archive fails with "Invalid dxf type".
  model.faces[0].type = 9;
  badFace.replace(Ln24vtDesign::kModelEntry, vlfgen::SpmWriter::write(model));
  testsupport::WriteArchive(badFace, "badface.vlf", folder);
  vlfgen::VlfArchive badPitch = Renamed("Bad2", "F");
  // The Replace only changes anything if the generated Main.xml holds a pitch of exactly 0. The
  // pitch of 2 is then refused when the archive is read.
  badPitch.replace("Main.xml", Replace(*badPitch.find("Main.xml"), "<Pitch>0</Pitch>", "<Pitch>2</Pitch>"));
  testsupport::WriteArchive(badPitch, "badpitch.vlf", folder);
  // A truncated zip file.
  const std::string bytes = Ln24vtDesign::archive().toZipBytes();
  // Half the bytes leave a file that is no complete zip. Its reason text is not asserted, so only
  // the path prefix of its failure line is checked.
  juce::File(juce::String(folder + "/cut.vlf")).replaceWithData(bytes.data(), bytes.size() / 2);

  auto failures = catalogue.initialize(folder);
  // Sorting makes the assertions independent of the order files are found in; the paths sort as
  // badface, badpitch, cut.
  std::sort(failures.begin(), failures.end());
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(failures[0], folder + "/badface.vlf: Invalid dxf type");
  EXPECT_EQ(failures[1], folder + "/badpitch.vlf: Invalid connection pitch");
  EXPECT_NE(failures[2].find(folder + "/cut.vlf: "), std::string::npos);
  // Of four archives, only the good one's model is in the catalogue.
  EXPECT_EQ(catalogue.getNames(), (std::list<std::string>{"LN24VT"}));
}

// Each getLoudspeaker call returns a new object with its own uid. Muting or reindexing one leaves
// the others, and later lookups, unchanged.
TEST_F(LoudspeakerFactoryTest, EveryRequestGetsItsOwnCopy) {
  const std::string folder = testing::MakeTemporaryFolder("catalogue");
  testsupport::WriteArchive(Ln24vtDesign::archive(), "ln.vlf", folder);
  catalogue.initialize(folder);
  // Both an empty name and a prefix of a real name find nothing, so lookup needs the whole name.
  EXPECT_EQ(catalogue.getLoudspeaker(""), nullptr);
  EXPECT_EQ(catalogue.getLoudspeaker("LN24"), nullptr);
  auto a = std::dynamic_pointer_cast<LoudspeakerImpl>(catalogue.getLoudspeaker("LN24VT"));
  auto b = std::dynamic_pointer_cast<LoudspeakerImpl>(catalogue.getLoudspeaker("LN24VT"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(a->getUid(), b->getUid());
  EXPECT_TRUE(a->isTreeBuilt());
  a->setMute(true);
  a->setIndex(2);
  EXPECT_FALSE(b->isMuted());
  EXPECT_EQ(catalogue.getLoudspeaker("LN24VT")->getIndex(), 0);
  // Two toggles cancel out, leaving the mute set above in place.
  a->toggleMute();
  a->toggleMute();
  EXPECT_TRUE(a->isMuted());
  // The copy keeps the mute flag, but its index is expected to be 0 rather than the 2 given to a.
  LoudspeakerImpl copyOfMuted(*a);
  EXPECT_TRUE(copyOfMuted.isMuted());
  EXPECT_EQ(copyOfMuted.getIndex(), 0);
}

}  // namespace
}  // namespace vornsys::acoustics

/*
 * Tests the ZipFile reader and its ZipStream against archives written with JUCE's zip builder. The
 * tests cover entry lookup by exact or case-blind name and by index, refusal of empty or
 * mismatched entries, and typed reads and their zero answers past the end. They also cover line
 * splitting and an entry whose directory claims a size it does not hold. WriteZip produces each
 * archive in a temporary folder, ZipFile opens it by path, and streams are created from its
 * entries.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "acoustics/data/ZipFile.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys::acoustics {
namespace {

// Every entry is deflated at level 9 with one fixed time. The MemoryInputStream keeps its own copy
// of the bytes, and the builder takes ownership of the stream.
std::string WriteZip(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& entries) {
  juce::ZipFile::Builder builder;
  const juce::Time time(2024, 0, 1, 12, 0, 0);
  for (const auto& [name, bytes] : entries) {
    builder.addEntry(new juce::MemoryInputStream(bytes.data(), bytes.size(), true), 9,
                     juce::String::fromUTF8(name.c_str()), time);
  }
  const std::string path = folder + "/test.zip";
  juce::File file(juce::String::fromUTF8(path.c_str()));
  // Deleted first, because a JUCE FileOutputStream appends to an existing file instead of
  // truncating it.
  file.deleteFile();
  juce::FileOutputStream out(file);
  EXPECT_TRUE(builder.writeToStream(out, nullptr));
  return path;
}

TEST(ZipFile, NotAZipHasNoEntries) {
  const std::string folder = testing::MakeTemporaryFolder("zip");
  juce::File(juce::String(folder + "/text.vlf")).replaceWithText("hello");
  // A text file, a missing file and a folder each open as a zip with no entries rather than
  // failing, and each keeps the path it was given.
  for (const std::string& path : {folder + "/text.vlf", folder + "/missing.vlf", folder}) {
    ZipFile zip(path);
    EXPECT_EQ(zip.getNumEntries(), 0);
    EXPECT_EQ(zip.createStreamForEntry("Main.xml", false), nullptr);
    EXPECT_EQ(zip.getPath(), path);
  }
}

TEST(ZipFile, FindsEntriesByExactNameOrPosition) {
  const std::string folder = testing::MakeTemporaryFolder("zip");
  ZipFile zip(WriteZip(folder, {{"Main.xml", "<Root/>"}, {"data/empty.bin", ""}, {"a/b.bin", "xy"}}));
  ASSERT_EQ(zip.getNumEntries(), 3);
  // The bool selects case-blind matching: false finds nothing for "main.xml", while true finds
  // "Main.xml". A miss returns an entry with an empty filename.
  EXPECT_EQ(zip.getEntry("main.xml", false).filename, "");
  EXPECT_EQ(zip.getEntry("main.xml", true).filename, "Main.xml");
  EXPECT_EQ(zip.getEntry(2).filename, "a/b.bin");
  EXPECT_EQ(zip.getEntry(2).uncompressedSize, 2);
  EXPECT_GT(zip.getEntry(2).fileTime, 0);
  // Index 3 is past the last of three entries, so it gives the empty entry.
  EXPECT_EQ(zip.getEntry(3).filename, "");
  EXPECT_EQ(zip.createStreamForEntry("data/empty.bin", false), nullptr);  // zero bytes
  EXPECT_EQ(zip.createStreamForEntry("main.xml", false), nullptr);
  // 0u selects lookup by index rather than by name.
  auto stream = zip.createStreamForEntry(0u);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->readEntireStreamAsString(), "<Root/>");

  // A stream can be requested from an entry value. One altered in any field matches no real entry
  // and yields null.
  ZipFile::ZipEntry forged = zip.getEntry(2);
  forged.fileTime += 1000;  // must match name, size and time
  EXPECT_EQ(zip.createStreamForEntry(forged), nullptr);
}

TEST(ZipFile, TypedReadsAreLittleEndianAndAnswerZerosAtTheEnd) {
  const std::string folder = testing::MakeTemporaryFolder("zip");
  const std::string bytes(
      "\x01\x02\x03\x04"
      "\x00\x00\xc0\x3f"
      "abc\0def"
      "\x0a\x0b\x0c",
      18);
  ZipFile zip(WriteZip(folder, {{"e", bytes}}));
  auto s = zip.createStreamForEntry("e", false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getTotalLength(), 18);
  EXPECT_EQ(s->readInt(), 0x04030201);
  EXPECT_EQ(s->readFloat(), 1.5f);
  EXPECT_EQ(s->readString(), "abc");
  EXPECT_EQ(s->getPosition(), 12);  // after the zero byte
  // 4 bytes for the int, 4 for the float and 4 for "abc" with its zero make 12 read, leaving 18 -
  // 12 = 6.
  EXPECT_EQ(s->getNumBytesRemaining(), 6);
  s->skipNextBytes(3);
  EXPECT_EQ(s->readInt(), 0);  // only 3 bytes left
  char buffer[8];
  // The failed readInt consumed nothing, so all 3 remaining bytes are still read here.
  EXPECT_EQ(s->read(buffer, 8), 3);
  EXPECT_TRUE(s->isExhausted());
  EXPECT_EQ(s->readInt(), 0);
  EXPECT_EQ(s->read(nullptr, 4), 0);
  // Skipping stops at the length of 18. setPosition refuses 19, past the end, but accepts 0.
  s->skipNextBytes(1000);
  EXPECT_EQ(s->getPosition(), 18);
  EXPECT_FALSE(s->setPosition(19));
  EXPECT_TRUE(s->setPosition(0));
  // The first 8 bytes read as one value, with the int's bytes as the low half and the float's as
  // the high half.
  EXPECT_EQ(s->readInt64(), 0x3fc0000004030201LL);
}

TEST(ZipFile, LinesEndAtAnyLineBreak) {
  const std::string folder = testing::MakeTemporaryFolder("zip");
  // A \r\n pair, a lone \r and a lone \n each end a line. The unterminated last line comes from
  // readEntireStreamAsString, after which readNextLine gives an empty string.
  ZipFile zip(WriteZip(folder, {{"t", "one\r\ntwo\rthree\nfour"}}));
  auto s = zip.createStreamForEntry("t", false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->readNextLine(), "one");
  EXPECT_EQ(s->readNextLine(), "two");
  EXPECT_EQ(s->readNextLine(), "three");
  EXPECT_EQ(s->readEntireStreamAsString(), "four");
  EXPECT_EQ(s->readNextLine(), "");
}

TEST(ZipFile, EmptyStreamAnswersZeros) {
  // A default-constructed stream holds no data. Every read answers zero or empty, and even
  // position 0 cannot be set.
  ZipFile::ZipStream s;
  EXPECT_EQ(s.getTotalLength(), 0);
  EXPECT_TRUE(s.isExhausted());
  EXPECT_EQ(s.readInt(), 0);
  EXPECT_EQ(s.readDouble(), 0.0);
  EXPECT_EQ(s.readString(), "");
  EXPECT_FALSE(s.setPosition(0));
}

TEST(ZipFile, ALyingSizeIsNeitherAllocatedNorBelieved) {
  // A stored entry whose sizes claim 3 GB: the stream holds what is really there.
  const std::string folder = testing::MakeTemporaryFolder("zip");
  juce::ZipFile::Builder builder;
  // Level 0 stores the bytes uncompressed, so the size in the directory is the only thing that
  // differs from the data.
  builder.addEntry(new juce::MemoryInputStream("abcd", 4, true), 0, "e", juce::Time(2024, 0, 1, 12, 0, 0));
  juce::MemoryOutputStream out;
  builder.writeToStream(out, nullptr);
  juce::MemoryBlock data = out.getMemoryBlock();
  auto* bytes = static_cast<unsigned char*>(data.getData());
  const unsigned char huge[4] = {0x00, 0x00, 0x00, 0xC0};
  // Scans every offset for the central-directory signature and overwrites the 4 size bytes after
  // it. Local headers keep their true sizes.
  for (size_t i = 0; i + 4 <= data.getSize(); ++i) {
    // Central directory: uncompressed size at offset 24 from its signature.
    if (bytes[i] == 0x50 && bytes[i + 1] == 0x4b && bytes[i + 2] == 0x01 && bytes[i + 3] == 0x02) {
      std::memcpy(bytes + i + 24, huge, 4);
    }
  }
  const std::string path = folder + "/lying.zip";
  juce::File(juce::String(path)).replaceWithData(data.getData(), data.getSize());
  ZipFile zip(path);
  ASSERT_EQ(zip.getNumEntries(), 1);
  // 0xC0000000 is 3221225472, the number that appears in the damage text.
  EXPECT_EQ(zip.getEntry(0u).uncompressedSize, 0xC0000000LL);
  // Nothing of the claimed size is allocated, and an entry that inflates to less than it
  // declares is refused with its reason.
  EXPECT_EQ(zip.createStreamForEntry(0u), nullptr);
  // damage() gives the reason the last stream was refused, naming the entry, its real size and its
  // declared size.
  EXPECT_EQ(zip.damage(), "entry \"e\" inflates to 4 bytes, not the 3221225472 its directory declares");
}

}  // namespace
}  // namespace vornsys::acoustics

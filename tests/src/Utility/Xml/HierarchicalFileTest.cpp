/*
 * Tests HierarchicalFile, an XML document built from element handles, and how it is stored on
 * disk. The fixture gives each test a temporary folder, collects log output and sets the log level
 * back to Error afterwards. LoggedTexts returns only the messages logged since its last call, so
 * each check sees only the lines from the step just run. MakeSettings builds a small document with
 * non-ASCII and markup characters, which the tests store, reload and compare with exact expected
 * bytes. Further tests cover failure messages, keeping the old file whole when a write fails part
 * way, the null root of an empty document, editing values and attributes, and filtering characters
 * that XML 1.0 forbids.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "src/Utility/HierarchicalFile.h"
#include "src/Utility/Logger.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys {
namespace {

namespace fs = std::filesystem;

class HierarchicalFileTest : public ::testing::Test {
 protected:
  // SetUp runs before every test, so each test gets a fresh folder; the directory counts below
  // rely on it starting empty.
  void SetUp() override { folder_ = testing::MakeTemporaryFolder("xml"); }
  // Sets the shared logger back to the Error level after each test.
  void TearDown() override { Logger::instance()->setLogLevel(LogLevel::Error); }

  QString Path(const std::string& name) const { return QString::fromStdString(folder_ + "/" + name); }

  static std::string ReadBytes(QString const& path) {
    // Binary mode keeps the bytes exact, with no newline translation.
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void WriteBytes(QString const& path, const std::string& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
  }

  // The text of every line logged since the last call, without time stamps.
  std::vector<std::string> LoggedTexts() {
    std::vector<std::string> texts;
    for (const auto& line : collector_.Flush()) texts.push_back(line.substr(29));
    return texts;
  }

  std::string folder_;
  testing::LogCollector collector_;
};

// A document shaped like the settings file: a versioned root with key/value children.
std::shared_ptr<HierarchicalFile> MakeSettings() {
  auto file = std::make_shared<HierarchicalFile>();
  // The first child created on the file becomes the top-level element.
  auto root = file->CreateChildElement(QStringLiteral("Settings"));
  root->AddAttribute(QStringLiteral("Version"), QStringLiteral("1"));
  auto units = root->CreateChildElement(QStringLiteral("Units"));
  units->CreateChildElement(QStringLiteral("Temperature"))->SetValue(QStringLiteral("\u00B0C"));
  // The name mixes non-ASCII letters with <, &, > and a quote, so the tests can check both
  // encoding and escaping.
  root->CreateChildElement(QStringLiteral("Name"))->SetValue(QStringLiteral("Gro\u00DFe Halle \u97F3 <&> \"q\""));
  return file;
}

TEST_F(HierarchicalFileTest, StoredFileHasRootFirstAndFourSpaceIndent) {
  auto file = MakeSettings();
  ASSERT_TRUE(file->Store(Path("Settings.xml")));
  const std::string expected =
      "<Settings Version=\"1\">\n"
      "    <Units>\n"
      "        <Temperature>\xC2\xB0"
      "C</Temperature>\n"
      "    </Units>\n"
      "    <Name>Gro\xC3\x9F"
      "e Halle \xE9\x9F\xB3 &lt;&amp;> \"q\"</Name>\n"
      "</Settings>\n";
  EXPECT_EQ(ReadBytes(Path("Settings.xml")), expected);
  // ToString yields the same text as the stored file.
  EXPECT_EQ(file->ToString().toStdString(), expected);
  EXPECT_TRUE(LoggedTexts().empty()) << "a non-ASCII document must not report a write error";
}

TEST_F(HierarchicalFileTest, StoreAndLoadRoundTripNonAsciiText) {
  ASSERT_TRUE(MakeSettings()->Store(Path("round.xml")));
  auto loaded = HierarchicalFile::CreateFromFile(Path("round.xml"));
  ASSERT_TRUE(loaded);
  auto root = loaded->GetTopLevelElement();
  EXPECT_EQ(root->GetName(), QStringLiteral("Settings"));
  EXPECT_EQ(root->GetAttribute(QStringLiteral("Version")), QStringLiteral("1"));
  auto units = root->GetFirstChild(QStringLiteral("Units"));
  ASSERT_TRUE(units);
  EXPECT_EQ(units->GetFirstChild(QStringLiteral("Temperature"))->GetValue(), QStringLiteral("\u00B0C"));
  EXPECT_EQ(root->GetFirstChild(QStringLiteral("Name"))->GetValue(),
            QStringLiteral("Gro\u00DFe Halle \u97F3 <&> \"q\""));
  // Reloading and serialising again gives the same text as the document built in memory.
  EXPECT_EQ(loaded->ToString(), MakeSettings()->ToString());
  // A file with a declaration keeps it.
  WriteBytes(Path("decl.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project Version=\"2\"/>\n");
  auto declared = HierarchicalFile::CreateFromFile(Path("decl.xml"));
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->GetTopLevelElement()->GetAttribute(QStringLiteral("Version")), QStringLiteral("2"));
  // The declaration survives into ToString, even though documents built in memory are written
  // without one.
  EXPECT_TRUE(declared->ToString().startsWith(QStringLiteral("<?xml version=")))
      << declared->ToString().toStdString();
}

TEST_F(HierarchicalFileTest, FailuresGiveEmptyResultsAndOneLogLine) {
  const QString missing = Path("missing.xml");
  EXPECT_FALSE(HierarchicalFile::CreateFromFile(missing));
  // A missing file gives a null result and exactly one message naming the path.
  EXPECT_EQ(LoggedTexts(), std::vector<std::string>{"Unable to open " + missing.toStdString() + " for reading"});

  WriteBytes(Path("broken.xml"), "<Settings>\n  <Units>\n</Settings>\n");
  EXPECT_FALSE(HierarchicalFile::CreateFromFile(Path("broken.xml")));
  auto texts = LoggedTexts();
  ASSERT_EQ(texts.size(), 1u);
  const std::string prefix = "Unable to parse " + Path("broken.xml").toStdString() + " - ";
  EXPECT_EQ(texts[0].substr(0, prefix.size()), prefix) << texts[0];
  EXPECT_NE(texts[0].find(" - line 3, col "), std::string::npos) << texts[0];

  WriteBytes(Path("empty.xml"), "");
  EXPECT_FALSE(HierarchicalFile::CreateFromFile(Path("empty.xml")));
  texts = LoggedTexts();
  ASSERT_EQ(texts.size(), 1u);
  // An empty file is reported as a parse error, not an open error, and the message still names the
  // file.
  EXPECT_EQ(texts[0].find("Unable to parse " + Path("empty.xml").toStdString() + " - "), 0u) << texts[0];
  EXPECT_NE(texts[0].find(" - line "), std::string::npos) << texts[0];

  EXPECT_FALSE(HierarchicalFile::CreateFromString(QStringLiteral("<a><b></a>")));
  texts = LoggedTexts();
  ASSERT_EQ(texts.size(), 1u);
  // Parsing from a string has no path, so the message says XML instead.
  EXPECT_EQ(texts[0].find("Unable to parse XML - "), 0u) << texts[0];
  EXPECT_NE(texts[0].find(" - line 1, col "), std::string::npos) << texts[0];

  const QString unwritable = Path("no-such-folder/out.xml");
  EXPECT_FALSE(MakeSettings()->Store(unwritable));
  // The missing folder makes opening fail with ENOENT, and its strerror text is appended to the
  // message.
  EXPECT_EQ(LoggedTexts(), std::vector<std::string>{"Unable to open " + unwritable.toStdString() + " for writing - " +
                                                    std::strerror(ENOENT)});
}

// A device is no file to keep a document in: it is refused before anything is written.
TEST_F(HierarchicalFileTest, ADeviceIsRefusedAndTheReasonLogged) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // /dev/full exists but is not a regular file; Store refuses it before writing and logs that
  // reason.
  EXPECT_FALSE(MakeSettings()->Store(QStringLiteral("/dev/full")));
  EXPECT_EQ(LoggedTexts(), std::vector<std::string>{"Unable to open /dev/full for writing - Not a regular file"});
}

TEST_F(HierarchicalFileTest, StoreReplacesAnExistingFileWhole) {
  const QString path = Path("project.kv");
  // The old content is 100000 bytes, far longer than the new document, so any leftover tail would
  // show.
  WriteBytes(path, std::string(100000, 'x'));  // longer than the new document
  ASSERT_TRUE(MakeSettings()->Store(path));
  // Exact equality proves that no old bytes remain after the new document; the directory count
  // below shows that no extra file is left in the folder.
  EXPECT_EQ(ReadBytes(path), MakeSettings()->ToString().toStdString());
  // Nothing is left beside the file once the new content has replaced the old.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A write that stops part way (at a file-size limit here, as on a full disk) leaves the
// file that was there as it was, and nothing beside it. A document that fits the file's
// write buffer (16 KB) fails only when the buffer is written out, a larger one already
// while it is written.
TEST_F(HierarchicalFileTest, AWriteFailingPartWayKeepsThePreviousFileWhole) {
  // Each case pairs a note length, 3000 (below the 16 KB buffer) or 100000 (above it), with
  // whether an old file is already present.
  const struct {
    const char* name;
    int noteLength;
    bool previous;
  } cases[] = {
      {"small over a file", 3000, true},
      {"large over a file", 100000, true},
      {"small where none was", 3000, false},
      {"large where none was", 100000, false},
  };
  const std::string old = "<Settings Version=\"0\">\n    <Name>before</Name>\n</Settings>\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so the directory count sees only that case's files.
    const std::string folder = testing::MakeTemporaryFolder("limited");
    const QString path = QString::fromStdString(folder + "/Settings.xml");
    if (c.previous) WriteBytes(path, old);
    auto file = MakeSettings();
    file->GetTopLevelElement()->CreateChildElement(QStringLiteral("Notes"))->SetValue(QString(c.noteLength, 'n'));
    // The size is counted in UTF-8 bytes, the form written to disk; the limit is half of it, so
    // the write always stops part way.
    const qint64 size = file->ToString().toUtf8().size();
    bool stored = true;
    {
      testing::FileSizeLimit limit(size / 2);
      ASSERT_TRUE(limit.set());
      // Store runs inside the block so that only this call is under the limit; the retry below is
      // outside it.
      stored = file->Store(path);
    }
    EXPECT_FALSE(stored);
    if (c.previous) {
      EXPECT_EQ(ReadBytes(path), old);
    } else {
      EXPECT_FALSE(fs::exists(path.toStdString()));
    }
    // No temporary or partial file is left: there is one entry when an old file existed and none
    // otherwise.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), c.previous ? 1 : 0);
    // The failure is reported once, with the EFBIG text from strerror.
    EXPECT_EQ(LoggedTexts(),
              std::vector<std::string>{"Error writing to " + path.toStdString() + " - " + std::strerror(EFBIG)});
    // Without the limit the same document is written whole.
    ASSERT_TRUE(file->Store(path));
    EXPECT_EQ(ReadBytes(path), file->ToString().toStdString());
  }
}

TEST_F(HierarchicalFileTest, EmptyDocumentHasANullRootHandle) {
  HierarchicalFile file;
  auto root = file.GetTopLevelElement();
  ASSERT_TRUE(root);
  // The handle exists but refers to no element: reads return empty values, and GetValue's result
  // is empty but not null.
  EXPECT_TRUE(root->GetName().isEmpty());
  EXPECT_TRUE(root->GetValue().isEmpty());
  EXPECT_FALSE(root->GetValue().isNull());
  EXPECT_TRUE(root->GetChildren().empty());
  EXPECT_FALSE(root->GetFirstChild(QStringLiteral("Any")));
  // Creating a child under the null root fails and SetValue is ignored, so the document stays
  // empty.
  EXPECT_FALSE(root->CreateChildElement(QStringLiteral("Any")));
  root->SetValue(QStringLiteral("ignored"));
  EXPECT_TRUE(file.ToString().isEmpty());
}

TEST_F(HierarchicalFileTest, SetValueReplacesLeadingTextOnly) {
  auto file = HierarchicalFile::CreateFromString(
      QStringLiteral("<r><empty/><text>old</text><nested><x>1</x>tail</nested></r>"));
  ASSERT_TRUE(file);
  auto root = file->GetTopLevelElement();
  auto empty = root->GetFirstChild(QStringLiteral("empty"));
  // An element with no content gets a text child, and a second call replaces that text instead of
  // adding more.
  empty->SetValue(QStringLiteral("first"));
  EXPECT_EQ(empty->GetValue(), QStringLiteral("first"));
  empty->SetValue(QStringLiteral("second"));
  EXPECT_EQ(empty->GetValue(), QStringLiteral("second"));
  root->GetFirstChild(QStringLiteral("text"))->SetValue(QStringLiteral("new"));
  auto nested = root->GetFirstChild(QStringLiteral("nested"));
  // The first child of nested is the element x, not text, so SetValue changes nothing and GetValue
  // still gives "1tail".
  nested->SetValue(QStringLiteral("lost"));
  EXPECT_EQ(nested->GetValue(), QStringLiteral("1tail"));
  // Handles share their element: a second handle sees the changes.
  EXPECT_EQ(file->GetTopLevelElement()->GetFirstChild(QStringLiteral("text"))->GetValue(), QStringLiteral("new"));
  // Mixed content is indented only before the first child element, and the trailing text follows
  // </x> directly.
  EXPECT_EQ(file->ToString(), QStringLiteral("<r>\n    <empty>second</empty>\n    <text>new</text>\n    <nested>\n   "
                                             "     <x>1</x>tail</nested>\n</r>\n"));
}

TEST_F(HierarchicalFileTest, ValuesChildrenAndAttributes) {
  auto file = HierarchicalFile::CreateFromString(
      QStringLiteral("<r a=\"1\">12<c>34</c><!-- note --><?pi data?><d/>tail</r>"));
  ASSERT_TRUE(file);
  auto root = file->GetTopLevelElement();
  // GetValue joins all the text below the element, including the child's "34", and skips the
  // comment and the processing instruction.
  EXPECT_EQ(root->GetValue(), QStringLiteral("1234tail"));
  const auto children = root->GetChildren();
  // Only elements count as children; text, comment and processing-instruction nodes are left out.
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->GetName(), QStringLiteral("c"));
  EXPECT_EQ(children[1]->GetName(), QStringLiteral("d"));
  EXPECT_TRUE(children[1]->GetValue().isEmpty());
  EXPECT_FALSE(root->GetFirstChild(QStringLiteral("C"))) << "tag names compare exactly";

  EXPECT_EQ(root->GetAttribute(QStringLiteral("a")), QStringLiteral("1"));
  EXPECT_TRUE(root->GetAttribute(QStringLiteral("absent")).isEmpty());
  // AddAttribute on an existing name replaces its value.
  root->AddAttribute(QStringLiteral("a"), QStringLiteral("2"));
  EXPECT_EQ(root->GetAttribute(QStringLiteral("a")), QStringLiteral("2"));

  // Renaming through the handle changes the shared element, so the old name no longer finds it.
  children[1]->SetName(QStringLiteral("renamed"));
  auto added = children[1]->CreateChildElement(QStringLiteral("inner"));
  ASSERT_TRUE(added);
  added->SetValue(QStringLiteral("v"));
  EXPECT_EQ(root->GetFirstChild(QStringLiteral("renamed"))->GetFirstChild(QStringLiteral("inner"))->GetValue(),
            QStringLiteral("v"));
  EXPECT_FALSE(root->GetFirstChild(QStringLiteral("d")));
}

// The DOM writer writes any character it is given; a text that XML 1.0 forbids would
// make the stored document unreadable, so it never reaches the document.
TEST_F(HierarchicalFileTest, CharactersXmlForbidsAreNeverWritten) {
  const struct {
    QString text;
    QString kept;
  } cases[] = {
      {QString("a") + QChar(0x01) + "b", "ab"},
      {QString("tab\tline\nend"), QString("tab\tline\nend")},
      {QString("x") + QChar(0xFFFE) + QChar(0xFFFF) + "y", "xy"},
      {QString("lone") + QChar(0xD800) + "s", "lones"},
      {QString("pair ") + QChar(0xD83D) + QChar(0xDE00), QString("pair ") + QChar(0xD83D) + QChar(0xDE00)},
      {QString("caf") + QChar(0xE9), QString("caf") + QChar(0xE9)},
  };
  for (const auto& c : cases) {
    // As the cases show, XmlAllowed drops U+0001, U+FFFE, U+FFFF and a lone high surrogate, but
    // keeps tab, newline, a complete surrogate pair and é.
    EXPECT_EQ(HierarchicalFileElement::XmlAllowed(c.text), c.kept);
    HierarchicalFile file;
    auto root = file.CreateChildElement(QStringLiteral("r"));
    root->CreateChildElement(QStringLiteral("v"))->SetValue(c.text);
    // The same text goes into an attribute, so the reparse below also fails if the attribute path
    // lets a forbidden character through.
    root->AddAttribute(QStringLiteral("a"), c.text);
    auto back = HierarchicalFile::CreateFromString(file.ToString());
    ASSERT_TRUE(back) << file.ToString().toStdString();
    // Only the element value is compared, because XML parsers normalise newlines and tabs in
    // attribute values.
    EXPECT_EQ(back->GetTopLevelElement()->GetFirstChild(QStringLiteral("v"))->GetValue(), c.kept);
  }
}

}  // namespace
}  // namespace vornsys

// Damaged and hand-edited project files: each row is refused with its report, or loads
// with what was mended or dropped reported, and whatever loads saves to a file our own
// reader takes back without a further report.
#include <QFile>
#include <QRegularExpression>
#include <QUndoStack>
#include <chrono>
#include <cstdio>
#include <functional>

#include "src/Utility/CommandProcessor.h"
#include "src/data/Project/ProjectDefinition.h"
#include "tests/src/Utility/Logging/LogCollector.h"
#include "tests/src/data/SceneNodes/SceneFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TextMutator.h"

namespace vornsys::testing {
namespace {

// Derives from SceneTest, whose MakeWall, MakeArray, LevelAt, Host() and venue_ the tests use, and
// adds a temporary folder, a log collector, and a reset of the process-wide project around each
// test.
class DamagedProjectTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    folder_ = QString::fromStdString(MakeTemporaryFolder("damaged"));
    ClearProject();
  }
  // Clearing again on teardown keeps this test's venue and undo history out of whatever runs next
  // in the process.
  void TearDown() override { ClearProject(); }

  // Recreates the engine before clearing the project, removes every root child, and empties the
  // undo stack. Unlike the reset in ProjectFileTest, it does not flush the log.
  static void ClearProject() {
    Host()->RecreateEngine();
    Project()->clear(false);
    auto root = Project()->venue()->rootNode();
    while (!root->children().empty()) root->RemoveChildAt(0);
    CommandProcessor::Instance()->GetUndoStack()->clear();
  }

  static ProjectDefinition* Project() { return ProjectDefinition::instance(); }
  static Node::Ptr Root() { return Project()->venue()->rootNode(); }

  // A wall and a three-module, two-beam array with a cluster gain, saved as text.
  QByteArray SavedVenue() {
    Root()->AddChild(MakeWall(-5));
    auto array = MakeArray(3, 2);
    array->setClusterGain(-3.0);
    array->setGain(1, -2.0);
    Root()->AddChild(array);
    const QString path = folder_ + "/base.kv";
    EXPECT_TRUE(Project()->Save(path));
    ClearProject();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // The bytes are written unchanged, so invalid UTF-8 and control characters reach the loader
  // exactly as built.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = folder_ + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  }

  // The lines logged since the last call, without their time stamps.
  std::vector<std::string> Logged() {
    std::vector<std::string> texts;
    for (const auto& line : log_.Flush()) texts.push_back(line.substr(line.find("): ") + 3));
    return texts;
  }

  // A substring match, so reports need only contain the expected words, not equal them.
  static bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Returns the first root child that is a BeamSpeakerClusterNode, or null when none loaded.
  static std::shared_ptr<BeamSpeakerClusterNode> Array() {
    for (const auto& child : Root()->children()) {
      if (auto array = std::dynamic_pointer_cast<BeamSpeakerClusterNode>(child)) return array;
    }
    return nullptr;
  }

  QString folder_;
  LogCollector log_;
};

// The first element block of this tag (with its end tag).
QByteArray Block(const QByteArray& text, const QByteArray& tag, int from = 0) {
  const int start = text.indexOf("<" + tag + ">", from);
  const QByteArray end = "</" + tag + ">";
  // Returns an empty array when either tag is missing. Otherwise the slice runs through the end
  // tag's last byte: with the start tag at 10, "</QuadNode>" (11 bytes) at 40 gives mid(10, 41).
  const int stop = text.indexOf(end, start);
  if (start < 0 || stop < 0) return {};
  return text.mid(start, stop + end.size() - start);
}

// Opens n Node/Children pairs around a leaf Node, so the leaf's Name lies 2n+1 levels below the
// outermost inserted Node: 59 for n = 29, 161 for n = 80.
QByteArray Nested(int levels) {
  QByteArray xml;
  for (int i = 0; i < levels; ++i) xml += "<Node><Name>n</Name><Children>";
  xml += "<Node><Name>leaf</Name></Node>";
  for (int i = 0; i < levels; ++i) xml += "</Children></Node>";
  return xml;
}

TEST_F(DamagedProjectTest, EachDamageIsRefusedOrMendedWithAReport) {
  const QByteArray base = SavedVenue();
  const QByteArray module = Block(base, "LoudspeakerNode");
  const QByteArray wall = Block(base, "QuadNode");
  ASSERT_FALSE(module.isEmpty());
  ASSERT_FALSE(wall.isEmpty());

  struct Case {
    const char* what;
    std::function<QByteArray(QByteArray)> damage;
    bool loads;
    std::vector<std::string> reports;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"nested far deeper than a project",
       [](QByteArray t) { return t.replace("<QuadNode>", Nested(80) + "<QuadNode>"); },
       false,
       {"nests elements deeper than 64 levels; refused"},
       [] {}},
      // Inserted beside the wall, whose properties lie five levels down: the leaf's name
      // is then the 64th level.
      {"nested exactly as deep as a project may",
       [](QByteArray t) { return t.replace("<QuadNode>", Nested(29) + "<QuadNode>"); },
       true,
       {},
       [] {
         // Follows first children from the outermost inserted node. The 29 wrapper nodes are
         // counted, and the leaf breaks the loop before its increment.
         int nodes = 0;
         for (Node::Ptr node = Root()->children().front(); node; ++nodes) {
           if (node->name() == "leaf") break;
           node = node->children().empty() ? nullptr : node->children().front();
         }
         EXPECT_EQ(nodes, 29) << "the leaf is not where it was written";
       }},
      {"nested one level deeper than a project may",
       [](QByteArray t) {
         // The empty element inside the leaf's Name adds one more level, the 65th.
         return t.replace("<QuadNode>",
                          Nested(29).replace("<Name>leaf</Name>", "<Name>leaf<b/></Name>") + "<QuadNode>");
       },
       false,
       {"nests elements deeper than 64 levels; refused"},
       [] {}},
      {"a control character as a reference in a name",
       [](QByteArray t) { return t.replace("<Name>Wall</Name>", "<Name>Wa&#1;ll</Name>"); },
       true,
       {"property Name of QuadNode holds characters XML does not allow; they are dropped"},
       [] { EXPECT_EQ(Root()->children().front()->name(), "Wall"); }},
      {"five modules in one array",
       [&](QByteArray t) {
         // sizeof counts the terminating zero, so adding sizeof - 1 (18) to the last end tag's
         // start inserts the two extra modules right after it.
         t.replace("<NumModules>3</NumModules>", "<NumModules>5</NumModules>");
         const int last = t.lastIndexOf("</LoudspeakerNode>") + int(sizeof("</LoudspeakerNode>")) - 1;
         return t.insert(last, module + module);
       },
       true,
       {"Property NumModules holds 5; a column stacks at most 3 modules, the others are dropped",
        "LoudspeakerNode \"<unnamed node>\" cannot be added to BeamSpeakerClusterNode \"Array\"; dropped"},
       [] {
         // Dropping the surplus modules keeps the first three along with the array's beam count,
         // cluster gain and beam 1 gain.
         auto array = Array();
         ASSERT_TRUE(array);
         EXPECT_EQ(array->children().size(), 3u);
         EXPECT_EQ(array->numBeams(), 2u);
         EXPECT_DOUBLE_EQ(array->clusterGain(), -3.0);
         EXPECT_DOUBLE_EQ(array->gain(1), -2.0);
       }},
      {"a surface inside an array",
       [&](QByteArray t) {
         // The wall is removed from the root and placed after the first module, so it sits inside
         // the array.
         t.replace(wall, "");
         return t.replace(module, module + wall);
       },
       true,
       {"QuadNode \"Wall\" cannot be added to BeamSpeakerClusterNode \"Array\"; dropped"},
       [] {
         EXPECT_EQ(Root()->children().size(), 1u);
         EXPECT_EQ(Array()->children().size(), 3u);
       }},
      {"a module at the root",
       [&](QByteArray t) { return t.replace(wall, wall + module); },
       true,
       {"cannot stand in Node \"Venue root\"; dropped"},
       [] { EXPECT_EQ(Root()->children().size(), 2u); }},
      {"a colour component beyond 255",
       [](QByteArray t) { return t.replace("<Color>(10,20,30,255)</Color>", "<Color>(300,20,30,255)</Color>"); },
       true,
       {"Property Color holds the colour (300,20,30,255); components above 255 are held at 255"},
       [] {
         auto quad = std::dynamic_pointer_cast<QuadNode>(Root()->children().front());
         ASSERT_TRUE(quad);
         EXPECT_EQ(quad->color(), QColor(255, 20, 30, 255));
       }},
      {"an unknown loudspeaker model",
       [](QByteArray t) { return t.replace("<LoudspeakerName>LN24VT<", "<LoudspeakerName>LN99<"); },
       false,
       {"names the loudspeaker model \"LN99\", which is not in the catalogue", "Load of venue failed"},
       [] {}},
      {"bytes that are not UTF-8",
       [](QByteArray t) {
         // The literal is split because "\xffa" would be read as one hex escape; split, the byte
         // 0xFF is followed by a plain 'a'.
         return t.replace("<Name>Wall</Name>",
                          "<Name>W\xff"
                          "all</Name>");
       },
       true,
       {"holds text that is not valid UTF-8; it reads as replacement characters"},
       [] { EXPECT_EQ(Root()->children().size(), 2u); }},
      {"undamaged", [](QByteArray t) { return t; }, true, {}, [] { EXPECT_EQ(Array()->numBeams(), 2u); }},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row writes its own file, whose path must appear in every report about it.
    const QString path = Write(QString("case%1.kv").arg(++row), c.damage(base));
    Logged();
    EXPECT_EQ(Project()->Load(path), c.loads);
    const auto lines = Logged();
    for (const auto& report : c.reports) {
      EXPECT_TRUE(Contains(lines, report)) << report << "\n logged: " << ::testing::PrintToString(lines);
    }
    if (c.reports.empty()) {
      EXPECT_FALSE(Contains(lines, "Project file"));
    }
    // Every report names the file it is about.
    for (const auto& line : lines) {
      // rfind at position 0 tests whether the line starts with "Project file ".
      if (line.rfind("Project file ", 0) == 0) {
        EXPECT_NE(line.find(path.toStdString()), std::string::npos) << line;
      }
    }
    // Only rows that load are saved and reloaded. The saved text must hold no 0x01 byte, and
    // reading it back must log no report.
    if (c.loads) {
      c.check();
      // What was loaded saves to a file our own reader takes back as it is.
      const QString again = folder_ + QString("/again%1.kv").arg(row);
      ASSERT_TRUE(Project()->Save(again));
      QFile saved(again);
      ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
      EXPECT_FALSE(saved.readAll().contains('\x01'));
      ClearProject();
      Logged();
      EXPECT_TRUE(Project()->Load(again));
      EXPECT_FALSE(Contains(Logged(), "Project file"));
    }
    ClearProject();
  }
}

// Damage early in a file that the document builder reads past (a stricter XML reader
// stops there) must not hide the nesting behind it: the depth refused is the depth of the
// tree that would be built. Each damage alone still loads.
TEST_F(DamagedProjectTest, EarlyDamageDoesNotHideANestingTooDeep) {
  const QByteArray base = SavedVenue();
  // Every damage below edits this name, so it must be present for the rows to change anything.
  ASSERT_TRUE(base.contains("<Name>Venue root</Name>"));
  struct Case {
    const char* what;
    std::function<QByteArray(QByteArray)> damage;
  };
  const Case cases[] = {
      {"a reference to a control character in a name never read",
       [](QByteArray t) { return t.replace("<Name>Venue root</Name>", "<Name>&#1;</Name>"); }},
      {"a reference to character 0",
       [](QByteArray t) { return t.replace("<Name>Venue root</Name>", "<Name>&#0;</Name>"); }},
      {"a control character as it is",
       [](QByteArray t) { return t.replace("<Name>Venue root</Name>", "<Name>\x01</Name>"); }},
      {"an undeclared entity", [](QByteArray t) { return t.replace("<Name>Venue root</Name>", "<Name>&v;</Name>"); }},
      {"a repeated attribute", [](QByteArray t) { return t.replace("<Project ", "<Project a=\"1\" a=\"2\" "); }},
      {"an XML declaration of another version", [](QByteArray t) { return t.prepend("<?xml version=\"2.0\"?>"); }},
      {"a name of three parts",
       [](QByteArray t) { return t.replace("<Name>Venue root</Name>", "<Name>Venue root</Name><a:b:c/>"); }},
      {"bytes that are not UTF-8",
       [](QByteArray t) {
         return t.replace("<Name>Venue root</Name>",
                          "<Name>\xff"
                          "</Name>");
       }},
  };
  // Inserts the nesting before the wall, after the damaged root name. With 40 pairs the leaf's
  // Name is 81 levels below the inserted top, beyond 64.
  const auto deep = [](QByteArray t, int levels) { return t.replace("<QuadNode>", Nested(levels) + "<QuadNode>"); };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray damaged = c.damage(base);
    ASSERT_NE(damaged, base);
    // Each damage alone still loads the wall and the array.
    EXPECT_TRUE(Project()->Load(Write(QString("early%1.kv").arg(++row), damaged)));
    EXPECT_EQ(Root()->children().size(), 2u);
    ClearProject();
    Logged();
    EXPECT_FALSE(Project()->Load(Write(QString("early-deep%1.kv").arg(row), deep(damaged, 40))));
    EXPECT_TRUE(Contains(Logged(), "nests elements deeper than 64 levels; refused"));
    // A refused load leaves the venue empty.
    EXPECT_TRUE(Root()->children().empty());
    ClearProject();
  }
  // As found: ten thousand levels behind a name holding a control character.
  const QByteArray found = deep(cases[0].damage(base), 10000);
  EXPECT_FALSE(Project()->Load(Write("found.kv", found)));
  EXPECT_TRUE(Contains(Logged(), "nests elements deeper than 64 levels; refused"));
  EXPECT_TRUE(Root()->children().empty());
}

// Picking passes over a surface whose transform cannot be inverted instead of throwing.
TEST_F(DamagedProjectTest, ASingularSurfaceIsNoHit) {
  auto flat = MakeWall(5);
  // A zero x scale makes the transform singular. The ray must hit only the second wall, at
  // distance 8, without throwing.
  flat->setTransform(math::Mat4::Scale(math::Vec3(0, 1, 1)));
  venue_.rootNode()->AddChild(flat);
  venue_.rootNode()->AddChild(MakeWall(8));
  std::vector<std::shared_ptr<HitPoint>> hits;
  EXPECT_NO_THROW(hits = venue_.HitTest(math::Ray(math::Vec3(0, 0, 0), math::Vec3(1, 0, 0))));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_DOUBLE_EQ(hits[0]->t, 8.0);
  EXPECT_FALSE(flat->hitTest(math::Ray(math::Vec3(0, 0, 0), math::Vec3(1, 0, 0)), 100.0));
}

// The occlusion test compares world distances: a wall stretched by its transform blocks
// exactly the paths it crosses in the world.
TEST_F(DamagedProjectTest, OcclusionMeasuresInWorldUnits) {
  struct Case {
    double localX;  // the wall's plane in its own frame; the transform doubles x
    double pathLength;
    bool occluded;
  };
  // The x scale of 2 puts a local plane of 15 at world x = 30 and one of 5 at world x = 10. Paths
  // of 30 and 9 stop short of or at the wall; paths of 31 and 11 cross it.
  const Case cases[] = {{15, 20, false}, {15, 30, false}, {15, 31, true}, {5, 9, false}, {5, 11, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.localX) + " " + std::to_string(c.pathLength));
    auto wall = MakeWall(c.localX);
    wall->setTransform(math::Mat4::Scale(math::Vec3(2, 1, 1)));
    EXPECT_EQ(wall->hitTest(math::Ray(math::Vec3(0, 0, 0), math::Vec3(1, 0, 0)), c.pathLength), c.occluded);
  }
  // In the engine: a stretched wall behind the listeners leaves their level as it was.
  Root()->AddChild(MakeArray(1, 1));
  // The stretched wall's world plane at x = 30 lies beyond the listener at x = 20, so the level
  // must match the open value within 1e-9.
  const math::Vec3 listener(20, 0, 1.2);
  const auto open = LevelAt(listener);
  ASSERT_TRUE(open);
  auto behind = MakeWall(15);
  behind->setTransform(math::Mat4::Scale(math::Vec3(2, 1, 1)));
  Root()->AddChild(behind);
  const auto withWall = LevelAt(listener);
  ASSERT_TRUE(withWall);
  EXPECT_NEAR(*withWall, *open, 1e-9);
}

// Bounded random-mutation run of the project loader: a damaged file loads or is refused,
// never crashes or hangs, and what loads saves to a file our own reader takes back.
// A long run:
//   VORN_FUZZ_SECONDS=600 build/tests/src/data/SceneNodes/scene_nodes_tests --gtest_filter='*Mutated*'
TEST_F(DamagedProjectTest, MutatedProjectsNeverCrashTheLoader) {
  const std::string base = SavedVenue().toStdString();
  // Without a time budget the run is capped at 60 iterations; with one, iterations default to -1,
  // meaning no count limit. The fixed default seed makes runs repeat.
  const long seconds = TextMutator::EnvNumber("VORN_FUZZ_SECONDS", 0);
  const long iterations = TextMutator::EnvNumber("VORN_FUZZ_ITERATIONS", seconds > 0 ? -1 : 60);
  const long seed = TextMutator::EnvNumber("VORN_FUZZ_SEED", 20240602);
  TextMutator mutate(static_cast<unsigned>(seed));
  const auto start = std::chrono::steady_clock::now();
  long run = 0, loaded = 0, refused = 0;
  for (; iterations < 0 || run < iterations; ++run) {
    if (seconds > 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) break;
    std::string text = base;
    // Each run mutates a fresh copy of the base text 1 + below(3) times.
    for (size_t i = 0, n = 1 + mutate.below(3); i < n; ++i) mutate.mutate(text);
    const QString path = Write("mutated.kv", QByteArray::fromStdString(text));
    // A file that loads must also save, and that saved file must load back cleanly.
    if (Project()->Load(path)) {
      ++loaded;
      const QString again = folder_ + "/mutated-again.kv";
      ASSERT_TRUE(Project()->Save(again));
      ClearProject();
      EXPECT_TRUE(Project()->Load(again)) << "run " << run << " (seed " << seed << ")";
    } else {
      ++refused;
    }
    ClearProject();
    log_.Flush();
    // Stops at the first failure, so one broken input does not flood the output with repeats.
    if (HasFailure()) break;
  }
  // Both outcomes must occur: at least one mutated file loads and at least one is refused.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
  std::printf("project fuzz: %ld runs, %ld loaded, %ld refused\n", run, loaded, refused);
}

}  // namespace
}  // namespace vornsys::testing

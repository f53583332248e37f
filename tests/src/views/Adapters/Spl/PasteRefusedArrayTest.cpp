// A page that does not take arrays must not leave a pasted array's sound in the engine:
// building the node from its record already joins it to the engine.
#include <QWidget>

#include "src/VornApp.h"
#include "src/data/NodeClipboard.h"
#include "tests/src/data/SceneNodes/SceneFixture.h"
#include "tests/src/views/Adapters/Model/SurfacePage.h"

namespace vornsys::testing {

// The scene tests' host is the application object's in this program.
std::shared_ptr<EngineHost> SceneEngineHost() { return VornApp::Get()->engineHost(); }

namespace {

NodeClipboard::NODE_REC_TYPE RecordOf(Node const& node) {
  NodeClipboard::NODE_REC_TYPE record;
  record.type = node.TypeName();
  node.ToPropertyMap(record.properties);
  for (auto const& child : node.children()) record.children.push_back(RecordOf(*child));
  return record;
}

class PasteRefusedArrayTest : public SceneTest {};

TEST_F(PasteRefusedArrayTest, ArrayPastedOnASurfacePageLeavesNoSoundInTheEngine) {
  const math::Vec3 inFront(5, 0, 0);
  ASSERT_FALSE(LevelAt(inFront)) << "no array yet";
  NodeClipboard::instance()->setClipboard({RecordOf(*MakeArray(3, 2))}, false);
  QWidget page;
  SurfacePage surfaces(nullptr, &page);
  surfaces.PasteEntities();
  EXPECT_EQ(surfaces.ItemCount(nullptr), 0) << "the page took nothing";
  EXPECT_FALSE(LevelAt(inFront)) << "a refused array must not sound";
  NodeClipboard::instance()->setClipboard({}, false);
}

}  // namespace
}  // namespace vornsys::testing

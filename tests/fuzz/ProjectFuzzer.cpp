// libFuzzer target of the project loader. An input is the text of a project file; it is
// loaded through the public load call, as opening a file does. A project that loads has
// its scene walked and is saved again, and that file must load too: a project the
// program accepts must not become one it refuses once saved.
#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/data/Node.h"
#include "src/data/PhysicalNode.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/QuadNode.h"
#include "src/data/Venue.h"
#include "tests/fuzz/FuzzFolder.h"

using vornsys::Node;
using vornsys::ProjectDefinition;

namespace {

ProjectDefinition* Project() { return ProjectDefinition::instance(); }

void ClearScene() {
  auto root = Project()->venue()->rootNode();
  while (!root->children().empty()) root->RemoveChildAt(0);
  Project()->clear(false);
}

// Every node's properties, as the property pages and the clipboard read them.
void WalkScene() {
  std::vector<Node::Ptr> pending{Project()->venue()->rootNode()};
  while (!pending.empty()) {
    Node::Ptr node = pending.back();
    pending.pop_back();
    vornsys::PropertyMap map;
    node->ToPropertyMap(map);
    pending.insert(pending.end(), node->children().begin(), node->children().end());
  }
}

// Seeds: a new project, and one with a stage holding a label and a turned floor.
void WriteSeeds(const QString& folder) {
  ClearScene();
  Project()->Save(folder + "/empty.kv");
  auto stage = Node::Create<vornsys::PhysicalNode>();
  stage->setName("Stage");
  stage->setTransform(vornsys::math::Mat4::Translation(vornsys::math::Vec3(2.5, -1, 0.125)));
  auto label = Node::Create<Node>();
  label->setName("Caf\u00e9 label");
  auto floor = Node::Create<vornsys::QuadNode>("Floor", vornsys::math::Vec3(0, 0, 0), vornsys::math::Vec3(10, 0, 0),
                                               vornsys::math::Vec3(10, 8, 0), vornsys::math::Vec3(0, 8, 0),
                                               QColor(10, 20, 30, 255), 1.2, 0.0);
  Project()->venue()->rootNode()->AddChild(stage);
  stage->AddChild(label);
  Project()->venue()->rootNode()->AddChild(floor);
  Project()->Save(folder + "/scene.kv");
  ClearScene();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vornsys::fuzz::FuzzFolder();
  static QCoreApplication app(*argc, *argv);
  QCoreApplication::setOrganizationName("Vorn");
  QCoreApplication::setApplicationName("Kestova");
  if (const char* seeds = vornsys::fuzz::SeedFolder()) {
    WriteSeeds(QString::fromLocal8Bit(seeds));
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path = QString::fromStdString(vornsys::fuzz::FuzzFolder() + "/input.kv");
  static const QString again = QString::fromStdString(vornsys::fuzz::FuzzFolder() + "/saved.kv");
  if (!vornsys::fuzz::WriteFile(path.toStdString(), data, size)) return 0;
  if (Project()->Load(path)) {
    WalkScene();
    if (!Project()->Save(again) || !Project()->Load(again)) {
      std::fprintf(stderr, "a loaded project saved to a file that does not load\n");
      std::abort();
    }
  }
  ClearScene();
  return 0;
}

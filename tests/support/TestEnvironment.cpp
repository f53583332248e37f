#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace vornsys::testing {
namespace {

struct TemporaryTree {
  std::string root;
  ~TemporaryTree() {
    if (!root.empty() && !std::getenv("VORN_KEEP_TEST_FILES")) {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  }
};

TemporaryTree& Tree() {
  static TemporaryTree tree;
  return tree;
}

std::string MakeRoot() {
  std::string pattern = (fs::temp_directory_path() / "vorn-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("cannot create a temporary test folder");
  }
  return pattern;
}

void SetFolderVariable(const char* name, const std::string& path, fs::perms perms) {
  fs::create_directories(path);
  fs::permissions(path, perms);
  setenv(name, path.c_str(), 1);
}

}  // namespace

void IsolateUserFolders() {
  auto& tree = Tree();
  if (!tree.root.empty()) return;
  tree.root = MakeRoot();
  SetFolderVariable("XDG_DATA_HOME", tree.root + "/data", fs::perms::owner_all);
  SetFolderVariable("XDG_CONFIG_HOME", tree.root + "/config", fs::perms::owner_all);
  SetFolderVariable("XDG_CACHE_HOME", tree.root + "/cache", fs::perms::owner_all);
  SetFolderVariable("XDG_RUNTIME_DIR", tree.root + "/runtime", fs::perms::owner_all);
  setenv("HOME", (tree.root + "/home").c_str(), 1);
  fs::create_directories(tree.root + "/home");
}

const std::string& TemporaryRoot() {
  IsolateUserFolders();
  return Tree().root;
}

std::string MakeTemporaryFolder(const std::string& hint) {
  static std::atomic<int> counter{0};
  const std::string path = TemporaryRoot() + "/" + hint + "-" + std::to_string(counter++);
  fs::create_directories(path);
  return path;
}

}  // namespace vornsys::testing

#include "tests/support/TestEnvironment.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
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

// Test data lives below the build folder (VORN_TEST_DATA_DIR), not in the shared
// temporary folder, so whatever a test run leaves behind goes with the build. Each test
// process owns "vorn-test-<pid>-XXXXXX"; a process that was killed or aborted cannot
// remove its folder, so every new process removes the folders of processes that no
// longer run. A live process's folder is never touched: its pid is still in use. With
// VORN_KEEP_TEST_FILES set nothing is removed, so a run's files can be looked at.
fs::path DataFolder() {
#ifdef VORN_TEST_DATA_DIR
  return fs::path(VORN_TEST_DATA_DIR);
#else
  return fs::temp_directory_path();
#endif
}

bool ProcessRuns(const std::string& pid) {
  char* end = nullptr;
  const long number = std::strtol(pid.c_str(), &end, 10);
  if (number <= 0 || end == pid.c_str() || *end != '\0') return true;  // not ours to judge
  return kill(static_cast<pid_t>(number), 0) == 0 || errno == EPERM;
}

// Other test processes create and remove their folders here meanwhile: every step takes
// an error code (a range-for's increment would throw), and an entry that went is skipped.
void RemoveFoldersOfEndedProcesses(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const std::string prefix = "vorn-test-";
    std::error_code ignored;
    if (name.compare(0, prefix.size(), prefix) != 0 || !entry->is_directory(ignored)) continue;
    const size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos) continue;
    if (!ProcessRuns(name.substr(prefix.size(), dash - prefix.size()))) fs::remove_all(entry->path(), ignored);
  }
}

std::string MakeRoot() {
  const fs::path folder = DataFolder();
  fs::create_directories(folder);
  if (!std::getenv("VORN_KEEP_TEST_FILES")) RemoveFoldersOfEndedProcesses(folder);
  std::string pattern = (folder / ("vorn-test-" + std::to_string(getpid()) + "-XXXXXX")).string();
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
  // The temporary folder too: what the program writes to fixed names there (the report
  // preview) and the test's own temporary files must not meet another process's.
  SetFolderVariable("TMPDIR", tree.root + "/tmp", fs::perms::owner_all);
  // The isolated user has no session bus. Left unset, Qt's D-Bus users (the accessibility
  // bridge, the platform theme) would have libdbus look for one through X11 auto-launch:
  // it forks and runs dbus-launch, which either starts a bus daemon for the test run's
  // display (where it is installed) or fails and leaves libdbus's read buffer behind.
  // A socket that does not exist makes every connection attempt fail at once.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + tree.root + "/runtime/no-bus").c_str(), 1);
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

void KeepLoadedLibrariesForLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
  // RTLD_NOLOAD only takes another reference to a library already loaded; RTLD_NODELETE
  // then keeps it (and so its globals, which the leak check scans) until the end.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0] != '\0')
          dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace vornsys::testing

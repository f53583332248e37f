// The Kestova program and scripts/run.sh as a user starts them.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "tests/src/views/Shell/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

namespace vornsys::testing {
namespace {

using namespace std::chrono_literals;

std::map<std::string, std::string> DisplayEnvironment() {
  std::map<std::string, std::string> environment;
  if (!std::getenv("DISPLAY")) environment["QT_QPA_PLATFORM"] = "offscreen";
  return environment;
}

// The first process whose parent is parent and whose name is name; -1 when none.
int ChildNamed(int parent, const std::string& name) {
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  int found = -1;
  while (dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // "pid (comm) state ppid ...": the name may hold blanks, so split at the last ")".
    const auto open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string comm = text.substr(open + 1, close - open - 1);
    int ppid = -1;
    char state = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
    if (ppid == parent && comm == name) {
      found = pid;
      break;
    }
  }
  closedir(proc);
  return found;
}

bool Alive(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  // A zombie has ended; only its parent's wait is missing.
  return close != std::string::npos && text.size() > close + 2 && text[close + 2] != 'Z';
}

TEST(KestovaProgram, AnUnknownOptionEndsWithCodeOneNotBySignal) {
  const ChildResult run = RunChild(VORN_KESTOVA, {VORN_KESTOVA, "--bogus"}, DisplayEnvironment(), "", 30s);
  ASSERT_TRUE(run.started);
  ASSERT_FALSE(run.timedOut);
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_LT(run.elapsed, 5s);
  EXPECT_NE(run.err.find("bogus"), std::string::npos) << run.err;
}

TEST(RunScript, WithoutADisplayItRunsItsOwnServerAndLeavesNoneBehind) {
  const std::string home = MakeTemporaryFolder("run-home");
  std::map<std::string, std::string> environment{{"DISPLAY", ""},
                                                 {"HOME", home},
                                                 {"XDG_DATA_HOME", home + "/data"},
                                                 {"QT_QPA_PLATFORM", ""},
                                                 {"VORN_RUN_PREBUILT", VORN_KESTOVA}};
  const RunningChild script = StartChild("/bin/bash", {"bash", VORN_SOURCE_DIR "/scripts/run.sh"}, environment, home);
  ASSERT_GT(script.pid, 0);

  // Wait for the application under the script, and for the display it was given.
  int application = -1;
  std::string display;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline && (application < 0 || display.empty())) {
    application = ChildNamed(script.pid, "Kestova");
    std::smatch match;
    const std::string out = OutputSoFar(script);
    if (std::regex_search(out, match, std::regex("display :([0-9]+)"))) display = match[1];
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_GT(application, 0) << OutputSoFar(script);
  ASSERT_FALSE(display.empty()) << OutputSoFar(script);
  // The script's own X server is its child too.
  const int server = ChildNamed(script.pid, "Xvfb");
  ASSERT_GT(server, 0) << "no Xvfb under the run script for display :" << display;
  EXPECT_TRUE(Alive(server));

  // The data folder got the archive, the licence terms and the help page.
  for (const char* file : {"/Loudspeakers/LN24VT.vlf", "/EULA.pdf", "/Help/default.htm"}) {
    EXPECT_EQ(access((home + "/data/Vorn/Kestova" + file).c_str(), R_OK), 0) << file;
  }

  ASSERT_EQ(kill(application, SIGKILL), 0);
  const ChildResult result = WaitChild(script, 30s);
  ASSERT_FALSE(result.timedOut);
  ASSERT_TRUE(result.exited);
  // The script's code is the application's: killed by signal 9.
  EXPECT_EQ(result.exitCode, 128 + SIGKILL);
  EXPECT_NE(result.out.find("No display was found"), std::string::npos) << result.out;
  const auto gone = std::chrono::steady_clock::now() + 10s;
  while (Alive(server) && std::chrono::steady_clock::now() < gone) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(Alive(server)) << "Xvfb " << server << " outlived the run script";
}

}  // namespace
}  // namespace vornsys::testing

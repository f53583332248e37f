// The Kestova program and scripts/run.sh as a user starts them.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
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

// What /proc/<pid>/stat says of a process. Another process may end, and be reaped,
// between our open and our read (the read then fails with ESRCH), or its pid may be
// taken by a new process: every failure means "that process is gone", and a process is
// told apart from a later one with its pid by its start time.
struct ProcessState {
  bool found = false;
  std::string name;
  char state = 0;
  int parent = -1;
  unsigned long long startTime = 0;  // clock ticks after boot
};

ProcessState ReadProcessState(int pid) {
  ProcessState process;
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return process;
  std::string text;
  char buffer[1024];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      if (got < 0) text.clear();
      break;
    }
  }
  close(fd);
  // "pid (comm) state ppid ...": the name may hold blanks, so split at the last ")".
  const auto nameStart = text.find('('), nameEnd = text.rfind(')');
  if (nameStart == std::string::npos || nameEnd == std::string::npos || nameEnd < nameStart) return process;
  // State and parent are the 3rd and 4th fields, the start time the 22nd.
  std::istringstream fields(text.substr(nameEnd + 1));
  std::string skipped;
  fields >> process.state >> process.parent;
  for (int field = 5; field < 22 && fields; ++field) fields >> skipped;
  fields >> process.startTime;
  if (!fields) return process;
  process.name = text.substr(nameStart + 1, nameEnd - nameStart - 1);
  process.found = true;
  return process;
}

// The first process whose parent is parent and whose name is name.
ProcessState ChildNamed(int parent, const std::string& name, int* pid) {
  *pid = -1;
  DIR* proc = opendir("/proc");
  if (!proc) return ProcessState();
  ProcessState found;
  while (dirent* entry = readdir(proc)) {
    const int candidate = std::atoi(entry->d_name);
    if (candidate <= 0) continue;
    const ProcessState process = ReadProcessState(candidate);
    if (process.found && process.parent == parent && process.name == name) {
      found = process;
      *pid = candidate;
      break;
    }
  }
  closedir(proc);
  return found;
}

// The process found earlier still runs: same pid, same start, not a zombie (a zombie has
// ended; only its parent's wait is missing).
bool Alive(int pid, const ProcessState& earlier) {
  const ProcessState now = ReadProcessState(pid);
  return now.found && now.startTime == earlier.startTime && now.state != 'Z';
}

// The helper kills what a child left running in its process group. The group's id is the
// child's pid, which once the child is reaped (and its group empty) may be handed to
// another test's child and group; so the child stays unreaped, a zombie holding the id,
// until the group has been killed.
TEST(ChildProcess, AChildIsReapedOnlyAfterItsGroupIsKilled) {
  int child = -1;
  ProcessState leftoverState;
  int leftover = -1;
  {
    RunningChild shell = StartChild("/bin/sh", {"sh", "-c", "sleep 300 & echo leftover=$!"}, {}, "");
    ASSERT_GT(shell.pid, 0);
    child = shell.pid;
    const ChildResult result = WaitChild(shell, 120s);
    ASSERT_TRUE(result.exited) << "ended by signal " << result.signal << "\n" << result.err;
    EXPECT_EQ(result.exitCode, 0);
    leftover = std::atoi(OutputValue(result.out, "leftover").c_str());
    ASSERT_GT(leftover, 0) << result.out;
    leftoverState = ReadProcessState(leftover);
    ASSERT_TRUE(leftoverState.found);

    // Ended and waited for, and still ours: the group's id cannot have passed to another.
    const ProcessState zombie = ReadProcessState(child);
    ASSERT_TRUE(zombie.found) << "the child was reaped before its group was killed";
    EXPECT_EQ(zombie.state, 'Z');
    EXPECT_EQ(zombie.parent, getpid());
    EXPECT_TRUE(Alive(leftover, leftoverState)) << "the group was killed while the test still held the child";
  }
  const auto gone = std::chrono::steady_clock::now() + 60s;
  while (Alive(leftover, leftoverState) && std::chrono::steady_clock::now() < gone) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(Alive(leftover, leftoverState)) << "what the child left in its group still runs";
  const ProcessState after = ReadProcessState(child);
  EXPECT_FALSE(after.found && after.parent == getpid()) << "the child was never reaped";
}

TEST(KestovaProgram, AnUnknownOptionEndsWithCodeOneNotBySignal) {
  const ChildResult run = RunChild(VORN_KESTOVA, {VORN_KESTOVA, "--bogus"}, DisplayEnvironment(), "", 120s);
  ASSERT_TRUE(run.started);
  ASSERT_FALSE(run.timedOut);
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
  // It ends without waiting for anything (a window, a dialog): such a wait would meet the
  // time limit above. How soon it ends is a matter of the machine's load.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("bogus"), std::string::npos) << run.err;
}

TEST(RunScript, WithoutADisplayItRunsItsOwnServerAndLeavesNoneBehind) {
  const std::string home = MakeTemporaryFolder("run-home");
  std::map<std::string, std::string> environment{{"DISPLAY", ""},
                                                 {"HOME", home},
                                                 {"XDG_DATA_HOME", home + "/data"},
                                                 {"QT_QPA_PLATFORM", ""},
                                                 {"VORN_RUN_PREBUILT", VORN_KESTOVA}};
  RunningChild script = StartChild("/bin/bash", {"bash", VORN_SOURCE_DIR "/scripts/run.sh"}, environment, home);
  ASSERT_GT(script.pid, 0);

  // Wait for the application under the script, and for the display it was given.
  int application = -1;
  std::string display;
  // Generous: the script may wait up to 120 s for its X server on a loaded machine.
  const auto deadline = std::chrono::steady_clock::now() + 240s;
  while (std::chrono::steady_clock::now() < deadline && (application < 0 || display.empty())) {
    ChildNamed(script.pid, "Kestova", &application);
    std::smatch match;
    const std::string out = OutputSoFar(script);
    if (std::regex_search(out, match, std::regex("display :([0-9]+)"))) display = match[1];
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_GT(application, 0) << OutputSoFar(script);
  ASSERT_FALSE(display.empty()) << OutputSoFar(script);
  // The script's own X server is its child too.
  int server = -1;
  const ProcessState serverState = ChildNamed(script.pid, "Xvfb", &server);
  ASSERT_GT(server, 0) << "no Xvfb under the run script for display :" << display;
  EXPECT_TRUE(Alive(server, serverState));

  // The data folder got the archive, the licence terms and the help page.
  for (const char* file : {"/Loudspeakers/LN24VT.vlf", "/EULA.pdf", "/Help/default.htm"}) {
    EXPECT_EQ(access((home + "/data/Vorn/Kestova" + file).c_str(), R_OK), 0) << file;
  }

  ASSERT_EQ(kill(application, SIGKILL), 0);
  const ChildResult result = WaitChild(script, 120s);
  ASSERT_FALSE(result.timedOut);
  ASSERT_TRUE(result.exited);
  // The script's code is the application's: killed by signal 9.
  EXPECT_EQ(result.exitCode, 128 + SIGKILL);
  EXPECT_NE(result.out.find("No display was found"), std::string::npos) << result.out;
  const auto gone = std::chrono::steady_clock::now() + 60s;
  while (Alive(server, serverState) && std::chrono::steady_clock::now() < gone) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(Alive(server, serverState)) << "Xvfb " << server << " outlived the run script";
}

}  // namespace
}  // namespace vornsys::testing

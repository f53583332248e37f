#include "tests/src/views/Shell/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace vornsys::testing {

namespace {

using namespace std::chrono_literals;

// How long a child asked to stop may take for its own clean-up before its group is killed.
constexpr auto kGraceTime = 10s;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh file below TMPDIR: the test mains point it into the test run's own folder.
std::string TemporaryPath() {
  const char* tmp = std::getenv("TMPDIR");
  std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vorn-child-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd >= 0) close(fd);
  return name;
}

// Our environment with the given entries set (an empty value removes the entry).
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (changes.count(text.substr(0, text.find('='))) == 0) entries.push_back(text);
  }
  for (const auto& [key, value] : changes) {
    if (!value.empty()) entries.push_back(key + "=" + value);
  }
  return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Whether the child has ended, and how (into info), without reaping it: it stays a
// zombie, so its pid and its process group's id stay ours. With wait, until it ends.
bool Ended(int pid, siginfo_t& info, bool wait = false) {
  for (;;) {
    std::memset(&info, 0, sizeof info);
    const int options = WEXITED | WNOWAIT | (wait ? 0 : WNOHANG);
    if (waitid(P_PID, static_cast<id_t>(pid), &info, options) == 0) return info.si_pid == pid;
    if (errno != EINTR) return true;
  }
}

bool Ended(int pid) {
  siginfo_t info;
  return Ended(pid, info);
}

void Reap(int pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

RunningChild::RunningChild(RunningChild&& other) noexcept { *this = std::move(other); }

RunningChild& RunningChild::operator=(RunningChild&& other) noexcept {
  if (this != &other) {
    EndAll();
    pid = std::exchange(other.pid, -1);
    outPath = std::move(other.outPath);
    errPath = std::move(other.errPath);
    start = other.start;
    waited = other.waited;
  }
  return *this;
}

RunningChild::~RunningChild() { EndAll(); }

void RunningChild::EndAll() {
  if (pid <= 0) return;
  if (!waited) {
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kGraceTime;
    while (!Ended(pid) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  }
  // Whatever the child left running in its group. The child is reaped only afterwards:
  // until then, running or a zombie, it keeps the group's id ours. Once it is reaped, and
  // its group has emptied, the id may pass to another process's group.
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  Reap(pid);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  pid = -1;
}

RunningChild StartChild(const std::string& program, const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& environment, const std::string& folder) {
  RunningChild child;
  child.outPath = TemporaryPath();
  child.errPath = TemporaryPath();
  // Everything the child needs is made before the fork: between fork and exec a child of
  // a threaded program may only make async-signal-safe calls (another thread may have held
  // the allocator's lock at the fork).
  std::vector<std::string> argTexts(args.begin(), args.end());
  std::vector<std::string> environmentTexts = ChildEnvironment(environment);
  const std::vector<char*> argv = Pointers(argTexts);
  const std::vector<char*> envp = Pointers(environmentTexts);
  const pid_t parent = getpid();
  child.start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // A process group of its own, so that the child is stopped with its children.
    setpgid(0, 0);
    // A test process that dies (a crash, a kill by the test driver) stops the child too.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(125);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    const int out = open(child.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(child.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (pid > 0) setpgid(pid, pid);  // also here, so that no kill of the group can come before it
  child.pid = pid;
  return child;
}

ChildResult WaitChild(RunningChild& child, std::chrono::milliseconds limit) {
  ChildResult result;
  if (child.pid <= 0 || child.waited) return result;
  result.started = true;
  // The limit counts from this call: a child started long ago (a script whose server and
  // application took their time on a loaded machine) still gets the whole limit to end.
  // The child is not reaped here (RunningChild's end does it, after killing its group): a
  // test may yet look at what the child left running, and see whether it ends by itself.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  siginfo_t info;
  while (!Ended(child.pid, info)) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.timedOut = true;
      kill(-child.pid, SIGKILL);
      kill(child.pid, SIGKILL);
      Ended(child.pid, info, true);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  child.waited = true;
  result.elapsed = std::chrono::steady_clock::now() - child.start;
  if (info.si_code == CLD_EXITED) {
    result.exited = true;
    result.exitCode = info.si_status;
  } else if (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED) {
    result.signal = info.si_status;
  }
  result.out = ReadAll(child.outPath);
  result.err = ReadAll(child.errPath);
  return result;
}

std::string OutputSoFar(const RunningChild& child) { return ReadAll(child.outPath); }

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& environment, const std::string& folder,
                     std::chrono::milliseconds limit) {
  RunningChild child = StartChild(program, args, environment, folder);
  return WaitChild(child, limit);
}

std::string OutputValue(const std::string& out, const std::string& key) {
  std::istringstream lines(out);
  std::string line;
  const std::string prefix = key + "=";
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return std::string();
}

}  // namespace vornsys::testing

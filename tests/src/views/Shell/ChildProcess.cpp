#include "tests/src/views/Shell/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace vornsys::testing {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TemporaryPath() {
  char name[] = "/tmp/vorn-child-XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  return name;
}

}  // namespace

RunningChild StartChild(const std::string& program, const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& environment, const std::string& folder) {
  RunningChild child;
  child.outPath = TemporaryPath();
  child.errPath = TemporaryPath();
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  child.start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // The environment is ours alone now.
    for (const auto& [key, value] : environment) {
      if (value.empty()) {
        unsetenv(key.c_str());
      } else {
        setenv(key.c_str(), value.c_str(), 1);
      }
    }
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    const int out = open(child.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(child.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // A process group of its own, so that a timed-out child is stopped with its children.
    setpgid(0, 0);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  child.pid = pid;
  return child;
}

ChildResult WaitChild(const RunningChild& child, std::chrono::milliseconds limit) {
  ChildResult result;
  if (child.pid <= 0) return result;
  result.started = true;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) break;
    if (std::chrono::steady_clock::now() - child.start > limit) {
      result.timedOut = true;
      kill(-child.pid, SIGKILL);
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.elapsed = std::chrono::steady_clock::now() - child.start;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  result.out = ReadAll(child.outPath);
  result.err = ReadAll(child.errPath);
  std::remove(child.outPath.c_str());
  std::remove(child.errPath.c_str());
  return result;
}

std::string OutputSoFar(const RunningChild& child) { return ReadAll(child.outPath); }

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& environment, const std::string& folder,
                     std::chrono::milliseconds limit) {
  return WaitChild(StartChild(program, args, environment, folder), limit);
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

#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace vornsys::testing {

// What became of a program run as a child process.
struct ChildResult {
  bool started = false;
  bool exited = false;  // ended through exit (code below), not by a signal
  int exitCode = -1;
  int signal = 0;         // the signal that ended it, when it did not exit
  bool timedOut = false;  // killed by us after the time limit
  std::string out;        // standard output
  std::string err;        // standard error
  std::chrono::duration<double> elapsed{0};
};

// Runs program with args (args[0] is the program's own name) in folder (empty: ours),
// with extra environment entries set (an empty value unsets the variable), and waits at
// most limit; a child still running then is killed and reported as timed out.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& environment, const std::string& folder,
                     std::chrono::milliseconds limit);

// A child started. The child runs in a process group of its own, and it gets SIGTERM when
// the thread that started it ends (so call StartChild from the test's own thread): a test
// process that dies leaves nothing running. Whichever way the owner leaves - a failed
// assertion returns early, an exception unwinds - the destructor ends what still runs: a
// child not waited for is asked to stop (SIGTERM, so that a script can run its own
// clean-up), after a grace time its whole process group is killed, and only then is the
// child reaped; until that, ended or not, it holds the group's id, which no other process
// group can then have.
class RunningChild {
 public:
  RunningChild() = default;
  RunningChild(RunningChild&& other) noexcept;
  RunningChild& operator=(RunningChild&& other) noexcept;
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;
  ~RunningChild();

  int pid = -1;
  std::string outPath;
  std::string errPath;
  std::chrono::steady_clock::time_point start;
  bool waited = false;  // WaitChild has collected the child's end (the child is reaped at the end)

 private:
  void EndAll();
};

// Starts the child as RunChild does and returns at once.
RunningChild StartChild(const std::string& program, const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& environment, const std::string& folder);
// Waits for a started child as RunChild does, at most limit from this call.
ChildResult WaitChild(RunningChild& child, std::chrono::milliseconds limit);
// What the child has written to its standard output so far.
std::string OutputSoFar(const RunningChild& child);

// The value of "key=value" lines of a child's output; empty when there is none.
std::string OutputValue(const std::string& out, const std::string& key);

}  // namespace vornsys::testing

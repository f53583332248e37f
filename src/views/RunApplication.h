#pragma once

#include <functional>

namespace vornsys {

class MainWindow;

// Points at which tests and the start-up benchmark look into a start-up; the program
// itself passes none.
struct StartupHooks {
  // Runs just before the main window is built; a throw here stands for a main window
  // that cannot be built.
  std::function<void()> beforeMainWindow;
  // Runs once the main window is shown, before the event loop starts.
  std::function<void(MainWindow&)> onShown;
};

// The whole life of the application: start-up, the event loop and the shut-down in
// order. Answers the process exit code: the event loop's result, -1 when no application
// object (with its acoustics engine) could be made, 1 for an unknown command-line option
// or a main window that could not be built.
int RunApplication(int& argc, char** argv, StartupHooks const& hooks = StartupHooks());

}  // namespace vornsys

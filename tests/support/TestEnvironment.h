#pragma once

#include <string>

namespace vornsys::testing {

// Points XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR, HOME and TMPDIR at fresh
// folders below a temporary root (in the build folder's "test-data") so no test touches
// the real application-data or settings folders or meets another process's temporary
// files, and DBUS_SESSION_BUS_ADDRESS at a bus that does not exist, so no test talks to
// (or starts) a session bus.
// Called by both test mains before any test runs.
void IsolateUserFolders();

// The temporary root made by IsolateUserFolders (removed at process exit).
const std::string& TemporaryRoot();

// A fresh, empty folder below the temporary root.
std::string MakeTemporaryFolder(const std::string& hint);

// Address-sanitizer builds: keeps every library loaded now loaded until the process ends.
// The GL driver is unloaded when the application object closes the display, and the
// blocks its globals still hold would then count as leaks at exit (reported with no
// frames, since their module is gone). Called by the test mains after the tests ran, and
// when the event loop quits by tests that run the application's own start-up and exit.
void KeepLoadedLibrariesForLeakCheck();

}  // namespace vornsys::testing

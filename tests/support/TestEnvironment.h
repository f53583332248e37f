#pragma once

#include <string>

namespace vornsys::testing {

// Points XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR at fresh folders below
// a temporary root (in the build folder's "test-data") so no test touches the real
// application-data or settings folders.
// Called by both test mains before any test runs.
void IsolateUserFolders();

// The temporary root made by IsolateUserFolders (removed at process exit).
const std::string& TemporaryRoot();

// A fresh, empty folder below the temporary root.
std::string MakeTemporaryFolder(const std::string& hint);

// Address-sanitizer builds: keeps every library loaded now loaded until the process ends.
// The GL driver is unloaded when the application object closes the display, and the
// blocks its globals still hold would then count as leaks at exit (reported with no
// frames, since their module is gone). Called by the test mains after the tests ran.
void KeepLoadedLibrariesForLeakCheck();

}  // namespace vornsys::testing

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

}  // namespace vornsys::testing

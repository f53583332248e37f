#pragma once

#include <QString>

namespace vornsys::testing {

// Writes the reference project used by the start-up tests and benchmark: 20 floor and
// wall surfaces and 8 two-module, single-beam arrays in a 100 m x 40 m hall, at the
// finest SPL grid. Needs the application object and the loudspeaker catalogue with
// "LN24VT"; leaves the current project empty again. True when the file was written.
bool WriteReferenceProject(const QString& path);

}  // namespace vornsys::testing

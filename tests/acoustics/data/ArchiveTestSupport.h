#pragma once

#include <string>

#include "tools/vlfgen/VlfArchive.h"

namespace vornsys::acoustics::testsupport {

// Writes the archive into a fresh temporary folder (or the one given) and answers its path.
std::string WriteArchive(const vlfgen::VlfArchive& archive, const std::string& fileName = "test.vlf",
                         const std::string& folder = "");
// Replaces the first occurrence of `from` (which must be there) by `to`.
std::string Replace(std::string text, const std::string& from, const std::string& to);
// A Main.xml holding only these children of Root.
std::string MainXml(const std::string& children);

}  // namespace vornsys::acoustics::testsupport

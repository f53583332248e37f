/*
 * Helpers that turn an in-memory VlfArchive into a file and edit XML text. Unless a folder is
 * given, WriteArchive makes a new temporary folder per call. A failed write or a missing search
 * text is recorded as a test failure, but the call still returns.
 */
#include "tests/acoustics/data/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

namespace vornsys::acoustics::testsupport {

std::string WriteArchive(const vlfgen::VlfArchive& archive, const std::string& fileName, const std::string& folder) {
  const std::string dir = folder.empty() ? testing::MakeTemporaryFolder("vlf") : folder;
  const std::string path = dir + "/" + fileName;
  EXPECT_TRUE(archive.writeTo(path, 0));
  return path;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string MainXml(const std::string& children) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>" + children + "</Root>\n";
}

}  // namespace vornsys::acoustics::testsupport

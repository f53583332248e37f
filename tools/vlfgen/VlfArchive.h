#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vornsys::vlfgen {

// A loudspeaker data archive as named entries, written as a zip file. The output is
// the same bytes on every run: entries keep their order and carry one fixed time stamp.
class VlfArchive {
 public:
  void add(const std::string& name, const std::string& bytes);
  // Replaces the entry of that name, or adds it.
  void replace(const std::string& name, const std::string& bytes);
  void remove(const std::string& name);
  const std::string* find(const std::string& name) const;

  // Deflated (compression 9) or stored (0).
  std::string toZipBytes(int compression = 9) const;
  bool writeTo(const std::string& path, int compression = 9) const;

  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace vornsys::vlfgen

#include "tools/vlfgen/VlfArchive.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace vornsys::vlfgen {

void VlfArchive::add(const std::string& name, const std::string& bytes) { entries_.emplace_back(name, bytes); }

void VlfArchive::replace(const std::string& name, const std::string& bytes) {
  for (auto& entry : entries_) {
    if (entry.first == name) {
      entry.second = bytes;
      return;
    }
  }
  add(name, bytes);
}

void VlfArchive::remove(const std::string& name) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; }),
                 entries_.end());
}

const std::string* VlfArchive::find(const std::string& name) const {
  for (const auto& entry : entries_) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

std::string VlfArchive::toZipBytes(int compression) const {
  // A fixed local noon, written and read back in local time, so the stored DOS time
  // does not depend on the machine's time zone. Even seconds only: the field has no odd ones.
  const juce::Time stamp(2024, 0, 15, 12, 0, 0, 0, true);
  juce::ZipFile::Builder builder;
  for (const auto& [name, bytes] : entries_) {
    builder.addEntry(new juce::MemoryInputStream(bytes.data(), bytes.size(), true), compression,
                     juce::String::fromUTF8(name.c_str()), stamp);
  }
  juce::MemoryOutputStream out;
  builder.writeToStream(out, nullptr);
  return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

bool VlfArchive::writeTo(const std::string& path, int compression) const {
  const std::string bytes = toZipBytes(compression);
  juce::File file(juce::String::fromUTF8(path.c_str()));
  if (!file.getParentDirectory().createDirectory()) return false;
  return file.replaceWithData(bytes.data(), bytes.size());
}

}  // namespace vornsys::vlfgen

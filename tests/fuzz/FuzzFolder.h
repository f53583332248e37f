#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace vornsys::fuzz {

// One fresh folder for the fuzzing process below TMPDIR (or /tmp), removed when the
// process ends normally; a crashed run leaves it for inspection. Settings, recent files
// and application data of the targets go there too, never to the user's folders.
inline const std::string& FuzzFolder() {
  // Never destroyed: the exit handler below still needs the name.
  static const std::string* folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vorn-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a folder below TMPDIR");
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
      const std::string path = pattern + "/" + name;
      std::filesystem::create_directories(path);
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
      setenv(name, path.c_str(), 1);
    }
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzFolder(), ignored);
    });
    return new std::string(pattern);
  }();
  return *folder;
}

inline bool WriteFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  return bool(out);
}

// When VORN_FUZZ_SEED_DIR is set, the target writes its seed inputs there and exits
// instead of fuzzing (see the README).
inline const char* SeedFolder() {
  const char* folder = std::getenv("VORN_FUZZ_SEED_DIR");
  return folder != nullptr && *folder != '\0' ? folder : nullptr;
}

}  // namespace vornsys::fuzz

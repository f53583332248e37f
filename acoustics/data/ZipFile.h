#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vornsys::acoustics {

// Read access to one zip archive. A missing or damaged file is an archive without
// entries; nothing here throws or logs. An entry that cannot be read faithfully (a
// compression method other than stored or deflate, the encryption flag, a size or CRC
// that does not match what inflates) gives no stream, and the reason is kept.
class ZipFile {
 public:
  struct ZipEntry {
    std::string filename;          // full name inside the archive
    int64_t uncompressedSize = 0;  // bytes, as the archive states it
    int64_t fileTime = 0;          // milliseconds since 1970
  };

  // One entry's content, decompressed once into memory and read from there with typed
  // little-endian reads. Reads past the end answer zeros. Must not outlive its archive.
  class ZipStream {
   public:
    class Impl;
    ZipStream();  // an empty stream
    explicit ZipStream(std::unique_ptr<Impl> impl);
    ~ZipStream();
    ZipStream(const ZipStream&) = delete;
    ZipStream& operator=(const ZipStream&) = delete;

    int64_t getTotalLength() const;
    int64_t getNumBytesRemaining() const;
    bool isExhausted() const;
    int64_t getPosition() const;
    bool setPosition(unsigned long long position);
    void skipNextBytes(unsigned long long count);
    int read(void* buffer, unsigned count);
    bool readBool();
    char readByte();
    int32_t readInt();
    int64_t readInt64();
    float readFloat();
    double readDouble();
    std::string readString();
    std::string readNextLine();
    std::string readEntireStreamAsString();

   private:
    std::unique_ptr<Impl> impl_;
  };

  // The most an entry may hold once decompressed; a larger (or lying) entry cannot be
  // opened, so a damaged archive cannot make the reader allocate without limit.
  static constexpr int64_t kMaxEntryBytes = 64ll * 1024 * 1024;

  explicit ZipFile(const std::string& path);
  ~ZipFile();
  ZipFile(const ZipFile&) = delete;
  ZipFile& operator=(const ZipFile&) = delete;

  const std::string& getPath() const;
  int getNumEntries() const;
  ZipEntry getEntry(unsigned index) const;
  ZipEntry getEntry(const std::string& name, bool ignoreCase) const;

  std::unique_ptr<ZipStream> createStreamForEntry(unsigned index);
  std::unique_ptr<ZipStream> createStreamForEntry(const ZipEntry& entry);
  std::unique_ptr<ZipStream> createStreamForEntry(const std::string& name, bool ignoreCase);

  // Why the first damaged entry asked for could not be read (for example: entry "x" fails
  // its CRC check); empty while every entry read so far was sound.
  const std::string& damage() const { return damage_; }

 private:
  std::unique_ptr<ZipStream> refuse(const std::string& reason);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string damage_;
};

}  // namespace vornsys::acoustics

/*
 * Opens a zip archive with JUCE's reader and also reads the central directory itself, to learn
 * each entry's flags, method, CRC and declared size. createStreamForEntry finds an entry by name,
 * size and time. It refuses the entry when it is encrypted, neither stored nor deflated, larger
 * than kMaxEntryBytes, of a size other than the declared one, or failing its CRC; otherwise it
 * inflates the entry wholly into memory. ZipStream then serves reads from that block, clamping
 * every read and skip to the bytes left. The first refusal reason is kept in damage_.
 */
#include "acoustics/data/ZipFile.h"

#include <juce_core/juce_core.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace vornsys::acoustics {

namespace {

ZipFile::ZipEntry ToEntry(const juce::ZipFile::ZipEntry& e) {
  ZipFile::ZipEntry entry;
  entry.filename = e.filename.toStdString();
  entry.uncompressedSize = e.uncompressedSize;
  // Time is kept as milliseconds, and SameEntry compares it exactly.
  entry.fileTime = e.fileTime.toMilliseconds();
  return entry;
}

bool SameEntry(const ZipFile::ZipEntry& a, const ZipFile::ZipEntry& b) {
  // Entries are matched by value, so of two entries equal in name, size and time the first in the
  // reader's order is taken.
  return a.uncompressedSize == b.uncompressedSize && a.fileTime == b.fileTime && a.filename == b.filename;
}

// Decompresses the whole entry, trusting the stream's end rather than the size the
// archive claims; gives up beyond the limit.
bool ReadWhole(juce::InputStream& source, juce::MemoryBlock& data) {
  // With false, writing starts at the beginning of data instead of appending.
  juce::MemoryOutputStream out(data, false);
  char chunk[65536];
  for (;;) {
    const int got = source.read(chunk, sizeof chunk);
    // End of stream and a read error both end the loop; a short result is caught later by the size
    // check against the directory.
    if (got <= 0) return true;
    // Checked before writing, so an entry of exactly kMaxEntryBytes is still accepted.
    if (static_cast<int64_t>(out.getDataSize()) + got > ZipFile::kMaxEntryBytes) return false;
    out.write(chunk, static_cast<size_t>(got));
  }
}

// What the central directory says of one entry beyond what the zip reader exposes.
struct DirectoryRecord {
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t uncompressedSize = 0;
  std::string name;
};

// Little-endian, as zip stores its fields.
uint16_t Short(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Word(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// The central directory's records in order, the order in which the zip reader lists its
// entries. Anything unreadable gives fewer records; the caller then cannot match them.
std::vector<DirectoryRecord> ReadDirectory(const juce::File& file) {
  std::vector<DirectoryRecord> records;
  juce::FileInputStream in(file);
  if (!in.openedOk()) return records;
  const int64_t total = in.getTotalLength();
  // The end record (22 bytes and a comment of at most 65535) closes the file.
  const int64_t tailStart = std::max<int64_t>(0, total - (22 + 65535));
  juce::MemoryBlock tail;
  in.setPosition(tailStart);
  in.readIntoMemoryBlock(tail, static_cast<ssize_t>(total - tailStart));
  const auto* t = static_cast<const unsigned char*>(tail.getData());
  int64_t end = -1;
  // The search runs backward from the last place a 22-byte record fits, so the last match in the
  // file wins. For example, in a 100-byte file without a comment the record sits at 78.
  for (int64_t i = static_cast<int64_t>(tail.getSize()) - 22; i >= 0; --i) {
    if (Word(t + i) == 0x06054b50u) {
      end = i;
      break;
    }
  }
  if (end < 0) return records;
  const unsigned count = Short(t + end + 10);
  int64_t offset = Word(t + end + 16);
  const int64_t size = Word(t + end + 12);
  // The directory size is bounded before the block is allocated.
  if (size <= 0 || size > ZipFile::kMaxEntryBytes) return records;
  // Some writers give the offset just past the directory's first signature; the zip reader
  // accepts that, so the records must be found there too.
  in.setPosition(offset);
  // If no directory signature is at the given offset, the records are taken to start 4 bytes
  // earlier.
  if (offset >= 4 && in.readInt() != 0x02014b50) offset -= 4;
  if (offset < 0 || offset + size > total) return records;
  juce::MemoryBlock directory;
  in.setPosition(offset);
  if (in.readIntoMemoryBlock(directory, static_cast<ssize_t>(size)) != static_cast<size_t>(size)) return records;
  const auto* d = static_cast<const unsigned char*>(directory.getData());
  size_t pos = 0;
  for (unsigned i = 0; i < count; ++i) {
    // Each record is 46 fixed bytes followed by its name, so reading stops at the first one that
    // does not fit or lacks its signature.
    if (pos + 46 > directory.getSize() || Word(d + pos) != 0x02014b50u) break;
    const size_t nameLength = Short(d + pos + 28);
    if (pos + 46 + nameLength > directory.getSize()) break;
    DirectoryRecord record;
    record.flags = Short(d + pos + 8);
    record.method = Short(d + pos + 10);
    record.crc = Word(d + pos + 16);
    record.uncompressedSize = Word(d + pos + 24);
    record.name = juce::String::fromUTF8(reinterpret_cast<const char*>(d + pos + 46), static_cast<int>(nameLength))
                      .toStdString();
    records.push_back(std::move(record));
    // Skips the name, extra field and comment. For example, a 10-byte name with nothing else moves
    // 56 bytes.
    pos += 46 + nameLength + Short(d + pos + 30) + Short(d + pos + 32);
  }
  return records;
}

std::string Quoted(const std::string& name) { return "entry \"" + name + "\""; }

}  // namespace

struct ZipFile::Impl {
  explicit Impl(const std::string& pathValue)
      : path(pathValue),
        reader(juce::File(juce::String::fromUTF8(pathValue.c_str()))),
        directory(ReadDirectory(juce::File(juce::String::fromUTF8(pathValue.c_str())))) {}
  // The record of entry i, when the directory as read here agrees with the zip reader's.
  const DirectoryRecord* record(int i) const {
    // Returns null when the index is out of range or the names differ, and the caller turns that
    // into a refusal.
    const auto* e = reader.getEntry(i);
    if (e == nullptr || i < 0 || static_cast<size_t>(i) >= directory.size()) return nullptr;
    const DirectoryRecord& r = directory[static_cast<size_t>(i)];
    return r.name == e->filename.toStdString() ? &r : nullptr;
  }
  std::string path;
  juce::ZipFile reader;
  std::vector<DirectoryRecord> directory;
};

class ZipFile::ZipStream::Impl {
 public:
  explicit Impl(juce::MemoryBlock dataValue) : data(std::move(dataValue)), stream(data, false) {}
  juce::MemoryBlock data;
  juce::MemoryInputStream stream;
};

ZipFile::ZipFile(const std::string& path) {
  // An unreadable path gives a reader without entries.
  impl_ = std::make_unique<Impl>(path);
}

ZipFile::~ZipFile() = default;

const std::string& ZipFile::getPath() const {
  static const std::string empty;
  return impl_ ? impl_->path : empty;
}

int ZipFile::getNumEntries() const { return impl_ ? impl_->reader.getNumEntries() : 0; }

ZipFile::ZipEntry ZipFile::getEntry(unsigned index) const {
  if (!impl_ || index >= static_cast<unsigned>(impl_->reader.getNumEntries())) return {};
  const auto* e = impl_->reader.getEntry(static_cast<int>(index));
  return e != nullptr ? ToEntry(*e) : ZipEntry{};
}

ZipFile::ZipEntry ZipFile::getEntry(const std::string& name, bool ignoreCase) const {
  if (!impl_) return {};
  const auto wanted = juce::String::fromUTF8(name.c_str());
  for (int i = 0; i < impl_->reader.getNumEntries(); ++i) {
    const auto* e = impl_->reader.getEntry(i);
    if (e == nullptr) continue;
    const bool match = ignoreCase ? e->filename.equalsIgnoreCase(wanted) : e->filename == wanted;
    if (match) return ToEntry(*e);
  }
  return {};
}

std::unique_ptr<ZipFile::ZipStream> ZipFile::createStreamForEntry(unsigned index) {
  return createStreamForEntry(getEntry(index));
}

std::unique_ptr<ZipFile::ZipStream> ZipFile::createStreamForEntry(const std::string& name, bool ignoreCase) {
  return createStreamForEntry(getEntry(name, ignoreCase));
}

std::unique_ptr<ZipFile::ZipStream> ZipFile::createStreamForEntry(const ZipEntry& entry) {
  // The empty ZipEntry that a failed lookup returns also ends here, without any damage recorded.
  if (!impl_ || entry.uncompressedSize == 0 || entry.fileTime <= 0 || entry.filename.empty()) {
    return nullptr;
  }
  for (int i = 0; i < impl_->reader.getNumEntries(); ++i) {
    const auto* e = impl_->reader.getEntry(i);
    if (e == nullptr || !SameEntry(ToEntry(*e), entry)) continue;
    const DirectoryRecord* record = impl_->record(i);
    if (record == nullptr) return refuse(Quoted(entry.filename) + " has no readable directory record");
    // The zip reader would take any other method for deflate and inflate it into nothing.
    if (record->flags & 1u) return refuse(Quoted(entry.filename) + " is encrypted");
    if (record->method != 0 && record->method != 8) {
      return refuse(Quoted(entry.filename) + " uses compression method " + std::to_string(record->method) +
                    " (only stored and deflate are read)");
    }
    std::unique_ptr<juce::InputStream> source(impl_->reader.createStreamForEntry(i));
    if (!source) return nullptr;
    juce::MemoryBlock data;
    if (!ReadWhole(*source, data)) {
      return refuse(Quoted(entry.filename) + " holds more than " + std::to_string(kMaxEntryBytes) + " bytes");
    }
    // Compared only after inflating, because ReadWhole follows the stream's actual end.
    if (data.getSize() != record->uncompressedSize) {
      return refuse(Quoted(entry.filename) + " inflates to " + std::to_string(data.getSize()) + " bytes, not the " +
                    std::to_string(record->uncompressedSize) + " its directory declares");
    }
    // The block is at most kMaxEntryBytes, the size that is passed to zlib.
    const auto crc = crc32(0L, static_cast<const Bytef*>(data.getData()), static_cast<uInt>(data.getSize()));
    if (static_cast<uint32_t>(crc) != record->crc) return refuse(Quoted(entry.filename) + " fails its CRC check");
    // The stream takes ownership of the inflated bytes.
    return std::make_unique<ZipStream>(std::make_unique<ZipStream::Impl>(std::move(data)));
  }
  return nullptr;
}

std::unique_ptr<ZipFile::ZipStream> ZipFile::refuse(const std::string& reason) {
  // Only the first reason is kept; later refusals still return null.
  if (damage_.empty()) damage_ = reason;
  return nullptr;
}

ZipFile::ZipStream::ZipStream() = default;
ZipFile::ZipStream::ZipStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipFile::ZipStream::~ZipStream() = default;

int64_t ZipFile::ZipStream::getTotalLength() const {
  if (!impl_) return 0;
  const int64_t length = impl_->stream.getTotalLength();
  return length < 0 ? 0 : length;
}

int64_t ZipFile::ZipStream::getNumBytesRemaining() const {
  if (!impl_) return 0;
  const int64_t left = getTotalLength() - impl_->stream.getPosition();
  return left < 0 ? 0 : left;
}

bool ZipFile::ZipStream::isExhausted() const { return !impl_ || impl_->stream.isExhausted(); }

int64_t ZipFile::ZipStream::getPosition() const { return impl_ ? impl_->stream.getPosition() : 0; }

bool ZipFile::ZipStream::setPosition(unsigned long long position) {
  // A position equal to the length is allowed and leaves the stream exhausted.
  if (!impl_ || position > static_cast<unsigned long long>(getTotalLength())) return false;
  return impl_->stream.setPosition(static_cast<juce::int64>(position));
}

void ZipFile::ZipStream::skipNextBytes(unsigned long long count) {
  if (!impl_) return;
  const auto left = static_cast<unsigned long long>(getNumBytesRemaining());
  // A skip past the end stops at the end rather than failing.
  impl_->stream.setPosition(impl_->stream.getPosition() + static_cast<juce::int64>(count < left ? count : left));
}

int ZipFile::ZipStream::read(void* buffer, unsigned count) {
  if (!impl_ || buffer == nullptr || count == 0) return 0;
  const auto left = static_cast<unsigned long long>(getNumBytesRemaining());
  // Reads no more than what is left, so the caller gets a short count near the end.
  const auto n = static_cast<size_t>(count < left ? count : left);
  const int got = impl_->stream.read(buffer, n);
  return got < 0 ? 0 : got;
}

bool ZipFile::ZipStream::readBool() { return impl_ && impl_->stream.readBool(); }

char ZipFile::ZipStream::readByte() { return impl_ ? impl_->stream.readByte() : 0; }

int32_t ZipFile::ZipStream::readInt() {
  // With fewer than 4 bytes left nothing is consumed and 0 is returned, so every later fixed-size
  // read also gives zero.
  if (!impl_ || getNumBytesRemaining() < 4) return 0;
  return impl_->stream.readInt();
}

int64_t ZipFile::ZipStream::readInt64() {
  if (!impl_ || getNumBytesRemaining() < 8) return 0;
  return impl_->stream.readInt64();
}

float ZipFile::ZipStream::readFloat() {
  if (!impl_ || getNumBytesRemaining() < 4) return 0.0f;
  return impl_->stream.readFloat();
}

double ZipFile::ZipStream::readDouble() {
  if (!impl_ || getNumBytesRemaining() < 8) return 0.0;
  return impl_->stream.readDouble();
}

// JUCE's zero-terminated string, not the length-prefixed form that readString in the model readers
// expects.
std::string ZipFile::ZipStream::readString() {
  return impl_ ? impl_->stream.readString().toStdString() : std::string();
}

std::string ZipFile::ZipStream::readNextLine() {
  return impl_ ? impl_->stream.readNextLine().toStdString() : std::string();
}

std::string ZipFile::ZipStream::readEntireStreamAsString() {
  return impl_ ? impl_->stream.readEntireStreamAsString().toStdString() : std::string();
}

}  // namespace vornsys::acoustics

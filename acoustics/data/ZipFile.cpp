#include "acoustics/data/ZipFile.h"

#include <juce_core/juce_core.h>

namespace vornsys::acoustics {

namespace {

ZipFile::ZipEntry ToEntry(const juce::ZipFile::ZipEntry& e) {
  ZipFile::ZipEntry entry;
  entry.filename = e.filename.toStdString();
  entry.uncompressedSize = e.uncompressedSize;
  entry.fileTime = e.fileTime.toMilliseconds();
  return entry;
}

bool SameEntry(const ZipFile::ZipEntry& a, const ZipFile::ZipEntry& b) {
  return a.uncompressedSize == b.uncompressedSize && a.fileTime == b.fileTime &&
         a.filename == b.filename;
}

// Decompresses the whole entry, trusting the stream's end rather than the size the
// archive claims; gives up beyond the limit.
bool ReadWhole(juce::InputStream& source, juce::MemoryBlock& data) {
  juce::MemoryOutputStream out(data, false);
  char chunk[65536];
  for (;;) {
    const int got = source.read(chunk, sizeof chunk);
    if (got <= 0) return true;
    if (static_cast<int64_t>(out.getDataSize()) + got > ZipFile::kMaxEntryBytes) return false;
    out.write(chunk, static_cast<size_t>(got));
  }
}

}  // namespace

struct ZipFile::Impl {
  explicit Impl(const std::string& pathValue)
      : path(pathValue), reader(juce::File(juce::String::fromUTF8(pathValue.c_str()))) {}
  std::string path;
  juce::ZipFile reader;
};

class ZipFile::ZipStream::Impl {
 public:
  explicit Impl(juce::MemoryBlock dataValue)
      : data(std::move(dataValue)), stream(data, false) {}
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

std::unique_ptr<ZipFile::ZipStream> ZipFile::createStreamForEntry(const std::string& name,
                                                                  bool ignoreCase) {
  return createStreamForEntry(getEntry(name, ignoreCase));
}

std::unique_ptr<ZipFile::ZipStream> ZipFile::createStreamForEntry(const ZipEntry& entry) {
  if (!impl_ || entry.uncompressedSize == 0 || entry.fileTime <= 0 || entry.filename.empty()) {
    return nullptr;
  }
  for (int i = 0; i < impl_->reader.getNumEntries(); ++i) {
    const auto* e = impl_->reader.getEntry(i);
    if (e == nullptr || !SameEntry(ToEntry(*e), entry)) continue;
    std::unique_ptr<juce::InputStream> source(impl_->reader.createStreamForEntry(i));
    if (!source) return nullptr;
    juce::MemoryBlock data;
    if (!ReadWhole(*source, data)) return nullptr;
    return std::make_unique<ZipStream>(std::make_unique<ZipStream::Impl>(std::move(data)));
  }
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
  if (!impl_ || position > static_cast<unsigned long long>(getTotalLength())) return false;
  return impl_->stream.setPosition(static_cast<juce::int64>(position));
}

void ZipFile::ZipStream::skipNextBytes(unsigned long long count) {
  if (!impl_) return;
  const auto left = static_cast<unsigned long long>(getNumBytesRemaining());
  impl_->stream.setPosition(impl_->stream.getPosition() +
                            static_cast<juce::int64>(count < left ? count : left));
}

int ZipFile::ZipStream::read(void* buffer, unsigned count) {
  if (!impl_ || buffer == nullptr || count == 0) return 0;
  const auto left = static_cast<unsigned long long>(getNumBytesRemaining());
  const auto n = static_cast<size_t>(count < left ? count : left);
  const int got = impl_->stream.read(buffer, n);
  return got < 0 ? 0 : got;
}

bool ZipFile::ZipStream::readBool() { return impl_ && impl_->stream.readBool(); }

char ZipFile::ZipStream::readByte() { return impl_ ? impl_->stream.readByte() : 0; }

int32_t ZipFile::ZipStream::readInt() {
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

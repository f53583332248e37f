#include "src/Utility/FileReplacer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vornsys {
namespace {

QIODevice::OpenMode WriteMode(bool text) {
  return text ? QIODevice::WriteOnly | QIODevice::Text : QIODevice::WriteOnly;
}

// Whether what was written reached the disk. A file system that cannot sync a file says
// so with EINVAL (or has no such call); only a real failure counts.
bool SyncedToDisk(QFileDevice& file) {
#ifdef Q_OS_UNIX
  if (::fsync(file.handle()) == 0) return true;
  return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP;
#else
  Q_UNUSED(file);
  return true;
#endif
}

// Writes all of `bytes` and pushes them out of the device's buffer. A QFileDevice keeps
// up to 16 KB in its buffer, so write() alone reports success for a small content that
// has not been written at all; the failure shows only at the flush.
bool WriteOut(QFileDevice& file, QByteArray const& bytes) {
  return file.write(bytes) == bytes.size() && file.flush() && file.error() == QFileDevice::NoError;
}

}  // namespace

FileReplacer::Result FileReplacer::Write(QString const& path, QByteArray const& bytes, bool text) {
  const QFileInfo target(path);
  if (!target.exists() || target.isFile()) return Replace(path, bytes, text);
  return WriteInPlace(path, bytes, text);
}

FileReplacer::Result FileReplacer::Replace(QString const& path, QByteArray const& bytes, bool text) {
  QSaveFile file(path);
  if (!file.open(WriteMode(text))) return Result::OpenFailed;
  // commit() flushes the buffer itself, but a failure of that last write does not stop it
  // from putting the short temporary file in the target's place; so everything is
  // written out and checked here, and commit() is reached only with nothing left to fail.
  if (!WriteOut(file, bytes) || !SyncedToDisk(file)) {
    // The temporary file goes with the object; the target was never touched.
    file.cancelWriting();
    return Result::WriteFailed;
  }
  return file.commit() ? Result::Written : Result::WriteFailed;
}

FileReplacer::Result FileReplacer::WriteInPlace(QString const& path, QByteArray const& bytes, bool text) {
  QFile file(path);
  if (!file.open(WriteMode(text) | QIODevice::Truncate)) return Result::OpenFailed;
  const bool written = WriteOut(file, bytes);
  file.close();
  return written && file.error() == QFileDevice::NoError ? Result::Written : Result::WriteFailed;
}

}  // namespace vornsys

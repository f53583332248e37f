#include "src/Utility/FileReplacer.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#include <QSaveFile>
#endif

namespace vornsys {
namespace {

using Outcome = FileReplacer::Outcome;
using Result = FileReplacer::Result;

FileReplacer::FolderSync& FolderSyncFunction() {
#ifdef Q_OS_UNIX
  static FileReplacer::FolderSync sync = [](int folder) { return ::fsync(folder); };
#else
  static FileReplacer::FolderSync sync = [](int) { return 0; };
#endif
  return sync;
}

QString NotARegularFile() { return QCoreApplication::translate("vornsys::FileReplacer", "Not a regular file"); }

#ifdef Q_OS_UNIX

// As many links as the system follows in one path before it gives up with ELOOP.
constexpr int kMaxLinks = 40;
// Room in a file name (255 bytes) for the temporary file's dot and suffix.
constexpr int kMaxNameBytes = 200;
constexpr int kNameAttempts = 100;

// The system's own words for the error, in its language.
Result Failed(Outcome outcome, int error) { return {outcome, QString::fromLocal8Bit(std::strerror(error))}; }

// A file system that cannot sync a file or folder says so with EINVAL (or has no such
// call); only a real failure counts.
bool SyncRefusedOnly() { return errno == EINVAL || errno == ENOSYS || errno == ENOTSUP; }

QByteArray FolderOf(QByteArray const& path) {
  const int slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Where a write to a path lands: the path itself, or for a symbolic link the entry at the
// end of its chain, as the system would follow it.
struct Target {
  QByteArray path;
  struct stat status {};
  bool exists = false;
  int error = 0;  // why the path could not be looked at (ENOTDIR, EACCES, ELOOP, ...)
};

bool ReadLink(QByteArray& path, off_t size) {
  QByteArray link(static_cast<int>(size > 0 ? size : 4096) + 1, '\0');
  const ssize_t length = ::readlink(path.constData(), link.data(), static_cast<size_t>(link.size()));
  if (length < 0) return false;
  link.truncate(static_cast<int>(length));
  path = link.startsWith('/') || !path.contains('/') ? link : FolderOf(path) + '/' + link;
  return true;
}

Target Resolve(QByteArray path) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    Target target;
    target.path = path;
    if (::lstat(path.constData(), &target.status) != 0) {
      if (errno != ENOENT) target.error = errno;
      return target;
    }
    if (!S_ISLNK(target.status.st_mode)) {
      target.exists = true;
      return target;
    }
    if (!ReadLink(path, target.status.st_size)) {
      target.error = errno;
      return target;
    }
  }
  Target target;
  target.error = ELOOP;
  return target;
}

bool WriteAll(int descriptor, QByteArray const& bytes) {
  const char* data = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

// A temporary file beside its target, made for this write alone; it goes again unless it
// took the target's place.
class TemporaryFile {
 public:
  explicit TemporaryFile(QByteArray const& target) : target_(target) {}

  ~TemporaryFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!path_.isEmpty()) ::unlink(path_.constData());
  }

  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // A new name in the target's folder, hidden (a file left by a crash shows in no file
  // dialog), made by this open only.
  bool Open(mode_t mode) {
    const int slash = target_.lastIndexOf('/');
    const QByteArray prefix = target_.left(slash + 1) + '.' + target_.mid(slash + 1).left(kMaxNameBytes) + '.';
    static std::atomic<quint64> counter{0};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      const quint64 stamp = static_cast<quint64>(std::chrono::steady_clock::now().time_since_epoch().count());
      const quint64 unique = stamp * 31 + static_cast<quint64>(::getpid()) * 1000003 + counter++;
      const QByteArray path = prefix + QByteArray::number(unique % 2176782336ULL, 36);  // six base-36 digits
      descriptor_ = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (descriptor_ >= 0) {
        path_ = path;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  int descriptor() const { return descriptor_; }

  // Closes the file: some file systems (network ones) report a failed write only here.
  bool Close() {
    const int descriptor = std::exchange(descriptor_, -1);
    return ::close(descriptor) == 0 || errno == EINTR;
  }

  bool TakeTargetsPlace() {
    if (::rename(path_.constData(), target_.constData()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  const QByteArray target_;
  QByteArray path_;
  int descriptor_ = -1;
};

// A change of owner or group the system refuses (a group the saver is not in, an owner
// other than the saver) leaves that part as it was: the save goes on. Answers whether
// the file has both the owner and the group of the one it replaces.
bool KeepOwnerAndGroup(int descriptor, struct stat const& previous) {
  if (::fchown(descriptor, previous.st_uid, previous.st_gid) != 0) {
    (void)::fchown(descriptor, static_cast<uid_t>(-1), previous.st_gid);
  }
  struct stat now {};
  return ::fstat(descriptor, &now) == 0 && now.st_uid == previous.st_uid && now.st_gid == previous.st_gid;
}

// Only once the content is written: a write by a saver without the right to keep them
// (anyone but root) clears the set-user and set-group bits, as a change of owner does.
// Those bits stay only on a file that kept its owner and group: on one that became the
// saver's, they would lend the saver's rights to whoever runs it.
void KeepMode(int descriptor, struct stat const& previous, bool ownerAndGroupKept) {
  mode_t mode = previous.st_mode & 07777;
  if (!ownerAndGroupKept) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  (void)::fchmod(descriptor, mode);
}

// The rename is an entry of the folder; until the folder is synced, a power cut can bring
// back the old file, or none. A folder that cannot be opened (no read right) cannot be
// synced at all: the file is in its place, which is all that can be done there.
bool SyncFolder(QByteArray const& target) {
  const int folder = ::open(FolderOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return true;
  const bool synced = FolderSyncFunction()(folder) == 0 || SyncRefusedOnly();
  const int error = errno;
  ::close(folder);
  errno = error;
  return synced;
}

// `previous` is the file being replaced, or null where nothing is yet.
Result Replace(QByteArray const& target, struct stat const* previous, QByteArray const& bytes) {
  // The saver's rights, not the folder's, decide whether an existing file may change, as
  // they would for a write in place.
  if (previous && ::access(target.constData(), W_OK) != 0) return Failed(Outcome::OpenFailed, errno);
  TemporaryFile file(target);
  // A new file gets the rights the saver's umask leaves; the copy of an existing one is
  // open to its owner alone until its content is whole and it gets that file's mode, so
  // no one else opens it in between.
  if (!file.Open(previous ? 0600 : 0666)) return Failed(Outcome::OpenFailed, errno);
  const bool ownerAndGroupKept = previous && KeepOwnerAndGroup(file.descriptor(), *previous);
  if (!WriteAll(file.descriptor(), bytes)) return Failed(Outcome::WriteFailed, errno);
  if (previous) KeepMode(file.descriptor(), *previous, ownerAndGroupKept);
  // The sync after the mode, so that the mode is on disk with the content.
  const bool onDisk = (::fsync(file.descriptor()) == 0 || SyncRefusedOnly()) && file.Close();
  if (!onDisk || !file.TakeTargetsPlace()) return Failed(Outcome::WriteFailed, errno);
  // The new file is in place: a failure from here on is reported, as the save is not yet
  // safe, but nothing is undone.
  if (!SyncFolder(target)) return Failed(Outcome::WriteFailed, errno);
  return {};
}

Result WriteFile(QString const& path, QByteArray const& bytes, bool) {
  const Target target = Resolve(QFile::encodeName(path));
  if (target.error != 0) return Failed(Outcome::OpenFailed, target.error);
  if (!target.exists) return Replace(target.path, nullptr, bytes);
  const mode_t mode = target.status.st_mode;
  if (S_ISREG(mode)) return Replace(target.path, &target.status, bytes);
  if (S_ISDIR(mode)) return Failed(Outcome::OpenFailed, EISDIR);
  return {Outcome::OpenFailed, NotARegularFile()};
}

#else

// Where the system has no descriptors to give an owner or a mode, QSaveFile replaces the
// file, and only a regular file or a path where nothing is yet is written at all.
Result WriteFile(QString const& path, QByteArray const& bytes, bool text) {
  const QFileInfo target(path);
  if (target.exists() && !target.isFile()) return {Outcome::OpenFailed, NotARegularFile()};
  QSaveFile file(path);
  if (!file.open(text ? QIODevice::WriteOnly | QIODevice::Text : QIODevice::WriteOnly)) {
    return {Outcome::OpenFailed, file.errorString()};
  }
  if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return {Outcome::WriteFailed, reason};
  }
  return {};
}

#endif

}  // namespace

FileReplacer::Result FileReplacer::Write(QString const& path, QByteArray const& bytes, bool text) {
  return WriteFile(path, bytes, text);
}

FileReplacer::FolderSync FileReplacer::SetFolderSync(FolderSync sync) {
  return std::exchange(FolderSyncFunction(), std::move(sync));
}

}  // namespace vornsys

#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace vornsys {

// Writes a file's whole content: every file the program writes goes through here, so that
// a failed write (a full disk, a file-size limit, a lost device) never leaves a damaged
// file behind, and no target makes the caller wait.
class FileReplacer {
 public:
  enum class Outcome { Written, OpenFailed, WriteFailed };

  // What a write came to. A failure carries the system's reason for it, in the system's
  // words ("No space left on device"); a written file has none.
  struct Result {
    Outcome outcome = Outcome::Written;
    QString reason;

    bool written() const { return outcome == Outcome::Written; }
  };

  // A regular file, or a path where nothing is yet, gets the content in a temporary file
  // beside it, which takes its place only once all of it is written and on disk; the
  // folder is synced after, so the new file is what a power cut leaves. On any failure
  // the temporary file is removed and the previous file stays as it was.
  // A replaced file keeps its owner and group as far as the system lets the saver give
  // them away (a group the saver is not in stays behind; the save still goes on), and its
  // mode exactly, but for the set-user and set-group bits of a file that did not keep
  // both its owner and its group: those are dropped. A file its saver may not write is
  // refused, as the system would.
  // A symbolic link stays a link: the file at the end of its chain is replaced (one that
  // points nowhere yet gets that file made).
  // Anything else (a device, a named pipe, a socket, a folder) is refused at once: a
  // device would take the content and keep none of it, and opening a pipe would wait for
  // a reader.
  // `text` opens the file in text mode where the platform has one (line ends).
  static Result Write(QString const& path, QByteArray const& bytes, bool text = false);

  // Pushes a folder's entries to the disk, given an open descriptor of the folder; answers
  // 0, or -1 with errno set, as fsync does (and fsync is what it is unless replaced). For
  // watching the step from outside; set it only while no write runs. Answers the one
  // it replaces.
  using FolderSync = std::function<int(int folder)>;
  static FolderSync SetFolderSync(FolderSync sync);
};

}  // namespace vornsys

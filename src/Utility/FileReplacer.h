#pragma once

#include <QByteArray>
#include <QString>

namespace vornsys {

// Writes a file's whole content: every file the program writes goes through here, so that
// a failed write (a full disk, a file-size limit, a lost device) never leaves a damaged
// file behind.
class FileReplacer {
 public:
  enum class Result { Written, OpenFailed, WriteFailed };

  // A regular file, or a path where nothing is yet, gets the content in a temporary file
  // beside it, which takes its place only once all of it is written and on disk; on any
  // failure the temporary file is removed and the previous file stays as it was.
  // Devices and other special files cannot be replaced: they are written directly.
  // `text` opens the file in text mode (line ends of the platform).
  static Result Write(QString const& path, QByteArray const& bytes, bool text = false);

 private:
  static Result Replace(QString const& path, QByteArray const& bytes, bool text);
  static Result WriteInPlace(QString const& path, QByteArray const& bytes, bool text);
};

}  // namespace vornsys

/*
 * Strips directories at either separator, then the last extension.
 */
#include "src/views/Tabs/BaseComponents/FileNameFromPath.h"

namespace vornsys {

QString fileNameFromPath(QString const& path) {
  const QString name = path.section('/', -1).section('\\', -1);
  // Example: "C:\dir/a.b.txt" gives "a.b".
  return name.section('.', 0, -2);
}

}  // namespace vornsys

#pragma once

#include <QString>

namespace vornsys {

// The bare file name shown in titles and menus: the last part of a path (after the last
// "/" or "\") without its last extension. A name without any "." gives an empty text.
QString fileNameFromPath(QString const& path);

}  // namespace vornsys

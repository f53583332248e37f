#pragma once

#include <QImage>

namespace vornsys::testing {

// A picture as it is painted: premultiplied, the form a QPixmap holds. Premultiplying is
// exact integer arithmetic on every CPU; turning premultiplied pixels back into straight
// ones is not (Qt divides with an approximate reciprocal whose rounding varies by CPU).
inline QImage Painted(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

}  // namespace vornsys::testing

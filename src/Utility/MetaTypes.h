#pragma once

// Qt type-system names of the value types that travel in Qt properties and signals.
// Included wherever such a property or signal is declared, so that every user sees
// one declaration.

#include <QMetaType>
#include <string>

#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Vector3T.h"

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(vornsys::math::Vec3)
Q_DECLARE_METATYPE(vornsys::math::Mat4)
Q_DECLARE_METATYPE(vornsys::math::BBox)

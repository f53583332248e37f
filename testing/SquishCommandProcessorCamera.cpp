// The coordinate and camera queries of the test-automation interface.
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRect>
#include <cmath>
#include <limits>

#include "src/Utility/Math/Ray.h"
#include "src/Utility/Math/Vector3T.h"
#include "src/views/Render/Camera.h"
#include "src/views/Render/GridEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "src/views/Render/Viewport.h"
#include "testing/SquishCommandProcessor.h"

namespace vornsys {

namespace {

// A forward component this small means the view looks straight across that axis.
constexpr double kAxisEpsilon = 25.0 * std::numeric_limits<double>::epsilon();
// The open interval of zooms setCameraPos applies.
constexpr double kLowestPpm = 0.02;
constexpr double kHighestPpm = 500.0;

// The argument as a JSON object: false with the reader's description when the text does
// not parse; a text that parses but is no object (an array) reads as an empty object.
bool ParseArgument(QString const& text, QJsonObject& object, QString& error) {
  QJsonParseError status;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &status);
  if (status.error != QJsonParseError::NoError) {
    error = status.errorString();
    return false;
  }
  object = document.object();
  return true;
}

double ReadDouble(QJsonObject const& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  return value.isDouble() ? value.toDouble() : 0.0;
}

// A pixel coordinate: a whole number within int's range, else 0.
int ReadInt(QJsonObject const& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isDouble()) return 0;
  const double number = value.toDouble();
  if (!std::isfinite(number) || std::floor(number) != number) return 0;
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(number);
}

// The camera may sit anywhere a venue could be; beyond that the view's matrices lose
// all precision or overflow, and every later pick and frame would be garbage.
bool UsableCameraPosition(const math::Vec3& p) {
  for (double c : {p.x, p.y, p.z}) {
    if (!std::isfinite(c) || std::fabs(c) > SquishCommandProcessor::kMaxCameraCoordinate) return false;
  }
  return true;
}

}  // namespace

QString SquishCommandProcessor::cameraAnswer(view::VenueView3D& view) {
  QJsonObject answer = point(view.camera().position());
  answer.insert(QStringLiteral("ppm"), view.viewport().pixelsPerMeter());
  return compact(answer);
}

QString SquishCommandProcessor::worldToRealCordinates(QString const& view3dObjectName, QString const& jsonVectorStr) {
  QJsonObject argument;
  QString error;
  if (!ParseArgument(jsonVectorStr, argument, error)) {
    return jsonError(QStringLiteral("jsonVectorStr was not valid json: ") + error);
  }
  view::VenueView3D* view = findView(view3dObjectName);
  if (!view) return viewNotFound(view3dObjectName);
  const math::Vec3 world(ReadDouble(argument, "x"), ReadDouble(argument, "y"), ReadDouble(argument, "z"));
  const auto pixel = view->viewport().WorldToScreen(world);
  return compact(QJsonObject{{QStringLiteral("x"), pixel.first}, {QStringLiteral("y"), pixel.second}});
}

QString SquishCommandProcessor::realToWorldCordinates(QString const& view3dObjectName, QString const& jsonPosStr) {
  QJsonObject argument;
  QString error;
  if (!ParseArgument(jsonPosStr, argument, error)) {
    return jsonError(QStringLiteral("jsonPosStr was not valid json: ") + error);
  }
  view::VenueView3D* view = findView(view3dObjectName);
  if (!view) return viewNotFound(view3dObjectName);
  const math::Ray ray = view->viewport().ScreenCoordToRay(ReadInt(argument, "x"), ReadInt(argument, "y"));
  return compact(point(ray.origin));
}

QString SquishCommandProcessor::getCameraPos(QString const& view3dObjectName) {
  view::VenueView3D* view = findView(view3dObjectName);
  if (!view) return viewNotFound(view3dObjectName);
  return cameraAnswer(*view);
}

QString SquishCommandProcessor::setCameraPos(QString const& view3dObjectName, QString const& jsonVectorStr) {
  QJsonObject argument;
  QString error;
  if (!ParseArgument(jsonVectorStr, argument, error)) {
    return jsonError(QStringLiteral("jsonVectorStr was not valid json: ") + error);
  }
  view::VenueView3D* view = findView(view3dObjectName);
  if (!view) return viewNotFound(view3dObjectName);

  // Only the coordinates across the view direction move the camera; along it, the
  // camera keeps its distance.
  view::Camera& camera = view->camera();
  const math::Vec3 forward = camera.worldForward();
  math::Vec3 position = camera.position();
  if (std::fabs(forward.x) < kAxisEpsilon) position.x = ReadDouble(argument, "x");
  if (std::fabs(forward.y) < kAxisEpsilon) position.y = ReadDouble(argument, "y");
  if (std::fabs(forward.z) < kAxisEpsilon) position.z = ReadDouble(argument, "z");
  if (!UsableCameraPosition(position)) {
    return jsonError(QStringLiteral("camera position must be finite and within %1 m of the origin on each axis")
                         .arg(kMaxCameraCoordinate, 0, 'f', 0));
  }
  camera.setPosition(position);

  const double ppm = ReadDouble(argument, "ppm");
  if (ppm > kLowestPpm && ppm < kHighestPpm) view->viewport().setPixelsPerMeter(ppm);
  return cameraAnswer(*view);
}

QString SquishCommandProcessor::rectFor3DView(QString const& view3dObjectName) {
  view::VenueView3D* view = findView(view3dObjectName);
  if (!view) return viewNotFound(view3dObjectName);
  const QRect area = view->grid() ? view->grid()->plotRect() : QRect();
  return compact(QJsonObject{{QStringLiteral("x"), area.left()},
                             {QStringLiteral("y"), area.top()},
                             {QStringLiteral("width"), area.width()},
                             {QStringLiteral("height"), area.height()}});
}

}  // namespace vornsys

// The scene and SPL-map dumps of the test-automation interface.
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "acoustics/engine/FieldPoint.h"
#include "acoustics/engine/FieldPointsData.h"
#include "acoustics/math/Bandwidth.h"
#include "acoustics/math/DataSet.h"
#include "src/Utility/Math/Angle.h"
#include "src/data/Field/FieldChunk.h"
#include "src/data/Node.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/views/Adapters/SplAdapter.h"
#include "src/views/Render/Entity.h"
#include "src/views/Render/GeometryGL.h"
#include "src/views/Render/QuadEntity.h"
#include "src/views/Render/VenueView3D.h"
#include "testing/JsonStreamWriter.h"
#include "testing/SquishCommandProcessor.h"

namespace vornsys {

namespace {

// Two lowercase hex digits, zero-padded: 10 gives "0a" and 255 gives "ff".
QString HexByte(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')); }

// A stored colour (components 0 to 1) as numbers, as whole bytes and as hex texts.
QJsonObject Colour(const float* rgba) {
  int bytes[4];
  // Bytes are truncated, not rounded: 0.5 * 255 = 127.5 gives 127, and 1.0 gives 255.
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<int>(rgba[k] * 255.0f);
  // "hex" is "#rrggbb"; "hexa" adds the alpha byte after it.
  const QString rgb = QStringLiteral("#") + HexByte(bytes[0]) + HexByte(bytes[1]) + HexByte(bytes[2]);
  return QJsonObject{{QStringLiteral("r"), rgba[0]},   {QStringLiteral("g"), rgba[1]},
                     {QStringLiteral("b"), rgba[2]},   {QStringLiteral("a"), rgba[3]},
                     {QStringLiteral("ir"), bytes[0]}, {QStringLiteral("ig"), bytes[1]},
                     {QStringLiteral("ib"), bytes[2]}, {QStringLiteral("ia"), bytes[3]},
                     {QStringLiteral("hex"), rgb},     {QStringLiteral("hexa"), rgb + HexByte(bytes[3])}};
}

// Walks the vertex floats one stride at a time and reads floats 0–2 as position, 3–5 as normal and
// 6–9 as colour. A tail shorter than a full stride is ignored by the loop condition.
QJsonObject Geometry(const opengl::GeometryGL& geometry, const math::Mat4& transform) {
  QJsonArray vertices;
  const std::vector<float>& floats = geometry.vertices();
  constexpr std::size_t kStride = opengl::GeometryGL::kFloatsPerVertex;
  for (std::size_t at = 0; at + kStride <= floats.size(); at += kStride) {
    const float* v = floats.data() + at;
    const math::Vec3 local(v[0], v[1], v[2]);
    // Only the position is put through the entity's transform; the normal is given as stored.
    vertices.append(
        QJsonObject{{QStringLiteral("worldpos"), SquishCommandProcessor::point(transform.TransformPoint(local))},
                    {QStringLiteral("localpos"), SquishCommandProcessor::point(local)},
                    {QStringLiteral("norm"), SquishCommandProcessor::point(math::Vec3(v[3], v[4], v[5]))},
                    {QStringLiteral("col"), Colour(v + 6)}});
  }
  // The buffer id is widened to qint64 before it goes into the JSON value.
  return QJsonObject{{QStringLiteral("vertexBufferId"), static_cast<qint64>(geometry.vertexBufferId())},
                     {QStringLiteral("vertices"), vertices}};
}

QJsonObject EntityObject(const view::Entity& entity) {
  const math::Mat4& transform = entity.transform();
  QJsonArray geometries;
  // Geometries that are not GeometryGL are left out of the dump.
  for (const auto& geometry : entity.geometries()) {
    if (auto* gl = dynamic_cast<const opengl::GeometryGL*>(geometry.get()))
      geometries.append(Geometry(*gl, transform));
  }
  // The yaw is the heading, in the x-y plane, of the transformed unit x axis. For a 90° turn about
  // z, (1,0,0) lands one unit along y from the origin, so atan2(1, 0) gives 90 degrees.
  const math::Vec3 origin = transform.TransformPoint(math::Vec3(0, 0, 0));
  const math::Vec3 xAxis = transform.TransformPoint(math::Vec3(1, 0, 0));
  QJsonObject object{
      {QStringLiteral("id"), static_cast<qint64>(entity.GetId())},
      {QStringLiteral("name"), QString::fromStdString(entity.name())},
      {QStringLiteral("transparent"), entity.transparent()},
      {QStringLiteral("visible"), entity.visible()},
      {QStringLiteral("locked"), entity.locked()},
      {QStringLiteral("selected"), entity.selected()},
      {QStringLiteral("geos"), geometries},
      {QStringLiteral("pos"), SquishCommandProcessor::point(origin)},
      {QStringLiteral("yaw"), std::atan2(xAxis.y - origin.y, xAxis.x - origin.x) * math::kDegreesPerRadian}};
  // Only quad entities add the two listener-height members.
  if (auto* quad = dynamic_cast<const view::QuadEntity*>(&entity)) {
    object.insert(QStringLiteral("listenerHeight"), quad->listenerHeight());
    object.insert(QStringLiteral("listenerHeightEnabled"), quad->listenerHeightEnabled());
  }
  return object;
}

// Any other kind gives empty text, and getSplMap leaves such pairings out of the dump.
QString PairingType(int kind) {
  switch (kind) {
    case 1:
      return QStringLiteral("Surface");
    case 2:
      return QStringLiteral("Speaker");
    case 3:
      return QStringLiteral("Chunk");
    default:
      return QString();
  }
}

// An unknown destination is written as its number, so it still shows in the dump.
QString DestinationName(int destination) {
  switch (destination) {
    case 0:
      return QStringLiteral("none");
    case 1:
      return QStringLiteral("side");
    case 2:
      return QStringLiteral("plan");
    case 3:
      return QStringLiteral("all");
    default:
      return QString::number(destination);
  }
}

// What the dump needs of one pairing; the adapter's own list may change while it runs.
struct PairingView {
  int type;
  // These shared pointers keep the node and chunk alive for the whole dump, even if the adapter
  // drops them meanwhile.
  std::shared_ptr<Node> node;
  std::shared_ptr<field::FieldChunk> chunk;
};

// The points of a result with their levels, matched by position in the two lists.
void WritePoints(JsonStreamWriter& out, const acoustics::FieldPointsData& result, int mode, double frequency) {
  // Summed under the result's lock, as the SPL adapter's worker sums the same result for
  // the map: the two summations of one result take turns.
  std::vector<std::pair<unsigned long long, double>> levels;
  {
    std::lock_guard<std::recursive_timed_mutex> lock(result.getDataLock());
    const std::shared_ptr<acoustics::DataSet> data = result.getDataSet();
    // A result with no data set yet writes nothing, so its pairing has no "points" member.
    if (!data) return;
    data->GetSPL(levels, static_cast<acoustics::Bandwidth>(mode), frequency);
  }
  std::vector<acoustics::FieldPoint> points;
  // The points are read after the data lock is released; only the level summation is done under
  // it.
  result.getPoints(0, result.getNumPoints(), points);
  // Levels and points are paired by index, and only up to the shorter list, so a length mismatch
  // never reads past either list.
  const std::size_t count = std::min(points.size(), levels.size());
  constexpr std::size_t kBytesPerPoint = 64;  // {"spl":97.12345678901234,"x":-12.5,"y":3.5,"z":1.2},
  constexpr std::size_t kMostReserved = 1u << 30;
  // The estimate is capped at 1 GiB so that it fits in the int passed on. For example, 100000
  // points reserve 6.4 MB.
  out.reserveMore(static_cast<int>(std::min(count * kBytesPerPoint, kMostReserved)));
  // "points" comes after "name" and before "type" in WritePairing, which keeps the members in
  // ascending key order.
  out.key("points");
  out.beginArray();
  for (std::size_t i = 0; i < count; ++i) {
    out.beginObject();
    out.key("spl");
    out.value(levels[i].second);
    out.key("x");
    out.value(points[i].x);
    out.key("y");
    out.value(points[i].y);
    out.key("z");
    out.value(points[i].z);
    out.endObject();
  }
  out.endArray();
}

// Members in ascending key order: destination, freq, name, points, type.
void WritePairing(JsonStreamWriter& out, const PairingView& pairing, int mode, double frequency) {
  out.beginObject();
  // A pairing without a chunk writes only its "type" member.
  if (pairing.chunk) {
    // The engine's workers and the tessellation worker replace the chunk's fields under
    // its lock; the result itself stays valid through the copied pointer.
    std::shared_ptr<acoustics::FieldPointsData> result;
    int destination = 0;
    {
      // Only the two fields are copied under the chunk's lock; the lock is released before the
      // long write.
      std::lock_guard<std::recursive_timed_mutex> lock(pairing.chunk->mutex);
      result = pairing.chunk->currentResult;
      destination = pairing.chunk->destination;
    }
    out.key("destination");
    out.value(DestinationName(destination));
    out.key("freq");
    out.value(frequency);
    if (pairing.node) {
      out.key("name");
      out.value(QString::fromStdString(pairing.node->name()));
    } else if (destination == field::FieldChunk::SideView) {
      out.key("name");
      out.value(QStringLiteral("MedialPlane"));
    }
    if (result) WritePoints(out, *result, mode, frequency);
  }
  out.key("type");
  out.value(PairingType(pairing.type));
  out.endObject();
}

}  // namespace

QString SquishCommandProcessor::getView3dObj(QString const& view3dObjectName) const {
  view::VenueView3D* view = findView(view3dObjectName);
  if (!view) return viewNotFound(view3dObjectName);
  // The entities are held in a local list while the dump is built.
  const view::VenueView3D::EntityList entities = view->entities();
  QJsonArray list;
  for (const auto& entity : entities) {
    // Null entries are skipped.
    if (entity) list.append(EntityObject(*entity));
  }
  return compact(QJsonObject{{QStringLiteral("entities"), list}});
}

QString SquishCommandProcessor::getSplMap() {
  QMainWindow* window = findMainWindow();
  // Any other main window class gives empty text rather than an error object.
  if (!window || !window->inherits("vornsys::MainWindow")) return QString();
  SplAdapter* adapter = splAdapter();
  if (!adapter) return jsonError(QStringLiteral("could not get pointer to SplAdapter"));

  std::vector<PairingView> pairings;
  for (const auto& pairing : adapter->pairings()) {
    // The pairings are filtered and copied first, so the long write never walks the adapter's own
    // list.
    if (!PairingType(pairing.type).isEmpty()) pairings.push_back({pairing.type, pairing.node, pairing.chunk});
  }
  const ProjectSettings* settings = ProjectDefinition::instance()->projectSettings();
  // The mode and frequency are read once, so every pairing is dumped for the same band.
  const int mode = settings->splOctaveMode();
  const double frequency = settings->splFrequencyCenter();

  JsonStreamWriter out;
  out.beginObject();
  out.key("pairings");
  out.beginArray();
  for (const PairingView& pairing : pairings) WritePairing(out, pairing, mode, frequency);
  out.endArray();
  out.endObject();
  // The writer builds UTF-8 bytes, which are converted to a QString once here.
  return QString::fromUtf8(out.text());
}

}  // namespace vornsys

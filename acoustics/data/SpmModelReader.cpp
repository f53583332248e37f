/*
 * Reads the binary acoustic-model entry in file order (header, transformers, polars, drivers, then
 * cabinet faces) through the field readers, passing over fields that only shape the layout. read
 * walks the entry once with the Floor step count. Only when that walk throws and some polar grid
 * would be sized differently under Whole does it rewind to where it began and walk again with
 * Whole. Pass carries the chosen count from read into readPolar, and carries the first ambiguous
 * grid's description back out. Polars, drivers and transformers reach the model together, only
 * once each list is non-empty and every grid value is finite.
 */
#include "acoustics/data/SpmModelReader.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>

#include "acoustics/math/Polar.h"

namespace vornsys::acoustics {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// Valid polar step range in radians. readPolar rejects anything outside it, NaN included.
constexpr double kMinResolution = 0.0017453292519943296;  // 0.1 degrees
constexpr double kMaxResolution = 1.5707963267948966;     // 90 degrees

// Smallest bytes a record can take, to bound a count before anything is made.
constexpr uint64_t kMinTransformerBytes = 16;
// Seven 28-band tables of 4 bytes each (784), plus the 88 fixed bytes before them: version, four
// empty strings, resolution, a 24-byte cube, an int, a float, two vec3, the id and a trailing int.
constexpr uint64_t kMinPolarBytes = 872;
// A driver's int, an empty name, three angles, a vec3 location, the gain and two ids:
// 4+4+12+12+4+8.
constexpr uint64_t kMinDriverBytes = 44;
// A type-0 face is just its type.
constexpr uint64_t kMinFaceBytes = 4;

// NaN passes through unchanged. The driver reader has already refused non-finite angles, so here
// only finite values out of range are limited.
double ClampAngle(double a, double limit) {
  if (std::isnan(a)) return a;
  return std::clamp(a, -limit, limit);
}

// A NaN or infinite level or delay would turn every sum the driver enters into no number,
// which the maps then show as silence.
void RequireFinite(const MemoryBlock<double>& values, uint32_t polarId, const char* what) {
  for (uint64_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(values[i])) {
      throw std::invalid_argument("Malformed acoustic model: polar " + std::to_string(polarId) + " has " + what +
                                  " that are not finite numbers");
    }
  }
}

// Builds a Polar of that shape only to read its theta and phi counts for the message.
std::string GridText(math::Angle resolution, Polar::StepCount counts) {
  const Polar shape(resolution, SpmModelReader::kBands, counts);
  return "28 x " + std::to_string(shape.getThetaCount()) + " x " + std::to_string(shape.getPhiCount());
}

// Six significant digits keep the degree value in the message short.
std::string DegreesText(double degrees) {
  std::ostringstream text;
  text << std::setprecision(6) << degrees;
  return text.str();
}

}  // namespace

// An unknown kind maps to -1 rather than throwing, so an odd transformer kind never stops a read.
int SpmModelReader::tapForKind(int32_t kind) {
  switch (kind) {
    case 0:
      return 0;
    case 1:
      return 25;
    case 2:
      return 70;
    case 3:
      return 100;
    default:
      return -1;
  }
}

// Bits 28 to 31 are always set, and bit i below 28 is set when limit i is positive. For example,
// limits positive only at bands 0 and 2 give 0xF0000005. Entries past 28 are ignored, and a
// missing entry leaves its bit clear.
uint32_t SpmModelReader::maskFromLimits(const MemoryBlock<double>& limits) {
  uint32_t mask = 0xF0000000u;
  for (uint64_t i = 0; i < limits.size() && i < 28; ++i) {
    if (limits[i] > 0.0) mask |= 1u << i;  // NaN clears
  }
  return mask;
}

void SpmModelReader::read(SpmStream& stream, LoudspeakerImpl& model) {
  // Without a stream there is nothing to read, and the model is left unchanged.
  if (!stream) return;
  // Remembered so that a second walk can start from the same place.
  const int64_t start = stream->getPosition();
  Pass asFormat{Polar::StepCount::Floor, {}};
  try {
    readWith(stream, model, asFormat);
    return;
  } catch (const std::invalid_argument& formatError) {
    // No grid depended on the convention, so a second walk could not read differently and the
    // first error stands.
    if (asFormat.ambiguousGrid.empty()) throw;
    const int64_t formatReached = stream->getPosition();
    const std::string formatMessage = formatError.what();
    // The second walk reads the same header again; header values the first walk stored are only
    // filled when empty.
    stream->setPosition(static_cast<unsigned long long>(start));
    Pass asOurs{Polar::StepCount::Whole, {}};
    try {
      readWith(stream, model, asOurs);
    } catch (const std::invalid_argument& oursError) {
      // The walk that got further is the likelier reading; say that neither fitted.
      const std::string deeper = stream->getPosition() > formatReached ? oursError.what() : formatMessage;
      // Either way the message names the ambiguous grid, so it shows that both conventions were
      // tried.
      throw std::invalid_argument(deeper + " (" + asFormat.ambiguousGrid + ")");
    }
  }
}

// Each reader leaves the stream at the start of the next section, so this order must match the
// entry's.
void SpmModelReader::readWith(SpmStream& stream, LoudspeakerImpl& model, Pass& pass) {
  readHeader(stream, model);
  auto transformers = readTransformers(stream);
  auto polars = readPolars(stream, pass);
  auto drivers = readDrivers(stream);
  // A model without drivers would sound nowhere: its columns would read as silence.
  if (transformers.empty() || polars.empty() || drivers.empty()) {
    throw std::invalid_argument("Malformed acoustic model: no drivers (" + std::to_string(transformers.size()) +
                                " transformers, " + std::to_string(polars.size()) + " polars, " +
                                std::to_string(drivers.size()) + " drivers read)");
  }
  // Reached only after every earlier check passed, so a walk that throws before this line leaves
  // the model's drivers as they were.
  model.setElectroAcoustic(std::move(polars), std::move(drivers), std::move(transformers));
  // Faces are the last section and are read after the drivers are already stored on the model.
  model.setDXFFaces(readFaces(stream));
}

void SpmModelReader::readHeader(SpmStream& stream, LoudspeakerImpl& model) {
  // The version decides which optional fields follow, compared unsigned against the kV thresholds.
  const auto version = static_cast<uint32_t>(stream->readInt());
  const std::string name = readString(stream);
  // Fields that are not kept are still read, because the stream must move past them.
  readString(stream);
  std::string description;
  if (version >= kV4) {
    description = readString(stream);
    readString(stream);
  }
  readCube(stream);
  stream->readInt();
  const double weight = stream->readFloat();
  readVec3(stream);
  stream->readInt();
  readVec3(stream);
  stream->readInt();
  if (version >= kV6) readVec3(stream);
  // The && short-circuits, so before kV5 no flag int is read at all.
  if (version >= kV5 && stream->readInt() != 0) {
    stream->readInt();
    readPoly3(stream);
    readPoly3(stream);
  }
  if (version >= kV6 && stream->readInt() != 0) {
    stream->readInt();
    stream->readFloat();
    const auto a = static_cast<uint32_t>(stream->readInt());
    const auto b = static_cast<uint32_t>(stream->readInt());
    const auto c = static_cast<uint32_t>(stream->readInt());
    stream->readInt();
    // The product in 32-bit two's complement, as the file's writer formed it.
    const auto product = static_cast<int32_t>(a * b * c);
    // skipNextBytes stops at the end of the entry, so a large product only exhausts the stream.
    if (product > 0) stream->skipNextBytes(4ull * static_cast<uint64_t>(product));
  }
  // Values already set on the model win over the file's.
  if (model.getName().empty()) model.setName(name);
  if (model.getDescription().empty()) model.setDescription(description);
  // A negative weight leaves the model's weight unchanged.
  if (weight >= 0.0) model.setWeight(weight);
}

std::vector<std::shared_ptr<Transformer>> SpmModelReader::readTransformers(SpmStream& stream) {
  std::vector<std::shared_ptr<Transformer>> list;
  // Each record takes at least 16 bytes (version, empty name, kind, id), which bounds the count
  // before the loop.
  const uint32_t count = readCount(stream, kMinTransformerBytes, "transformer count");
  for (uint32_t i = 0; i < count; ++i) {
    const auto version = static_cast<uint32_t>(stream->readInt());
    std::string name = readString(stream);
    const int32_t kind = stream->readInt();
    const int32_t id = stream->readInt();
    // From kV1 on, each transformer carries 12 more bytes that are not kept.
    if (version >= kV1) stream->skipNextBytes(12);
    list.push_back(std::make_shared<Transformer>(id, std::move(name), tapForKind(kind)));
  }
  return list;
}

std::vector<std::shared_ptr<Polar>> SpmModelReader::readPolars(SpmStream& stream, Pass& pass) {
  std::vector<std::shared_ptr<Polar>> list;
  const uint32_t count = readCount(stream, kMinPolarBytes, "polar count");
  for (uint32_t i = 0; i < count; ++i) list.push_back(readPolar(stream, pass));
  return list;
}

std::shared_ptr<Polar> SpmModelReader::readPolar(SpmStream& stream, Pass& pass) {
  const auto version = static_cast<uint32_t>(stream->readInt());
  const std::string name = readString(stream);
  readString(stream);
  if (version >= kV4) {
    readString(stream);
    readString(stream);
  }
  readString(stream);
  // The file gives the step in degrees. For example, 5 becomes about 0.0873 radians.
  const double resolution = stream->readFloat() * kRadiansPerDegree;
  readCube(stream);
  stream->readInt();
  stream->readFloat();
  readVec3(stream);
  const auto id = static_cast<uint32_t>(stream->readInt());
  readVec3(stream);
  const std::string secondName = readString(stream);
  stream->readInt();
  // Eight band tables: 0 to 6 come early in the record, and 7 comes only later, from kV6 on.
  MemoryBlock<double> tables[8];
  for (int t = 0; t < 7; ++t) tables[t] = readFloats(stream, kBands);

  // The grid's size follows from the resolution: check it before sizing anything by it.
  if (!(resolution >= kMinResolution && resolution <= kMaxResolution)) {
    // Also reached for a NaN step, since every comparison with NaN is false. For example, 0.05 or
    // 100 degrees throw.
    throw std::invalid_argument("Invalid arguments Polar::ctor");
  }
  const math::Angle angle(resolution);
  // The polar is shaped with this pass's step count, the same count that gives n.
  auto polar = std::make_shared<Polar>(angle, kBands, pass.counts);
  const uint64_t n = Polar::directivitySize(angle, kBands, pass.counts);
  const auto floorSize = Polar::directivitySize(angle, kBands, Polar::StepCount::Floor);
  // Recorded once, for the first grid whose Floor and Whole sizes differ. read uses its presence
  // to decide whether a second walk can help.
  if (pass.ambiguousGrid.empty() && floorSize != Polar::directivitySize(angle, kBands, Polar::StepCount::Whole)) {
    pass.ambiguousGrid = "the " + DegreesText(angle.Degrees()) + " degree grid holds neither " +
                         GridText(angle, Polar::StepCount::Floor) + " nor " +
                         GridText(angle, Polar::StepCount::Whole) + " values";
  }
  // Four bytes per value must be left before n values are allocated.
  requireFits(stream, n, 4, "polar grid");
  MemoryBlock<double> levels = readFloats(stream, n);
  MemoryBlock<double> delays;
  if (version >= kV5) {
    stream->skipNextBytes(16);
    // A grid of size zero reads no delays even when the flag is set.
    const bool withDelays = stream->readInt() != 0 && n > 0;
    if (withDelays) requireFits(stream, n, 4, "polar delays");
    // Without stored delays, every delay is zero.
    delays = withDelays ? readFloats(stream, n) : getFloats(n);
  } else {
    delays = getFloats(n);
  }
  math::Vector3T<double> vector;
  if (version >= kV6) {
    vector = readVec3(stream);
    tables[7] = readFloats(stream, kBands);
  } else {
    // Older records have no eighth table, so it is filled with zeros.
    tables[7] = getFloats(kBands);
  }
  // From kV7 on the mask is stored in the record; before that it is derived from table 3's limits.
  const uint32_t mask = version >= kV7 ? static_cast<uint32_t>(stream->readInt()) : maskFromLimits(tables[3]);

  // Checked only after the whole record is read, so the stream already stands at the next record.
  RequireFinite(levels, id, "directivity levels");
  RequireFinite(delays, id, "directivity delays");
  RequireFinite(tables[Polar::kBandLevelBlock], id, "band levels");

  polar->setId(id);
  polar->setName(name);
  polar->setSecondName(secondName);
  // The tables are moved from here and not used afterwards.
  for (int t = 0; t < 8; ++t) polar->setBandBlock(t, std::move(tables[t]));
  polar->setVector(vector);
  polar->setFrequencyMask(FrequencyMask(mask));
  polar->setDirectivity(std::move(levels), std::move(delays));
  return polar;
}

std::vector<std::shared_ptr<Transducer>> SpmModelReader::readDrivers(SpmStream& stream) {
  std::vector<std::shared_ptr<Transducer>> list;
  const uint32_t count = readCount(stream, kMinDriverBytes, "driver count");
  for (uint32_t i = 0; i < count; ++i) {
    // Driver record version, not kept.
    stream->readInt();
    std::string name = readString(stream);
    const double aboutX = stream->readFloat();
    const double aboutY = stream->readFloat();
    const double aboutZ = stream->readFloat();
    const math::Vector3T<double> location = readVec3(stream);
    const double gain = stream->readFloat();
    const int32_t transformerId = stream->readInt();
    const int32_t polarId = stream->readInt();
    // A non-finite value would turn every level the driver contributes to into NaN.
    if (!std::isfinite(aboutX) || !std::isfinite(aboutY) || !std::isfinite(aboutZ) || !std::isfinite(location.x) ||
        !std::isfinite(location.y) || !std::isfinite(location.z) || !std::isfinite(gain)) {
      throw std::invalid_argument("Malformed acoustic model: driver " + std::to_string(i) +
                                  " has a value that is not a number");
    }
    // The driver's index is its place in the list, not a value from the file.
    auto driver = std::make_shared<Transducer>(std::move(name), static_cast<int>(i), transformerId, polarId);
    driver->setOrientation(
        Orientation(ClampAngle(aboutX, kPi), ClampAngle(aboutY, kPi / 2), ClampAngle(aboutZ, kPi)));
    driver->setLocation(location);
    driver->setGain(gain);
    list.push_back(std::move(driver));
  }
  return list;
}

std::vector<DXFFace> SpmModelReader::readFaces(SpmStream& stream) {
  std::vector<DXFFace> faces;
  const uint32_t count = readCount(stream, kMinFaceBytes, "face count");
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t type = stream->readInt();
    switch (type) {
      case 0:
        break;
      // Type 2 is the only face kept: an int, the attribute, four vec3 corners and two ints, 64
      // bytes after the type.
      case 2: {
        stream->readInt();
        const int32_t attribute = stream->readInt();
        const auto corners = readDXFFace(stream);
        stream->readInt();
        stream->readInt();
        faces.emplace_back(attribute, std::vector<math::Vector3T<double>>(corners.begin(), corners.end()));
        break;
      }
      // Types 3, 4 and 5 have fixed sizes after the type and are passed over.
      case 3:
        stream->skipNextBytes(11);
        break;
      case 4:
        stream->skipNextBytes(27);
        break;
      case 5:
        stream->skipNextBytes(12);
        break;
      default:
        // Any other type has no known size, so the walk cannot go on.
        throw std::invalid_argument("Invalid dxf type");
    }
  }
  return faces;
}

}  // namespace vornsys::acoustics

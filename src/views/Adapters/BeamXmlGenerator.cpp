/*
 * Turns one loudspeaker array into the XML beam document. writeBeamDocument opens the root,
 * "Arrays" and "Array" elements; writePhysical adds the array's pitch, and writeDesign adds its
 * name, note, module count and a single preset whose "Beams" element gets one "Beam" from
 * writeBeam for each beam index. Every value goes out through writePropertyToStream as an empty
 * "Property" element. Angles arrive in radians and leave as degrees with one decimal, other
 * numbers with six significant digits. The one writer is handed down the calls, and each function
 * closes exactly the elements it opened, so the nesting depends on this call order.
 */
#include "src/views/Adapters/BeamXmlGenerator.h"

#include <QXmlStreamWriter>

#include "src/data/BeamSpeakerClusterNode.h"

namespace vornsys {

namespace {

// Degrees per radian, used only by Degrees below.
constexpr double kDegreesPerRadian = 57.29577951308232;

// QString::number is locale independent: a point and no grouping, whatever the user's
// locale, which the reading program relies on.
QString General(double value) { return QString::number(value, 'g', 6); }
// Fixed notation with one decimal, e.g. 0.5 rad gives 28.6478 and is written "28.6"; General
// instead keeps six significant digits, so 12.3456789 becomes "12.3457".
QString Degrees(double radians) { return QString::number(radians * kDegreesPerRadian, 'f', 1); }

// Empty units: writePropertyToStream then leaves out the "units" attribute.
const QString kNoUnits;
const QString kDegreeUnits = QStringLiteral("Degrees");

}  // namespace

// No default case: a value outside the three known algorithms leaves the switch and gets the empty
// string below.
QString getTextForAlgorithm(acoustics::BeamSteer::BeamAlgorithm algorithm) {
  switch (algorithm) {
    case acoustics::BeamSteer::SymmetricGainDelay:
      return QStringLiteral("Symmetric Gain+Delay");
    case acoustics::BeamSteer::AsymmetricDelay:
      return QStringLiteral("Asymmetric Delay");
    case acoustics::BeamSteer::AsymmetricSpiral:
      return QStringLiteral("Asymmetric Spiral");
  }
  return QString();
}

// A null array returns before the writer is made, so out is left as it was.
void BeamXmlGenerator::writeBeamDocument(QString& out, const std::shared_ptr<BeamSpeakerClusterNode>& array) {
  if (!array) return;
  QXmlStreamWriter writer(&out);
  // Line breaks and indentation between elements.
  writer.setAutoFormatting(true);
  writer.writeStartDocument();
  writer.writeStartElement(QStringLiteral("LN24VT"));
  writer.writeStartElement(QStringLiteral("Arrays"));
  writer.writeStartElement(QStringLiteral("Array"));
  // Physical must come before Design, because the reader takes the elements in this order.
  writePhysical(&writer, *array);
  writeDesign(&writer, *array);
  writer.writeEndElement();  // Array
  writer.writeEndElement();  // Arrays
  writer.writeEndElement();  // LN24VT
  writer.writeEndDocument();
}

void BeamXmlGenerator::writePropertyToStream(QXmlStreamWriter* writer, const QString& name, const QString& value,
                                             const QString& units, int driver) {
  writer->writeEmptyElement(QStringLiteral("Property"));
  writer->writeAttribute(QStringLiteral("name"), name);
  writer->writeAttribute(QStringLiteral("value"), value);
  if (driver >= 0) writer->writeAttribute(QStringLiteral("driver"), QString::number(driver));
  if (!units.isEmpty()) writer->writeAttribute(QStringLiteral("units"), units);
}

void BeamXmlGenerator::writePhysical(QXmlStreamWriter* writer, const BeamSpeakerClusterNode& array) {
  writer->writeStartElement(QStringLiteral("Physical"));
  writer->writeStartElement(QStringLiteral("Properties"));
  // Pitch is held in radians; -1 leaves the property without a driver attribute.
  writePropertyToStream(writer, QStringLiteral("Pitch"), Degrees(array.pitch()), kDegreeUnits, -1);
  writer->writeEndElement();  // Properties
  writer->writeEndElement();  // Physical
}

void BeamXmlGenerator::writeDesign(QXmlStreamWriter* writer, const BeamSpeakerClusterNode& array) {
  writer->writeStartElement(QStringLiteral("Design"));
  writer->writeStartElement(QStringLiteral("Properties"));
  writePropertyToStream(writer, QStringLiteral("Name"), QString::fromStdString(array.name()), kNoUnits, -1);
  writePropertyToStream(writer, QStringLiteral("Comments"), QString::fromStdString(array.userNote()), kNoUnits, -1);
  // The module count is the number of the array's children.
  writePropertyToStream(writer, QStringLiteral("ModuleCount"), QString::number(array.children().size()), kNoUnits,
                        -1);
  writer->writeEndElement();  // Properties
  writer->writeStartElement(QStringLiteral("Presets"));
  writer->writeStartElement(QStringLiteral("Preset"));
  writer->writeStartElement(QStringLiteral("Properties"));
  // Only one preset is ever written, always with this fixed description.
  writePropertyToStream(writer, QStringLiteral("Description"), QStringLiteral("preset #1"), kNoUnits, -1);
  writer->writeEndElement();  // Properties
  writer->writeStartElement(QStringLiteral("Beams"));
  const unsigned beams = array.numBeams();
  // Beams 0 to numBeams() - 1; an array with no beams leaves an empty "Beams" element.
  for (unsigned beam = 0; beam < beams; ++beam) writeBeam(writer, array, beam);
  writer->writeEndElement();  // Beams
  writer->writeEndElement();  // Preset
  writer->writeEndElement();  // Presets
  writer->writeEndElement();  // Design
}

void BeamXmlGenerator::writeBeam(QXmlStreamWriter* writer, const BeamSpeakerClusterNode& array, unsigned beam) {
  // Read once as an int: it names the algorithm and also decides below which angle properties this
  // beam gets.
  const int algorithm = array.algorithm(beam);
  writer->writeStartElement(QStringLiteral("Beam"));
  writer->writeStartElement(QStringLiteral("Properties"));
  writePropertyToStream(writer, QStringLiteral("Index"), QString::number(beam), kNoUnits, -1);
  writePropertyToStream(writer, QStringLiteral("Algorithm"),
                        getTextForAlgorithm(static_cast<acoustics::BeamSteer::BeamAlgorithm>(algorithm)), kNoUnits,
                        -1);
  // Both distances are written in metres.
  writePropertyToStream(writer, QStringLiteral("DistanceTop"), General(array.topRearDistance(beam)),
                        QStringLiteral("m"), -1);
  writePropertyToStream(writer, QStringLiteral("DistanceBottom"), General(array.bottomFrontDistance(beam)),
                        QStringLiteral("m"), -1);
  writePropertyToStream(writer, QStringLiteral("AngleTop"), Degrees(array.topRearAngle(beam)), kDegreeUnits, -1);
  writePropertyToStream(writer, QStringLiteral("AngleBottom"), Degrees(array.bottomFrontAngle(beam)), kDegreeUnits,
                        -1);
  writePropertyToStream(writer, QStringLiteral("BeamGain"), General(array.gain(beam)), QStringLiteral("dB"), -1);
  writePropertyToStream(writer, QStringLiteral("GainShade"),
                        array.smoothing(beam) ? QStringLiteral("On") : QStringLiteral("Off"), kNoUnits, -1);
  // Spreading belongs to the symmetric algorithm only; the spiral has no steering angle.
  if (algorithm == acoustics::BeamSteer::SymmetricGainDelay)
    writePropertyToStream(writer, QStringLiteral("SpreadAngle"), Degrees(array.spreading(beam)), kDegreeUnits, -1);
  // Steering is written for both delay algorithms; the spiral gets neither angle.
  if (algorithm == acoustics::BeamSteer::SymmetricGainDelay || algorithm == acoustics::BeamSteer::AsymmetricDelay)
    writePropertyToStream(writer, QStringLiteral("SteerAngle"), Degrees(array.steering(beam)), kDegreeUnits, -1);
  // One Delay and one Gain per driver, told apart by the driver attribute, which holds the
  // driver's index in this list.
  const auto drivers = array.driverInformation(beam);
  for (std::size_t i = 0; i < drivers.size(); ++i) {
    const int driver = static_cast<int>(i);
    // The delay is scaled by a million to match "usec", e.g. 0.00125 is written "1250".
    writePropertyToStream(writer, QStringLiteral("Delay"), General(drivers[i].delay * 1000000.0),
                          QStringLiteral("usec"), driver);
    // The reader takes the shading weight as it is, although it labels it in dB.
    writePropertyToStream(writer, QStringLiteral("Gain"), General(drivers[i].gain), QStringLiteral("dB"), driver);
  }
  // The array EQ gain, frequency and tilt close the beam's properties; the tilt alone goes without
  // units.
  writePropertyToStream(writer, QStringLiteral("ArrayEQGain"), General(array.getArrayEqGain(beam)),
                        QStringLiteral("dB"), -1);
  writePropertyToStream(writer, QStringLiteral("ArrayEQFrequency"), General(array.getArrayEqFreq(beam)),
                        QStringLiteral("Hz"), -1);
  writePropertyToStream(writer, QStringLiteral("ArrayEQTilt"), General(array.getArrayEqTilt(beam)), kNoUnits, -1);
  writer->writeEndElement();  // Properties
  writer->writeEndElement();  // Beam
}

}  // namespace vornsys

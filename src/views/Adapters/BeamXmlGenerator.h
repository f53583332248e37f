#pragma once

#include <QString>
#include <memory>

#include "acoustics/beam/BeamSteer.h"

class QXmlStreamWriter;

namespace vornsys {

class BeamSpeakerClusterNode;

// The display name of a beam algorithm as the outside design program knows it; empty for
// a number it does not know.
QString getTextForAlgorithm(acoustics::BeamSteer::BeamAlgorithm algorithm);

// Writes the beam document of one array: the XML text the outside design program reads to
// take over the array's beams. Every element and attribute name, their order, the number
// formats and the unit texts are that program's input format, so they are fixed here.
class BeamXmlGenerator {
 public:
  // Appends the whole document to out; a null array appends nothing.
  void writeBeamDocument(QString& out, const std::shared_ptr<BeamSpeakerClusterNode>& array);
  // One empty "Property" element; driver < 0 leaves out "driver", empty units leave out
  // "units".
  void writePropertyToStream(QXmlStreamWriter* writer, const QString& name, const QString& value,
                             const QString& units, int driver);

 private:
  void writePhysical(QXmlStreamWriter* writer, const BeamSpeakerClusterNode& array);
  void writeDesign(QXmlStreamWriter* writer, const BeamSpeakerClusterNode& array);
  void writeBeam(QXmlStreamWriter* writer, const BeamSpeakerClusterNode& array, unsigned beam);
};

}  // namespace vornsys

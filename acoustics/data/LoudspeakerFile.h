#pragma once

#include <memory>
#include <string>

#include "acoustics/beam/BeamSteer.h"
#include "acoustics/data/IEQData.h"
#include "acoustics/data/LoudspeakerImpl.h"
#include "acoustics/data/ZipFile.h"

namespace juce {
class XmlElement;
}

namespace vornsys::acoustics {

// Directory prefix of the entry an element names: the "path" attributes from the root
// down to the element (backslashes made slashes), each step ending in one slash.
std::string buildPath(juce::XmlElement* root, const juce::XmlElement* element);

// Turns one loudspeaker data archive (".vlf") into one catalogued model. Read only;
// no state between calls; nothing is logged.
class LoudspeakerFile {
 public:
  // Empty when the archive cannot be used. Malformed data the reader cannot pass over
  // throws std::invalid_argument ("Invalid dxf type", "Invalid connection yaw", ...).
  static std::shared_ptr<LoudspeakerImpl> load(const std::string& archivePath);
  // The same; on an empty result `reason` says why.
  static std::shared_ptr<LoudspeakerImpl> load(const std::string& archivePath, std::string& reason);

  static bool readBOM(juce::XmlElement* bomElement, std::shared_ptr<LoudspeakerImpl>& model);
  static bool readSPM(std::unique_ptr<ZipFile::ZipStream> stream, std::shared_ptr<LoudspeakerImpl>& model);
  static bool readBeams(ZipFile& archive, juce::XmlElement* root, juce::XmlElement* beamsElement,
                        std::shared_ptr<LoudspeakerImpl>& model);
  static bool readConnections(juce::XmlElement* connectionsElement, std::shared_ptr<LoudspeakerImpl>& model);
  static std::shared_ptr<IEQData> readBeamEQData(BeamSteer::BeamAlgorithm algorithm,
                                                 std::unique_ptr<ZipFile::ZipStream> stream);

  // The algorithm a name of Main.xml stands for (trimmed, any letter case); 0 for none.
  static int algorithmFromName(const std::string& name);
  // Connection side bit for a position word (trimmed, any letter case); 0 otherwise.
  static int positionFromWord(const std::string& word);
  // T(x, y, z) x R, R the normalised quaternion product qz(yaw) qy(pitch) qx(roll).
  static math::Matrix4x4T<double> connectionTransform(double x, double y, double z, double yaw,
                                                      double pitch, double roll);
  // The entry as text up to its first zero byte; parsed, or null for text that is not
  // XML, not UTF-8, or nests deeper than any loudspeaker description does.
  static std::unique_ptr<juce::XmlElement> parseEntry(std::unique_ptr<ZipFile::ZipStream> stream);
};

}  // namespace vornsys::acoustics

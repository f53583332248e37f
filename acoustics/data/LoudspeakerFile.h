#pragma once

#include <memory>
#include <string>
#include <vector>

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
  // The same; `notes` gains one line per part a loaded model lacks (a beam-EQ table that is
  // missing or has no data for a module count, an algorithm name that is not known).
  static std::shared_ptr<LoudspeakerImpl> load(const std::string& archivePath, std::string& reason,
                                               std::vector<std::string>& notes);
  // The largest number of beams an archive may state; "MaxBeams" outside 0 to this is an
  // error (std::invalid_argument).
  static constexpr int kMaxBeams = 8;
  // Most modules a column stacks: each beam-EQ table must hold data for 1 to this many.
  static constexpr int kMaxStackedModules = 3;

  static bool readBOM(juce::XmlElement* bomElement, std::shared_ptr<LoudspeakerImpl>& model);
  static bool readSPM(std::unique_ptr<ZipFile::ZipStream> stream, std::shared_ptr<LoudspeakerImpl>& model);
  static bool readBeams(ZipFile& archive, juce::XmlElement* root, juce::XmlElement* beamsElement,
                        std::shared_ptr<LoudspeakerImpl>& model, std::vector<std::string>* notes = nullptr);
  static bool readConnections(juce::XmlElement* connectionsElement, std::shared_ptr<LoudspeakerImpl>& model);
  static std::shared_ptr<IEQData> readBeamEQData(BeamSteer::BeamAlgorithm algorithm,
                                                 std::unique_ptr<ZipFile::ZipStream> stream);

  // The algorithm a name of Main.xml stands for (trimmed, any letter case); 0 for none.
  static int algorithmFromName(const std::string& name);
  // Connection side bit for a position word (trimmed, any letter case); 0 otherwise.
  static int positionFromWord(const std::string& word);
  // T(x, y, z) x R, R the normalised quaternion product qz(yaw) qy(pitch) qx(roll).
  static math::Matrix4x4T<double> connectionTransform(double x, double y, double z, double yaw, double pitch,
                                                      double roll);
  // The entry as text up to its first zero byte; parsed, or null for text that is not
  // XML or not UTF-8, or that XmlParseGuard refuses (nested deeper than any loudspeaker
  // description, written so that its nesting could be misread, or never parsed to its end).
  static std::unique_ptr<juce::XmlElement> parseEntry(std::unique_ptr<ZipFile::ZipStream> stream);

 private:
  static std::shared_ptr<LoudspeakerImpl> readArchive(ZipFile& archive, std::string& reason,
                                                      std::vector<std::string>& notes);
  static int readMaxBeams(const juce::XmlElement* beamsElement);
  // One note per module count (and shading) the table has no data for, or one for no table.
  static void noteMissingEQ(const std::string& entry, const IEQData* table, std::vector<std::string>& notes);
};

}  // namespace vornsys::acoustics

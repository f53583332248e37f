/*
 * Reads one loudspeaker archive. load opens the zip, and readArchive parses Main.xml and fills a
 * LoudspeakerImpl from its Info, BOM, Acoustical and Mechanical sections. load then discards the
 * result if the zip reported damage while its entries were streamed. Every entry goes through
 * parseEntry, which rejects text that is not valid UTF-8, or that XmlParseGuard refuses, before
 * the JUCE parser sees it. Entries named inside Main.xml are located through buildPath. Gaps the
 * reader can pass over become notes, unusable input becomes a reason with an empty result, and bad
 * numbers throw.
 */
#include "acoustics/data/LoudspeakerFile.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "acoustics/data/EQDataSpread.h"
#include "acoustics/data/EQSpiral.h"
#include "acoustics/data/SpmModelReader.h"
#include "acoustics/data/XmlParseGuard.h"
#include "acoustics/data/XmlText.h"
#include "src/Utility/Math/Quaternion.h"

namespace vornsys::acoustics {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Loudspeaker descriptions nest a handful of levels; the parser recurses per level.
constexpr int kMaxXmlDepth = 256;

// The entry is the directory prefix followed by the element's own text. For example, a root with
// path "Data" and an SPM element reading "model.spm" give "Data/model.spm".
std::string EntryName(juce::XmlElement* root, const juce::XmlElement* element) {
  return buildPath(root, element) + XmlText::text(element);
}

// The range is closed, so exactly plus or minus the limit is accepted.
bool InRange(double v, double limit) { return v >= -limit && v <= limit; }  // NaN fails

}  // namespace

std::string buildPath(juce::XmlElement* root, const juce::XmlElement* element) {
  if (root == nullptr || element == nullptr) return {};
  // The chain from the element up to the root; an element outside the root's tree
  // contributes only itself.
  std::vector<const juce::XmlElement*> chain{element};
  // The root is not searched for; its own path attribute is its only contribution.
  if (element != root) {
    for (const juce::XmlElement* e = element;;) {
      // JUCE elements keep no parent pointer, so each parent is found by searching down from the
      // root.
      const juce::XmlElement* parent = root->findParentElementOf(e);
      if (parent == nullptr) break;
      chain.push_back(parent);
      if (parent == root) break;
      e = parent;
    }
  }
  std::string path;
  // The chain is walked root first, so the prefix reads top-down. For example, root "a\b", a
  // middle element with no path and element "c" give "a/b/", then "a/b/" unchanged, then "a/b/c/".
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    path += (*it)->getStringAttribute("path").replaceCharacter('\\', '/').toStdString();
    // A step with an empty attribute adds nothing. While the path is still empty no slash is
    // added, so a root without a path attribute gives no leading slash.
    if (!path.empty() && path.back() != '/') path += '/';
  }
  return path;
}

std::unique_ptr<juce::XmlElement> LoudspeakerFile::parseEntry(std::unique_ptr<ZipFile::ZipStream> stream) {
  if (!stream) return nullptr;
  // The buffer is sized from the declared length, and read may deliver fewer bytes, so the string
  // is cut to the count that arrived.
  std::string bytes(static_cast<size_t>(stream->getTotalLength()), '\0');
  if (!bytes.empty())
    bytes.resize(static_cast<size_t>(stream->read(bytes.data(), static_cast<unsigned>(bytes.size()))));
  // Everything from the first zero byte on is dropped, so a zero-padded entry parses as its text
  // alone.
  const auto zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  // The parser walks its text as UTF-8 and can run past the end of malformed sequences.
  const int length = static_cast<int>(bytes.size());
  // The same byte count is checked and then handed to fromUTF8, so the parser never sees bytes
  // that were not validated.
  if (!juce::CharPointer_UTF8::isValidString(bytes.data(), length) || XmlParseGuard::refuses(bytes, kMaxXmlDepth))
    return nullptr;
  return juce::XmlDocument::parse(juce::String::fromUTF8(bytes.data(), length));
}

std::shared_ptr<LoudspeakerImpl> LoudspeakerFile::load(const std::string& archivePath) {
  std::string reason;
  return load(archivePath, reason);
}

std::shared_ptr<LoudspeakerImpl> LoudspeakerFile::load(const std::string& archivePath, std::string& reason) {
  std::vector<std::string> notes;
  return load(archivePath, reason, notes);
}

std::shared_ptr<LoudspeakerImpl> LoudspeakerFile::load(const std::string& archivePath, std::string& reason,
                                                       std::vector<std::string>& notes) {
  // The ZipFile outlives readArchive, so damage recorded while any of its entries was streamed can
  // be checked afterwards.
  ZipFile archive(archivePath);
  auto model = readArchive(archive, reason, notes);
  // An entry that does not inflate to what the archive declares is damage, not data.
  if (!archive.damage().empty()) {
    // Damage overrides a model that otherwise loaded, and replaces any reason set earlier.
    reason = archive.damage();
    return nullptr;
  }
  return model;
}

std::shared_ptr<LoudspeakerImpl> LoudspeakerFile::readArchive(ZipFile& archive, std::string& reason,
                                                              std::vector<std::string>& notes) {
  auto mainXml = archive.createStreamForEntry("Main.xml", false);
  if (!mainXml) {
    reason = "no Main.xml entry (missing, empty, or not a zip archive)";
    return nullptr;
  }
  const auto root = parseEntry(std::move(mainXml));
  if (!root || !XmlText::isNamed(root.get(), "Root")) {
    reason = "Main.xml does not parse or its document element is not Root";
    return nullptr;
  }

  auto model = std::make_shared<LoudspeakerImpl>();
  const juce::XmlElement* info = XmlText::child(root.get(), "Info");
  model->setName(XmlText::childText(info, "Name"));
  model->setFamily(XmlText::childText(info, "Family"));
  model->setDescription(XmlText::childText(info, "Desc"));
  // BOM is optional. readBOM returns false when the section is absent, and that result is ignored
  // here.
  readBOM(XmlText::child(root.get(), "BOM"), model);

  if (juce::XmlElement* acoustical = XmlText::child(root.get(), "Acoustical")) {
    if (const juce::XmlElement* spm = XmlText::child(acoustical, "SPM")) {
      const std::string entry = EntryName(root.get(), spm);
      // A named SPM entry that cannot be opened fails the whole archive.
      if (!readSPM(archive.createStreamForEntry(entry, false), model)) {
        reason = "acoustic-model entry \"" + entry + "\" is missing or empty";
        model.reset();
      }
    }
    if (juce::XmlElement* beams = XmlText::child(acoustical, "Beams")) {
      // readMaxBeams can throw std::invalid_argument, which is not caught here or in load. When
      // the model was reset above, readBeams returns at once.
      readBeams(archive, root.get(), beams, model, &notes);
    }
    // The return is deferred to here, so a failed SPM entry still gets its reason set before
    // returning.
    if (!model) return nullptr;
  }
  // Mechanical and Connections are optional; without them setConnections is never called.
  if (juce::XmlElement* mechanical = XmlText::child(root.get(), "Mechanical")) {
    if (juce::XmlElement* connections = XmlText::child(mechanical, "Connections")) {
      readConnections(connections, model);
    }
  }
  return model;
}

bool LoudspeakerFile::readBOM(juce::XmlElement* bomElement, std::shared_ptr<LoudspeakerImpl>& model) {
  if (bomElement == nullptr || !model) return false;
  BOM bom;
  for (auto* item = bomElement->getFirstChildElement(); item != nullptr; item = item->getNextElement()) {
    // Child elements other than Item are skipped, not rejected.
    if (!XmlText::isNamed(item, "Item")) continue;
    bom.addItem(
        BOMInfo(XmlText::childText(item, "Name"), XmlText::childText(item, "SKU"), XmlText::childText(item, "Desc")));
  }
  // The BOM is replaced as a whole, even with no items when the section has no Item children.
  model->setBOM(std::move(bom));
  return true;
}

bool LoudspeakerFile::readSPM(std::unique_ptr<ZipFile::ZipStream> stream, std::shared_ptr<LoudspeakerImpl>& model) {
  if (!stream || !model) return false;
  // Returning true means only that a stream existed. The content is judged by
  // SpmModelReader::read, whose outcome this return does not carry.
  SpmModelReader::read(stream, *model);
  return true;
}

int LoudspeakerFile::algorithmFromName(const std::string& name) {
  // Trimming and lower-casing make " AsymmetricalSteer " match the same as the exact spelling.
  const std::string key = XmlText::lowerCase(XmlText::trimmed(name));
  if (key == "symmetricalspreadsteer") return BeamSteer::SymmetricGainDelay;
  if (key == "asymmetricalsteer") return BeamSteer::AsymmetricDelay;
  if (key == "asymmetricalspiral") return BeamSteer::AsymmetricSpiral;
  return 0;
}

int LoudspeakerFile::readMaxBeams(const juce::XmlElement* beamsElement) {
  const std::string text = XmlText::trimmed(XmlText::childText(beamsElement, "MaxBeams"));
  // Signed digits of any length: a count far out of range must not wrap into a small one.
  const juce::String digits = juce::String::fromUTF8(text.c_str()).initialSectionContainingOnly("+-0123456789");
  const juce::int64 value = digits.getLargeIntValue();
  // For example, "12abc" keeps "12", which then fails as more than 8. An empty or non-numeric
  // value gives 0, which is accepted. A run longer than 18 characters is refused on its length
  // alone, so a 20-digit count is never judged by its converted value.
  if (value < 0 || value > kMaxBeams || digits.length() > 18) {
    throw std::invalid_argument("Invalid MaxBeams \"" + text + "\": a count of 0 to " + std::to_string(kMaxBeams) +
                                " is expected");
  }
  return static_cast<int>(value);
}

bool LoudspeakerFile::readBeams(ZipFile& archive, juce::XmlElement* root, juce::XmlElement* beamsElement,
                                std::shared_ptr<LoudspeakerImpl>& model, std::vector<std::string>* notes) {
  if (beamsElement == nullptr || !model) return false;
  // This is set before Algorithms is looked at, so an archive with MaxBeams but no Algorithms has
  // beams yet an empty algorithm list.
  model->setMaxBeams(readMaxBeams(beamsElement));
  const juce::XmlElement* algorithms = XmlText::child(beamsElement, "Algorithms");
  if (algorithms == nullptr) return true;

  std::vector<std::string> ignored;
  // When no notes vector is given, the lines go to a local and are dropped.
  std::vector<std::string>& lines = notes != nullptr ? *notes : ignored;
  std::vector<int> found;
  LoudspeakerImpl::EQTables tables;
  for (auto* algorithm = algorithms->getFirstChildElement(); algorithm != nullptr;
       algorithm = algorithm->getNextElement()) {
    if (!XmlText::isNamed(algorithm, "Algorithm")) continue;
    const std::string name = XmlText::childText(algorithm, "Name");
    const int value = algorithmFromName(name);
    // An unknown name is noted and left out of the algorithm list; it does not fail the archive.
    if (value == 0) {
      lines.push_back("beam algorithm \"" + name + "\" is not known; passed over");
      continue;
    }
    // The algorithm is recorded before the EQ checks, so one whose table is missing or unreadable
    // still counts as supported.
    found.push_back(value);
    // Only the symmetric and spiral algorithms carry EQ tables; AsymmetricDelay is listed with
    // none.
    if (value != BeamSteer::SymmetricGainDelay && value != BeamSteer::AsymmetricSpiral) continue;
    const juce::XmlElement* eqData = XmlText::child(algorithm, "EQData");
    const juce::XmlElement* dataFile = XmlText::child(eqData, "DataFile");
    if (dataFile == nullptr) {
      lines.push_back("beam algorithm \"" + XmlText::trimmed(name) + "\" names no EQ table; its beams get no EQ");
      continue;
    }
    // Unlike EntryName, this prefix stops at EQData, so a path attribute on DataFile itself is not
    // applied.
    const std::string entry = buildPath(root, eqData) + XmlText::text(dataFile);
    // The first table read for an algorithm stays, even an empty one.
    if (tables.count(value) != 0) continue;
    auto table =
        readBeamEQData(static_cast<BeamSteer::BeamAlgorithm>(value), archive.createStreamForEntry(entry, false));
    // A table that loads is kept even when it has gaps; each gap only adds a note.
    noteMissingEQ(entry, table.get(), lines);
    tables.emplace(value, std::move(table));
  }
  // Sorting gives the ascending order that getAlgorithmTypes promises.
  std::sort(found.begin(), found.end());
  // The tables and the list are stored even when empty, replacing any earlier ones.
  model->setBeamEQTables(std::move(tables));
  model->setAlgorithmTypes(std::move(found));
  return true;
}

void LoudspeakerFile::noteMissingEQ(const std::string& entry, const IEQData* table, std::vector<std::string>& notes) {
  const std::string named = "beam EQ table \"" + entry + "\"";
  if (table == nullptr) {
    notes.push_back(named + " is missing, empty or not a table; its beams get no EQ");
    return;
  }
  // Counts 1 to kMaxStackedModules are checked. For example, a spread table holding only 1 and 2
  // modules with shading gives four notes: 3 with shading, and 1, 2 and 3 without.
  for (int modules = 1; modules <= kMaxStackedModules; ++modules) {
    const std::string count = std::to_string(modules) + (modules == 1 ? " module" : " modules");
    // A table of any other dynamic type gets no notes.
    if (const auto* spread = dynamic_cast<const EQDataSpread*>(table)) {
      for (bool shading : {true, false}) {
        if (!spread->hasModules(shading, modules)) {
          notes.push_back(named + " has no data for " + count + (shading ? " with" : " without") + " shading");
        }
      }
    } else if (const auto* spiral = dynamic_cast<const EQSpiral*>(table)) {
      if (!spiral->hasModules(modules)) notes.push_back(named + " has no data for " + count);
    }
  }
}

std::shared_ptr<IEQData> LoudspeakerFile::readBeamEQData(BeamSteer::BeamAlgorithm algorithm,
                                                         std::unique_ptr<ZipFile::ZipStream> stream) {
  // Any other algorithm, or a missing stream, gives null, which noteMissingEQ then reports as a
  // missing table.
  if ((algorithm != BeamSteer::SymmetricGainDelay && algorithm != BeamSteer::AsymmetricSpiral) || !stream)
    return nullptr;
  auto root = parseEntry(std::move(stream));
  // A document whose element is not Root also gives null rather than an empty table, so it is
  // noted as not a table.
  if (!root || !XmlText::isNamed(root.get(), "Root")) return nullptr;
  if (algorithm == BeamSteer::SymmetricGainDelay) {
    auto table = std::make_shared<EQDataSpread>();
    // The outcome of populateDataFromXML is not checked; gaps in what it filled are left to
    // noteMissingEQ.
    table->populateDataFromXML(root.get());
    return table;
  }
  auto table = std::make_shared<EQSpiral>();
  table->populateDataFromXML(root.get());
  return table;
}

int LoudspeakerFile::positionFromWord(const std::string& word) {
  const std::string key = XmlText::lowerCase(XmlText::trimmed(word));
  // These are Connection side bits. 0 marks an unknown word, and readConnections skips that entry.
  if (key == "above") return Connection::Above;
  if (key == "below") return Connection::Below;
  if (key == "left") return Connection::Left;
  if (key == "right") return Connection::Right;
  if (key == "front") return Connection::Front;
  if (key == "back") return Connection::Back;
  return 0;
}

math::Matrix4x4T<double> LoudspeakerFile::connectionTransform(double x, double y, double z, double yaw, double pitch,
                                                              double roll) {
  // The product of the half-angle quaternions qz(yaw) qy(pitch) qx(roll), normalised.
  const auto rotation = math::Quaternion(std::cos(yaw / 2), 0, 0, std::sin(yaw / 2)) *
                        math::Quaternion(std::cos(pitch / 2), 0, std::sin(pitch / 2), 0) *
                        math::Quaternion(std::cos(roll / 2), std::sin(roll / 2), 0, 0);
  // Acting on column vectors, R applies roll, then pitch, then yaw, and T then moves the result by
  // (x, y, z).
  return math::Matrix4x4T<double>::Translation({x, y, z}) * rotation.ToMatrix();
}

bool LoudspeakerFile::readConnections(juce::XmlElement* connectionsElement, std::shared_ptr<LoudspeakerImpl>& model) {
  if (connectionsElement == nullptr || !model) return false;
  std::vector<Connection> list;
  for (auto* c = connectionsElement->getFirstChildElement(); c != nullptr; c = c->getNextElement()) {
    if (!XmlText::isNamed(c, "Connection")) continue;
    const std::string name = XmlText::trimmed(XmlText::childText(c, "Name"));
    const int position = positionFromWord(XmlText::childText(c, "Position"));
    // An entry with an unknown position word or a blank name is dropped without a note.
    if (position == 0 || name.empty()) continue;
    const double yaw = XmlText::number(XmlText::childText(c, "Yaw"));
    const double roll = XmlText::number(XmlText::childText(c, "Roll"));
    const double pitch = XmlText::number(XmlText::childText(c, "Pitch"));
    // Angles are radians: yaw and roll lie within plus or minus pi, pitch within plus or minus
    // pi/2. One bad value throws and fails the whole archive.
    if (!InRange(yaw, kPi)) throw std::invalid_argument("Invalid connection yaw");
    if (!InRange(roll, kPi)) throw std::invalid_argument("Invalid connection roll");
    if (!InRange(pitch, kPi / 2)) throw std::invalid_argument("Invalid connection pitch");
    const double x = XmlText::number(XmlText::childText(c, "X"));
    const double y = XmlText::number(XmlText::childText(c, "Y"));
    const double z = XmlText::number(XmlText::childText(c, "Z"));
    list.emplace_back(name, position, 1, connectionTransform(x, y, z, yaw, pitch, roll));
  }
  // The connections are tagged with the model name, which readArchive sets from Info before it
  // reads Mechanical.
  model->setConnections(Connections(std::move(list), model->getName()));
  return true;
}

}  // namespace vornsys::acoustics

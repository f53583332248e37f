// Reading and writing project files.
#include "src/data/Project/ProjectDefinitionImpl.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>
#include <algorithm>
#include <cmath>
#include <new>

#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/HierarchicalFile.h"
#include "src/data/LoudspeakerClusterNode.h"
#include "src/data/LoudspeakerNode.h"
#include "src/data/LoudspeakerNodeFactory.h"
#include "src/data/NodeSerializationHelper.h"
#include "src/data/Project/FlagScope.h"

namespace vornsys {

namespace {

void LogError(const QString& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

// Used for a setting that is present but not in the expected form; the last argument names the
// form looked for.
void LogUnparsable(const QString& key, const QString& text, const char* what) {
  LogError(QStringLiteral("Unable to parse settings %1 value %2 as %3").arg(key, text, what));
}

// General format with 6 significant digits, like the node properties.
QString Number(double value) { return QString::number(value, 'g', 6); }

// Node-level writes skip an element that cannot be made, but the venue, the settings and every
// setting key go through here. A missing element is logged as std::bad_alloc and thrown, so Save
// leaves before file.Store and no file is written without them.
std::shared_ptr<HierarchicalFileElement> CreateChecked(HierarchicalFileElement& parent, const QString& name,
                                                       const char* function) {
  auto element = parent.CreateChildElement(name);
  if (!element) {
    const std::bad_alloc failure;
    DuskwrenLogger::instance()->logStdEx(failure, __FILE__, function, __LINE__);
    throw failure;
  }
  return element;
}

// Builds per-view and per-tab keys: Indexed("ViewZoom", 2) gives "ViewZoom2".
QString Indexed(const char* key, int index) { return QString::fromLatin1(key) + QString::number(index); }

// The file being loaded, for the reports of what had to be dropped or mended in it.
QString loadingPath;

void Report(const QString& text) { LogError(QStringLiteral("Project file %1: %2").arg(loadingPath, text)); }

// With a Name property the text reads LoudspeakerNode "Left"; without one, just the type.
QString Described(const QString& type, const PropertyMap& map) {
  const auto name = map.find("Name");
  return name == map.end() ? type : QStringLiteral("%1 \"%2\"").arg(type, QString::fromStdString(name->second));
}

QString Described(const Node& node) {
  return QStringLiteral("%1 \"%2\"")
      .arg(QString::fromStdString(node.TypeName()), QString::fromStdString(node.name()));
}

// The settings panels cannot show a value outside their range, and would clamp it at the
// next edit: a file's value outside it is held at the nearer end, and said so.
double WithinRange(const QString& key, double value, double low, double high) {
  // With a range of 0 to 100, a stored 120 is reported and loaded as 100, while 40 passes through
  // unreported.
  const double held = std::clamp(value, low, high);
  if (held != value) {
    Report(QStringLiteral("setting %1 holds %2, outside %3 to %4; held at %5")
               .arg(key, Number(value), Number(low), Number(high), Number(held)));
  }
  return held;
}

// The parser reads bytes that are not UTF-8 as replacement characters without a word.
bool IsValidUtf8(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return true;  // the reader reports what it cannot open
  const QByteArray bytes = file.readAll();
  QTextCodec::ConverterState state;
  // The decoded text is thrown away; only the count of input the decoder could not map in
  // invalidChars is used.
  QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
  return state.invalidChars == 0;
}

}  // namespace

// ---- saving ---------------------------------------------------------------------------

bool ProjectDefinition::Impl::Save(QString* reason) { return Save(fileName, reason); }

// Builds the whole document in memory and writes it in one Store call, so nothing reaches the disk
// until the venue and the settings are both built.
bool ProjectDefinition::Impl::Save(const QString& path, QString* reason) {
  HierarchicalFile file;
  if (auto root = file.CreateChildElement(QStringLiteral("Project"))) {
    root->AddAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    StoreVenue(*root);
    StoreSettings(*root);
  }
  const bool written = file.Store(path, reason);
  if (written) {
    // Only a written file becomes the project's name: after a failed Save As the project
    // still belongs to the file it came from.
    setFileName(path);
    // Resets the undo stack's clean point and outsideChange, so fileModified becomes false.
    markFileClean();
    updateMostRecentFile(path);
  }
  return written;
}

void ProjectDefinition::Impl::StoreVenue(HierarchicalFileElement& element) const {
  auto venueElement = CreateChecked(element, QStringLiteral("Venue"), "StoreVenue");
  // The whole tree is written from the root node; Load reads the root element only for its
  // Children.
  StoreNode(*venue.rootNode(), *venueElement);
}

void ProjectDefinition::Impl::StoreNode(const Node& node, HierarchicalFileElement& parent) {
  // The element takes the node's TypeName, which is the key NodeSerializationHelper looks up when
  // the file is read.
  auto element = parent.CreateChildElement(QString::fromStdString(node.TypeName()));
  if (element) {
    PropertyMap map;
    node.ToPropertyMap(map);
    // Each property becomes a child element named by its key, holding the value as text; on load
    // every child but Children goes back into the map the same way.
    for (const auto& [key, value] : map) {
      if (auto property = element->CreateChildElement(QString::fromStdString(key))) {
        property->SetValue(QString::fromStdString(value));
      }
    }
  }
  // A leaf node writes no Children element, and a node whose own element could not be made drops
  // its whole subtree.
  if (node.children().empty() || !element) return;
  auto children = element->CreateChildElement(QStringLiteral("Children"));
  if (!children) return;
  for (const Node::Ptr& child : node.children()) StoreNode(*child, *children);
}

void ProjectDefinition::Impl::StoreSettings(HierarchicalFileElement& element) const {
  // Every key written here has a reader in LoadSettings with the same name, so a renamed key loads
  // as missing.
  auto s = CreateChecked(element, QStringLiteral("Settings"), "StoreSettings");
  AddKeyValue(QStringLiteral("SettingsDesigner"), settings.designer(), *s);
  AddKeyValue(QStringLiteral("SettingsVersion"), settings.version(), *s);
  AddKeyValue(QStringLiteral("SettingsVenue"), settings.venue(), *s);
  AddKeyValue(QStringLiteral("SettingsNotes"), settings.notes(), *s);
  AddKeyValue(QStringLiteral("AirAbsorption"), BoolToString(settings.airAbsorptionEnabled()), *s);
  AddKeyValue(QStringLiteral("Temperature"), Number(settings.temperature()), *s);
  AddKeyValue(QStringLiteral("Humidity"), Number(settings.humidity()), *s);
  // Four views and two tabs, matching the loops in LoadSettings.
  for (int view = 0; view < 4; ++view) {
    const auto v = static_cast<ProjectSettings::View>(view);
    AddKeyValue(Indexed("ViewZoom", view), Number(settings.viewZoom(v)), *s);
    AddKeyValue(Indexed("ViewCameraTranslation", view), settings.viewCameraTranslation(v), *s);
  }
  for (int tab = 0; tab < 2; ++tab) {
    AddKeyValue(Indexed("ZoomPaired", tab),
                BoolToString(settings.zoomIsPaired(static_cast<ProjectSettings::Tab>(tab))), *s);
  }
  AddKeyValue(QStringLiteral("SplVisibility"), BoolToString(settings.splVisible()), *s);
  // The mode is written as its integer value, which LoadSettings checks against the known modes.
  AddKeyValue(QStringLiteral("SplOctaveMode"), QString::number(settings.splOctaveMode()), *s);
  AddKeyValue(QStringLiteral("SplFreqCtr"), Number(settings.splFrequencyCenter()), *s);
  AddKeyValue(QStringLiteral("SplLowValue"), Number(settings.splLowValue()), *s);
  AddKeyValue(QStringLiteral("SplHighValue"), Number(settings.splHighValue()), *s);
  AddKeyValue(QStringLiteral("SplAutoAdjustRange"), BoolToString(settings.splAutoAdjustRange()), *s);
  AddKeyValue(QStringLiteral("SplRelative"), BoolToString(settings.splRelative()), *s);
  AddKeyValue(QStringLiteral("SplResolution"), Number(settings.splResolution()), *s);
  AddKeyValue(QStringLiteral("ThrowLines"), BoolToString(settings.throwLinesVisible()), *s);
  AddKeyValue(QStringLiteral("DefaultEarHeight"), Number(settings.earHeight()), *s);
}

void ProjectDefinition::Impl::AddKeyValue(const QString& key, const QString& value,
                                          HierarchicalFileElement& element) {
  CreateChecked(element, key, "AddKeyValue")->SetValue(value);
}

void ProjectDefinition::Impl::AddKeyValue(const QString& key, const math::Vec3& value,
                                          HierarchicalFileElement& element) {
  // A vector is stored as "(x,y,z)", for example (1,2.5,-3), the form GetSettingsVector3D matches.
  AddKeyValue(key, QStringLiteral("(%1,%2,%3)").arg(Number(value.x), Number(value.y), Number(value.z)), element);
}

QString ProjectDefinition::Impl::BoolToString(bool value) {
  // LoadSettings accepts these words in any letter case.
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

// ---- loading --------------------------------------------------------------------------

bool ProjectDefinition::Impl::Load(const QString& path) {
  // loading stays true until return, so settings written during the load, and by clear on failure,
  // do not count as edits.
  FlagScope scope(loading, true);
  loadingPath = path;
  std::shared_ptr<HierarchicalFile> file;
  bool loaded = false;
  // Before the document is built: building it for a file nested thousands of levels deep
  // would hold the window for seconds, only for the file to be refused.
  if (HierarchicalFile::NestsDeeperThan(path, HierarchicalFile::kMaxElementDepth)) {
    Report(QStringLiteral("nests elements deeper than %1 levels; refused").arg(HierarchicalFile::kMaxElementDepth));
  } else if (!(file = HierarchicalFile::CreateFromFile(path))) {
    LogError(QStringLiteral("Unable to read project file"));
  } else {
    // The name is taken before parsing; if the load fails, clear(false) below resets it to empty.
    setFileName(path);
    // The check only reports; the load goes on with whatever the parser made of the text.
    if (!IsValidUtf8(path))
      Report(QStringLiteral("holds text that is not valid UTF-8; it reads as replacement characters"));
    auto top = file->GetTopLevelElement();
    if (!top || top->GetName() != QStringLiteral("Project")) {
      LogError(QStringLiteral("Unable to find %1 element in settings").arg(QStringLiteral("Project")));
    } else if (!LoadSettings(*top)) {
      LogError(QStringLiteral("Load of settings failed"));
    } else if (!LoadVenue(*top)) {
      LogError(QStringLiteral("Load of venue failed"));
    } else {
      loaded = true;
    }
  }
  if (loaded) {
    // The file moves to the front of the recent list, then the freshly loaded state becomes the
    // clean point.
    updateMostRecentFile(path);
    markFileClean();
    return true;
  }
  // A failed load leaves a new, empty project: nothing half-read stays in the engine.
  clear(false);
  // clear resets only the settings and the name, so the partly built node tree is removed
  // separately.
  removeAllNodes();
  pruneFileFromRecentList(path);
  return false;
}

bool ProjectDefinition::Impl::LoadSettings(HierarchicalFileElement& top) {
  // A missing Settings element fails the whole load.
  auto s = top.GetFirstChild(QStringLiteral("Settings"));
  if (!s) return false;
  // complete goes false when a required setting (air absorption, temperature, humidity, each
  // view's zoom and camera) is missing or unreadable; the others fall back to defaults or keep
  // their current value.
  bool complete = true;

  const QString designer = GetSettingsString(QStringLiteral("SettingsDesigner"), *s);
  // A missing key gives a null string and leaves the current text; a present but empty key clears
  // it.
  if (!designer.isNull()) settings.setDesigner(designer);
  const QString version = GetSettingsString(QStringLiteral("SettingsVersion"), *s);
  if (!version.isNull()) settings.setVersion(version);
  const QString venueText = GetSettingsString(QStringLiteral("SettingsVenue"), *s);
  if (!venueText.isNull()) settings.setVenue(venueText);
  const QString notes = GetSettingsString(QStringLiteral("SettingsNotes"), *s);
  if (!notes.isNull()) settings.setNotes(notes);

  bool air = false;
  if (GetSettingsBool(QStringLiteral("AirAbsorption"), *s, air))
    settings.setAirAbsorptionEnabled(air);
  else
    complete = false;
  double temperature = 0;
  if (GetSettingsDouble(QStringLiteral("Temperature"), *s, temperature)) {
    settings.setTemperature(WithinRange(QStringLiteral("Temperature"), temperature, ProjectSettings::MIN_TEMPERATURE,
                                        ProjectSettings::MAX_TEMPERATURE));
  } else {
    complete = false;
  }
  // Read as a number: the writer stores the general number format, so 45.5 % must load.
  double humidity = 0;
  if (GetSettingsDouble(QStringLiteral("Humidity"), *s, humidity)) {
    settings.setHumidity(WithinRange(QStringLiteral("Humidity"), humidity, ProjectSettings::MIN_HUMIDITY,
                                     ProjectSettings::MAX_HUMIDITY));
  } else {
    complete = false;
  }

  for (int tab = 0; tab < 2; ++tab) {
    bool paired = true;
    // Missing or unreadable, the pairing stays at its default of true, since GetSettingsBool
    // leaves out unchanged on failure.
    GetSettingsBool(Indexed("ZoomPaired", tab), *s, paired);
    settings.setZoomIsPaired(static_cast<ProjectSettings::Tab>(tab), paired);
  }
  bool throwLines = true;
  GetSettingsBool(QStringLiteral("ThrowLines"), *s, throwLines);
  settings.setThrowLinesVisible(throwLines);
  bool splVisible = true;
  GetSettingsBool(QStringLiteral("SplVisibility"), *s, splVisible);
  settings.setSplVisible(splVisible);
  double earHeight = 1.0;
  // A missing key keeps 1.0, but a present unreadable one gives 0.0, because GetSettingsDouble
  // zeroes its output on any parse failure; either way the range check follows.
  GetSettingsDouble(QStringLiteral("DefaultEarHeight"), *s, earHeight);
  settings.setEarHeight(WithinRange(QStringLiteral("DefaultEarHeight"), earHeight, ProjectSettings::MIN_EAR_HEIGHT,
                                    ProjectSettings::MAX_EAR_HEIGHT));

  for (int view = 0; view < 4; ++view) {
    const auto v = static_cast<ProjectSettings::View>(view);
    double zoom = 0;
    if (GetSettingsDouble(Indexed("ViewZoom", view), *s, zoom))
      settings.setViewZoom(v, zoom);
    else
      complete = false;
    math::Vec3 translation;
    if (GetSettingsVector3D(Indexed("ViewCameraTranslation", view), *s, translation)) {
      settings.setViewCameraTranslation(v, translation);
    } else {
      complete = false;
    }
  }

  int mode = 0;
  // A missing or non-integer entry leaves the mode unchanged, while a number that is none of the
  // four modes loads as VocalBands.
  if (GetSettingsInt(QStringLiteral("SplOctaveMode"), *s, mode)) {
    const bool known = mode == SplTypes::VocalBands || mode == SplTypes::AllBands || mode == SplTypes::Octave ||
                       mode == SplTypes::ThirdOctave;
    settings.setSplOctaveMode(known ? static_cast<SplTypes::Mode>(mode) : SplTypes::VocalBands);
  }
  // One variable serves all three values; each setter runs only when its own read succeeded, so a
  // value left from an earlier read is never applied.
  double value = 0;
  if (GetSettingsDouble(QStringLiteral("SplFreqCtr"), *s, value)) settings.setSplFrequencyCenter(value);
  if (GetSettingsDouble(QStringLiteral("SplLowValue"), *s, value)) settings.setSplLowValue(value);
  if (GetSettingsDouble(QStringLiteral("SplHighValue"), *s, value)) settings.setSplHighValue(value);
  bool flag = false;
  if (GetSettingsBool(QStringLiteral("SplAutoAdjustRange"), *s, flag)) settings.setSplAutoAdjustRange(flag);
  if (GetSettingsBool(QStringLiteral("SplRelative"), *s, flag)) settings.setSplRelative(flag);
  double resolution = 0;
  const bool resolutionRead = GetSettingsDouble(QStringLiteral("SplResolution"), *s, resolution);
  // A missing, unreadable or invalid resolution is replaced by the default rather than left as it
  // was.
  settings.setSplResolution(
      resolutionRead && SplTypes::isValidResolution(resolution) ? resolution : SplTypes::defaultResolution());
  return complete;
}

bool ProjectDefinition::Impl::LoadVenue(HierarchicalFileElement& top) {
  // Nodes are removed first, so even a Venue element that fails leaves no earlier nodes behind.
  removeAllNodes();
  auto venueElement = top.GetFirstChild(QStringLiteral("Venue"));
  if (!venueElement) return false;
  const auto stored = venueElement->GetChildren();
  // An empty Venue fails the load, whereas a root with no Children element loads as an empty
  // venue.
  if (stored.empty()) return false;
  bool allLoaded = true;
  // Only the first stored element is read, as the root, and only through its Children; its own
  // properties are not applied to the venue's root node.
  if (auto children = stored.front()->GetFirstChild(QStringLiteral("Children"))) {
    for (const auto& element : children->GetChildren()) {
      // A failed child marks the venue incomplete, but its siblings are still loaded.
      if (!LoadNode(venue.rootNode(), *element)) allLoaded = false;
    }
  }
  return allLoaded;
}

bool ProjectDefinition::Impl::LoadNode(const Node::Ptr& parent, HierarchicalFileElement& element) {
  PropertyMap map;
  std::shared_ptr<HierarchicalFileElement> children;
  // Child elements other than Children are properties; only the first Children element is used and
  // later ones are skipped.
  for (const auto& child : element.GetChildren()) {
    if (child->GetName() == QStringLiteral("Children")) {
      if (!children) children = child;
      continue;
    }
    const QString text = child->GetValue();
    const QString allowed = HierarchicalFileElement::XmlAllowed(text);
    if (allowed != text) {
      // Kept, the characters would be written back as they are and the file would no
      // longer read.
      Report(QStringLiteral("property %1 of %2 holds characters XML does not allow; they are dropped")
                 .arg(child->GetName(), element.GetName()));
    }
    // The filtered text is stored, so the node never sees the dropped characters.
    map[child->GetName().toStdString()] = allowed.toStdString();
  }
  // The element name picks the factory; an unregistered name or a refusal yields null, which fails
  // the whole load after the report.
  Node::Ptr node = NodeSerializationHelper::CreateNodeFromPropertyMap(element.GetName().toStdString(), map);
  if (!node) {
    ReportUnmade(element.GetName(), map);
    return false;
  }
  // A module belongs in an array; anywhere else it would be saved where no reader takes it.
  if (std::dynamic_pointer_cast<LoudspeakerNode>(node) &&
      !std::dynamic_pointer_cast<LoudspeakerClusterNode>(parent)) {
    Report(QStringLiteral("%1 cannot stand in %2; dropped").arg(Described(*node), Described(*parent)));
    // Dropping counts as success: the load goes on, and the misplaced module's children are not
    // read.
    return true;
  }
  // The node joins the tree before its children load, so an array registers with the
  // engine before its modules are added to it.
  parent->AddChild(node);
  // Acceptance is read back from the node's parent pointer after AddChild.
  if (node->parent() != parent) {
    // Refused by its parent: an array takes only modules, and at most a full stack.
    Report(QStringLiteral("%1 cannot be added to %2; dropped").arg(Described(*node), Described(*parent)));
    return true;
  }
  bool allLoaded = true;
  if (children) {
    for (const auto& child : children->GetChildren()) {
      // Each child is tried even after one fails; the result tells whether all of them,
      // recursively, loaded.
      if (!LoadNode(node, *child)) allLoaded = false;
    }
  }
  return allLoaded;
}

// Gives a clearer reason when a LoudspeakerNode names a model missing from the catalogue; anything
// else gets the generic message.
void ProjectDefinition::Impl::ReportUnmade(const QString& type, const PropertyMap& map) {
  if (type == QStringLiteral("LoudspeakerNode")) {
    const auto model = map.find("LoudspeakerName");
    if (model != map.end() && !LoudspeakerNodeFactory::instance().getLoudspeaker(model->second)) {
      Report(QStringLiteral("%1 names the loudspeaker model \"%2\", which is not in the catalogue")
                 .arg(Described(type, map), QString::fromStdString(model->second)));
      return;
    }
  }
  Report(QStringLiteral("%1 cannot be read").arg(Described(type, map)));
}

// ---- reading one setting ----------------------------------------------------------------

QString ProjectDefinition::Impl::GetSettingsString(const QString& key, HierarchicalFileElement& settings) {
  // A missing key gives a null QString, which callers test with isNull; a present key gives ""
  // when it holds no text, so missing and empty stay apart.
  auto element = settings.GetFirstChild(key);
  if (!element) {
    LogError(QStringLiteral("Unable to find %1 key in settings").arg(key));
    return QString();
  }
  const QString value = element->GetValue();
  return value.isNull() ? QStringLiteral("") : value;
}

bool ProjectDefinition::Impl::GetSettingsBool(const QString& key, HierarchicalFileElement& settings, bool& out) {
  const QString text = GetSettingsString(key, settings);
  if (text.isNull()) return false;
  // Case-insensitive, so "True" and "FALSE" both read; out is written only on success, so callers'
  // defaults survive a failure.
  if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
    out = true;
  } else if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) {
    out = false;
  } else {
    LogUnparsable(key, text, "bool");
    return false;
  }
  return true;
}

bool ProjectDefinition::Impl::GetSettingsDouble(const QString& key, HierarchicalFileElement& settings, double& out) {
  const QString text = GetSettingsString(key, settings);
  if (text.isNull()) return false;
  bool ok = false;
  const double value = text.toDouble(&ok);
  // NaN and infinities would reach the acoustics and the views as broken geometry, so
  // they count as unreadable, like any other text that is no number.
  const bool usable = ok && std::isfinite(value);
  // On failure out becomes 0.0 rather than keeping the caller's default.
  out = usable ? value : 0.0;
  if (!usable) LogUnparsable(key, text, "double");
  return usable;
}

bool ProjectDefinition::Impl::GetSettingsInt(const QString& key, HierarchicalFileElement& settings, int& out) {
  const QString text = GetSettingsString(key, settings);
  if (text.isNull()) return false;
  bool ok = false;
  // Base 10, so "08" reads as 8 and "0x10" is refused.
  out = text.toInt(&ok, 10);
  if (!ok) {
    LogUnparsable(key, text, "integer");
    return false;
  }
  return true;
}

bool ProjectDefinition::Impl::GetSettingsVector3D(const QString& key, HierarchicalFileElement& settings,
                                                  math::Vec3& out) {
  // Looks the key up itself rather than through GetSettingsString, so a missing key is logged as
  // an unparsable empty value instead of as not found.
  auto element = settings.GetFirstChild(key);
  const QString text = element ? element->GetValue() : QString();
  static const QRegularExpression pattern(QStringLiteral(R"(^\((?<X>.*),(?<Y>.*),(?<Z>.*)\)$)"));
  const QRegularExpressionMatch match = pattern.match(text);
  if (match.hasMatch()) {
    bool okX = false, okY = false, okZ = false;
    const math::Vec3 v(match.captured("X").toDouble(&okX), match.captured("Y").toDouble(&okY),
                       match.captured("Z").toDouble(&okZ));
    // All three parts must parse and be finite, as in GetSettingsDouble; otherwise out is left
    // untouched.
    if (okX && okY && okZ && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) {
      out = v;
      return true;
    }
  }
  LogUnparsable(key, text, "vector 3D");
  return false;
}

}  // namespace vornsys

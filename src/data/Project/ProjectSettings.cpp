/*
 * Holds the per-project settings behind a private Impl and tells listeners about changes through
 * signals. Each setter that emits compares first and returns with no signal when the value is
 * unchanged, so settingsChanged fires only on a real change. Text and booleans compare exactly,
 * while temperature, humidity and zoom compare with FuzzyEqual. View and tab indexes are
 * range-checked in getters and setters, and an out-of-range one reads as zero, a default vector or
 * false. clear() rebuilds Impl from its defaults, and while the resetting flag is up the view
 * zoom, camera and pairing setters ignore every call.
 */
#include "src/data/Project/ProjectSettings.h"

#include <array>

#include "src/Utility/Math/FuzzyEqual.h"

namespace vornsys {

namespace {
// The counts of View and Tab enumerators; they size the per-view and per-tab arrays in Impl, and
// ValidView and ValidTab reject any index at or past them.
constexpr int kViews = 4;
constexpr int kTabs = 2;

bool ValidView(int view) { return view >= 0 && view < kViews; }
bool ValidTab(int tab) { return tab >= 0 && tab < kTabs; }
}  // namespace

struct ProjectSettings::Impl {
  QString version;
  QString venue;
  QString designer;
  QString notes;
  bool airAbsorptionEnabled = ProjectSettings::DEFAULT_AIRLOSS;
  double temperature = ProjectSettings::DEFAULT_TEMPERATURE;
  double humidity = ProjectSettings::DEFAULT_HUMIDITY;
  // Each view starts at 60, the same value as DEFAULT_ZOOM_LEVEL; camera translations start as
  // default vectors and both tabs start paired.
  std::array<double, kViews> viewZoom{60.0, 60.0, 60.0, 60.0};
  std::array<math::Vec3, kViews> viewCameraTranslation{};
  std::array<bool, kTabs> zoomIsPaired{true, true};
  bool splAutocalculate = false;
  bool splVisible = true;
  SplTypes::Mode splOctaveMode = SplTypes::VocalBands;
  double splFrequencyCenter = 1000.0;
  double splLowValue = 80.0;
  double splHighValue = 112.0;
  bool splAutoAdjustRange = true;
  bool splRelative = true;
  double splResolution = SplTypes::defaultResolution();
  bool throwLinesVisible = true;
  // Raised only inside clear(); while it is set, the view zoom, camera translation and pairing
  // setters do nothing.
  bool resetting = false;
  double earHeight = ProjectSettings::DEFAULT_EAR_HEIGHT;
};

ProjectSettings::ProjectSettings(QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>()) {}
ProjectSettings::~ProjectSettings() = default;

QString ProjectSettings::version() const { return impl_->version; }
QString ProjectSettings::venue() const { return impl_->venue; }
QString ProjectSettings::designer() const { return impl_->designer; }
QString ProjectSettings::notes() const { return impl_->notes; }
bool ProjectSettings::airAbsorptionEnabled() const { return impl_->airAbsorptionEnabled; }
double ProjectSettings::temperature() const { return impl_->temperature; }
double ProjectSettings::humidity() const { return impl_->humidity; }
// An out-of-range view reads as zoom 0.0 rather than indexing past the array.
double ProjectSettings::viewZoom(View view) const { return ValidView(view) ? impl_->viewZoom[view] : 0.0; }
math::Vec3 ProjectSettings::viewCameraTranslation(View view) const {
  return ValidView(view) ? impl_->viewCameraTranslation[view] : math::Vec3();
}
bool ProjectSettings::zoomIsPaired(Tab tab) const { return ValidTab(tab) && impl_->zoomIsPaired[tab]; }
bool ProjectSettings::splAutocalculate() const { return impl_->splAutocalculate; }
bool ProjectSettings::splVisible() const { return impl_->splVisible; }
SplTypes::Mode ProjectSettings::splOctaveMode() const { return impl_->splOctaveMode; }
double ProjectSettings::splFrequencyCenter() const { return impl_->splFrequencyCenter; }
double ProjectSettings::splLowValue() const { return impl_->splLowValue; }
double ProjectSettings::splHighValue() const { return impl_->splHighValue; }
bool ProjectSettings::splAutoAdjustRange() const { return impl_->splAutoAdjustRange; }
bool ProjectSettings::splRelative() const { return impl_->splRelative; }
double ProjectSettings::splResolution() const { return impl_->splResolution; }
bool ProjectSettings::throwLinesVisible() const { return impl_->throwLinesVisible; }
double ProjectSettings::earHeight() const { return impl_->earHeight; }

namespace {
// Stores a text and reports whether it changed.
bool Store(QString& field, const QString& value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

void ProjectSettings::setVersion(const QString& text) {
  if (Store(impl_->version, text)) emit settingsChanged();
}
void ProjectSettings::setVenue(const QString& text) {
  if (Store(impl_->venue, text)) emit settingsChanged();
}
void ProjectSettings::setDesigner(const QString& text) {
  if (Store(impl_->designer, text)) emit settingsChanged();
}

void ProjectSettings::setNotes(const QString& text) {
  // Compared before the line ends are normalised, so a CR LF text always counts as new.
  if (impl_->notes == text) return;
  QString normalised = text;
  normalised.replace("\r\n", "\n");
  impl_->notes = normalised;
  emit settingsChanged();
}

void ProjectSettings::setAirAbsorptionEnabled(bool enabled) {
  if (impl_->airAbsorptionEnabled == enabled) return;
  impl_->airAbsorptionEnabled = enabled;
  emit airAbsorptionEnabledChanged();
  emit settingsChanged();
}

void ProjectSettings::setTemperature(double celsius) {
  // With FuzzyEqual, a temperature within the tolerance of the stored one is dropped with no
  // signal, as are humidity and zoom below.
  if (math::FuzzyEqual(impl_->temperature, celsius)) return;
  impl_->temperature = celsius;
  emit temperatureChanged();
  emit settingsChanged();
}

void ProjectSettings::setHumidity(double percent) {
  if (math::FuzzyEqual(impl_->humidity, percent)) return;
  impl_->humidity = percent;
  emit humidityChanged();
  emit settingsChanged();
}

void ProjectSettings::setViewZoom(View view, double zoom) {
  // The view is checked before the array is indexed. Calls made during clear() are ignored, so
  // handlers of its signals cannot overwrite the fresh defaults.
  if (!ValidView(view) || impl_->resetting) return;
  if (math::FuzzyEqual(impl_->viewZoom[view], zoom)) return;
  impl_->viewZoom[view] = zoom;
  emit settingsChanged();
}

void ProjectSettings::setViewCameraTranslation(View view, const math::Vec3& translation) {
  if (!ValidView(view) || impl_->resetting) return;
  if (impl_->viewCameraTranslation[view] == translation) return;
  impl_->viewCameraTranslation[view] = translation;
  emit settingsChanged();
}

void ProjectSettings::setZoomIsPaired(Tab tab, bool paired) {
  // The resetting flag is tested first, then the tab range, and only then is the array read.
  if (impl_->resetting || !ValidTab(tab) || impl_->zoomIsPaired[tab] == paired) return;
  impl_->zoomIsPaired[tab] = paired;
  emit zoomIsPairedChanged(tab);
  emit settingsChanged();
}

void ProjectSettings::setSplAutocalculate(bool on) {
  if (impl_->splAutocalculate == on) return;
  impl_->splAutocalculate = on;
  emit settingsChanged();
}

void ProjectSettings::setSplVisible(bool visible) {
  if (impl_->splVisible == visible) return;
  impl_->splVisible = visible;
  emit settingsChanged();
}

// No comparison and no signal: each of these SPL values is stored as given, even when unchanged.
void ProjectSettings::setSplOctaveMode(SplTypes::Mode mode) { impl_->splOctaveMode = mode; }
void ProjectSettings::setSplFrequencyCenter(double hz) { impl_->splFrequencyCenter = hz; }
void ProjectSettings::setSplLowValue(double db) { impl_->splLowValue = db; }
void ProjectSettings::setSplHighValue(double db) { impl_->splHighValue = db; }
void ProjectSettings::setSplAutoAdjustRange(bool on) { impl_->splAutoAdjustRange = on; }
void ProjectSettings::setSplRelative(bool on) { impl_->splRelative = on; }
void ProjectSettings::setSplResolution(double spacing) { impl_->splResolution = spacing; }

void ProjectSettings::setThrowLinesVisible(bool visible) {
  if (impl_->throwLinesVisible == visible) return;
  impl_->throwLinesVisible = visible;
  emit throwLinesChanged();
  emit settingsChanged();
}

void ProjectSettings::setEarHeight(double metres) {
  // Exact comparison: any difference, and a NaN, counts as a change.
  if (impl_->earHeight == metres) return;
  impl_->earHeight = metres;
  emit settingsChanged();
}

void ProjectSettings::clear() {
  impl_->resetting = true;
  *impl_ = Impl();
  // Assigning a new Impl also put resetting back to false, so it is raised again before the
  // signals go out. Handlers that answer those signals by calling the view setters then leave the
  // defaults alone.
  impl_->resetting = true;
  // These signals fire unconditionally, even when every value was already at its default, unlike
  // the setters' guarded emits.
  emit throwLinesChanged();
  emit zoomIsPairedChanged(Tab0);
  emit zoomIsPairedChanged(Tab1);
  emit settingsChanged();
  impl_->resetting = false;
}

}  // namespace vornsys

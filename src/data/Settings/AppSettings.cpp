/*
 * Keeps the application-wide settings (window placements, logging, user interface and units) in
 * one process-wide instance and mirrors them to Settings.xml in the application's data folder. The
 * instance's Impl loads the file when it is built. After that it rewrites the whole file whenever
 * a window record is set or the unit or UI settings signal a change. Load reads each category in
 * turn, applying only values it can parse and logging the rest. It raises loading_ so that setters
 * it calls cannot start a Save midway. The key names in the Load functions and in Save must match
 * for a value to survive a restart.
 */
#include "src/data/Settings/AppSettings.h"

#include <QDir>
#include <QStandardPaths>
#include <new>

#include "src/Utility/DuskwrenLogger.h"
#include "src/Utility/HierarchicalFile.h"
#include "src/data/Settings/AppSettingsImpl.h"

namespace vornsys {

namespace {

// The windows whose placements are read back from the file; each name serves as both the record's
// object name and its element name.
const char* const kWindowNames[] = {"vornsys__MainWindow", "vornsys__SettingsPage", "vornsys__AboutDialog"};

void LogError(QString const& text) { DuskwrenLogger::instance()->log(LogLevel::Error, text); }

void LogUnparsable(QString const& key, QString const& text, const char* what) {
  LogError(QStringLiteral("Unable to parse settings %1 value %2 as %3").arg(key, text, what));
}

// An element the writer cannot create is a broken invariant, not an expected failure.
std::shared_ptr<HierarchicalFileElement> Checked(std::shared_ptr<HierarchicalFileElement> element,
                                                 const char* function) {
  if (!element) {
    // The exception is logged with the function name the caller passed in, then thrown, so the
    // Save under way stops before any file is stored.
    const std::bad_alloc failure;
    DuskwrenLogger::instance()->logStdEx(failure, __FILE__, function, __LINE__);
    throw failure;
  }
  return element;
}

QString SettingsFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

}  // namespace

// ---- AppSettings ------------------------------------------------------------------

AppSettings* AppSettings::Instance() {
  // Built on the first call and shared by every later one; its Impl reads the file during that
  // first call.
  static AppSettings settings;
  return &settings;
}

AppSettings::AppSettings() : impl_(std::make_unique<Impl>()) {}
AppSettings::~AppSettings() = default;

QString AppSettings::FilePath() { return SettingsFolder() + QDir::separator() + QStringLiteral("Settings.xml"); }

void AppSettings::SetWindowSettings(WindowSettings const& location) { impl_->SetWindowSettings(location); }
WindowSettings AppSettings::GetWindowSettings(QString const& objName) const {
  return impl_->GetWindowSettings(objName);
}
void AppSettings::RemoveWindowSettings(QString const& objName) { impl_->RemoveWindowSettings(objName); }
// Pointers into the instance's Impl, which lives for the rest of the program because the instance
// is a function-local static.
UnitSettings* AppSettings::GetUnitSettings() const { return &impl_->unitSettings; }
LoggingSettings* AppSettings::GetLoggingSettings() const { return &impl_->loggingSettings; }
UiSettings* AppSettings::GetUiSettings() const { return &impl_->uiSettings; }
void AppSettings::Load() { impl_->Load(); }

// ---- AppSettings::Impl ------------------------------------------------------------

AppSettings::Impl::Impl() {
  // The three windows that are read back always have a record, so even a first run
  // without a file writes their placements.
  for (const char* name : kWindowNames) {
    WindowSettings record;
    record.setObjectName(QString::fromLatin1(name));
    windows_[record.objectName()] = record;
  }
  Load();
  // Connected after the first load, so reading the file never writes it.
  connect(&unitSettings, &UnitSettings::settingsChanged, this, &Impl::Save);
  connect(&uiSettings, &UiSettings::settingsChanged, this, &Impl::Save);
}

void AppSettings::Impl::SetWindowSettings(WindowSettings const& location) {
  // Replaces any record with the same object name and writes the file at once.
  windows_[location.objectName()] = location;
  Save();
}

WindowSettings AppSettings::Impl::GetWindowSettings(QString const& objName) const {
  auto it = windows_.find(objName);
  return it == windows_.end() ? WindowSettings() : it->second;
}

// Only the in-memory record is dropped; the file keeps it until the next Save. For one of the
// three named windows, the next Load creates a fresh record again.
void AppSettings::Impl::RemoveWindowSettings(QString const& objName) { windows_.erase(objName); }

std::shared_ptr<HierarchicalFileElement> AppSettings::Impl::AddSettingsCategory(QString const& name,
                                                                                HierarchicalFileElement& parent) {
  return Checked(parent.CreateChildElement(name), "Save");
}

void AppSettings::Impl::AddKeyValue(QString const& key, QString const& value, HierarchicalFileElement& parent) {
  Checked(parent.CreateChildElement(key), "AddKeyValue")->SetValue(value);
}

QString AppSettings::Impl::BoolToString(bool value) {
  return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString AppSettings::Impl::GetSettingsString(QString const& key, HierarchicalFileElement& parent) {
  auto child = parent.GetFirstChild(key);
  if (!child) {
    LogError(QStringLiteral("Unable to find %1 key in settings").arg(key));
    return QString();
  }
  const QString value = child->GetValue();
  // A key that is present with no value yields an empty but non-null string. Callers can therefore
  // tell it apart from a missing key, which returns null.
  return value.isNull() ? QStringLiteral("") : value;
}

bool AppSettings::Impl::GetSettingsInt(QString const& key, HierarchicalFileElement& parent, int* out) {
  const QString text = GetSettingsString(key, parent);
  if (text.isNull()) return false;
  bool ok = false;
  // Base 10, with the whole text required: "12" gives 12, while "12px" or an empty text fails and
  // is logged.
  const int value = text.toInt(&ok, 10);
  if (!ok) {
    LogUnparsable(key, text, "integer");
    return false;
  }
  if (out) *out = value;
  return true;
}

bool AppSettings::Impl::GetSettingsBool(QString const& key, HierarchicalFileElement& parent, bool* out) {
  const QString text = GetSettingsString(key, parent);
  if (text.isNull()) return false;
  bool value = false;
  // Case-insensitive: "True" and "FALSE" both parse. Anything else, such as "1" or "yes", is
  // logged and leaves *out untouched, so the caller's default stands.
  if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) {
    value = true;
  } else if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0) {
    LogUnparsable(key, text, "bool");
    return false;
  }
  if (out) *out = value;
  return true;
}

void AppSettings::Impl::Load() {
  const QString path = AppSettings::FilePath();
  // Checked before the document is built, which for a file nested thousands of levels
  // deep would hold the start of the program for seconds.
  if (HierarchicalFile::NestsDeeperThan(path, HierarchicalFile::kMaxElementDepth)) {
    LogError(QStringLiteral("Settings file %1 nests elements deeper than %2 levels; refused")
                 .arg(path)
                 .arg(HierarchicalFile::kMaxElementDepth));
    return;
  }
  // Raised for the whole read, so setters whose signals reach Save do nothing. Every early return
  // below lowers it again.
  loading_ = true;
  auto file = HierarchicalFile::CreateFromFile(path);
  if (!file) {
    LogError(QStringLiteral("Unable to read settings file"));
    loading_ = false;
    return;
  }
  auto root = file->GetTopLevelElement();
  // The top element must be named Settings; any other document is ignored as a whole.
  if (root->GetName() != QStringLiteral("Settings")) {
    LogError(QStringLiteral("Unable to find %1 element in settings").arg(QStringLiteral("Settings")));
    loading_ = false;
    return;
  }
  // Each category is read on its own; a missing category element leaves that category's current
  // values.
  LoadWindowSettings(*root);
  LoadLoggingSettings(*root);
  LoadUiSettings(*root);
  LoadUnitSettings(*root);
  loading_ = false;
}

void AppSettings::Impl::LoadWindowSettings(HierarchicalFileElement& root) {
  for (const char* name : kWindowNames) {
    // A fresh record replaces the stored one even when the file has no element for this window, so
    // that window goes back to WindowSettings defaults.
    WindowSettings record;
    record.setObjectName(QString::fromLatin1(name));
    if (auto element = root.GetFirstChild(QString::fromLatin1(name))) {
      int number = 0;
      // Each key is applied only when it parses, so one bad value costs only that field.
      if (GetSettingsInt(QStringLiteral("ScreenNumber"), *element, &number)) record.setScreenNumber(number);
      const QString config = GetSettingsString(QStringLiteral("ScreenConfig"), *element);
      if (!config.isNull()) record.setScreenConfig(config);
      if (GetSettingsInt(QStringLiteral("ScreenXPosition"), *element, &number)) record.setX(number);
      if (GetSettingsInt(QStringLiteral("ScreenYPosition"), *element, &number)) record.setY(number);
      bool maximized = true;
      if (GetSettingsBool(QStringLiteral("ScreenIsMaximized"), *element, &maximized)) {
        record.setIsMaximized(maximized);
      }
    }
    windows_[record.objectName()] = record;
  }
}

void AppSettings::Impl::LoadLoggingSettings(HierarchicalFileElement& root) {
  auto logging = root.GetFirstChild(QStringLiteral("Logging"));
  if (!logging) return;
  const QString path = GetSettingsString(QStringLiteral("LoggingPath"), *logging);
  if (!path.isNull()) loggingSettings.setLogFilePath(path);
  int keep = 0;
  if (GetSettingsInt(QStringLiteral("LogFilesToKeep"), *logging, &keep)) loggingSettings.setLogFilesToKeep(keep);
  bool window = false;
  if (GetSettingsBool(QStringLiteral("LogWindowEnabled"), *logging, &window)) {
    loggingSettings.setLoggingWindowEnabled(window);
  }
  const QString level = GetSettingsString(QStringLiteral("LogLevel"), *logging);
  // The level name is handed to LogLevel::get as UTF-8 bytes, the same name form Save writes.
  if (!level.isNull()) loggingSettings.setLoggingLevel(LogLevel::get(level.toUtf8().constData()));
}

void AppSettings::Impl::LoadUiSettings(HierarchicalFileElement& root) {
  auto ui = root.GetFirstChild(QStringLiteral("UI"));
  if (!ui) return;
  const QString theme = GetSettingsString(QStringLiteral("Theme"), *ui);
  if (!theme.isNull()) {
    UiTypes::UiTheme value = UiTypes::Day;
    // An unrecognised theme name is logged and the current theme is kept; the toolbar position and
    // unit values below follow the same rule.
    if (UiTypes::themeFromString(theme, &value)) {
      uiSettings.setTheme(value);
    } else {
      LogUnparsable(QStringLiteral("Theme"), theme, "theme");
    }
  }
  const QString position = GetSettingsString(QStringLiteral("ToolbarPosition"), *ui);
  if (!position.isNull()) {
    UiTypes::ToolbarPosition value = UiTypes::Top;
    if (UiTypes::toolbarPositionFromString(position, &value)) {
      uiSettings.setToolbarPosition(value);
    } else {
      LogUnparsable(QStringLiteral("ToolbarPosition"), position, "toolbar position");
    }
  }
}

void AppSettings::Impl::LoadUnitSettings(HierarchicalFileElement& root) {
  auto units = root.GetFirstChild(QStringLiteral("Units"));
  if (!units) return;
  const QString measurement = GetSettingsString(QStringLiteral("Measurement"), *units);
  if (!measurement.isNull()) {
    UnitSettings::MeasurementType value = UnitSettings::Metric;
    if (UnitSettings::measurementUnitsFromString(measurement, &value)) {
      unitSettings.setMeasurementUnits(value);
    } else {
      LogUnparsable(QStringLiteral("Measurement"), measurement, "measurement units");
    }
  }
  const QString temperature = GetSettingsString(QStringLiteral("Temperature"), *units);
  if (!temperature.isNull()) {
    UnitSettings::TemperatureType value = UnitSettings::Celsius;
    if (UnitSettings::temperatureUnitsFromString(temperature, &value)) {
      unitSettings.setTemperatureUnits(value);
    } else {
      LogUnparsable(QStringLiteral("Temperature"), temperature, "temperature units");
    }
  }
}

void AppSettings::Impl::Save() {
  // During Load this does nothing, so values set while reading never rewrite the file being read.
  if (loading_) return;
  const QString folder = SettingsFolder();
  // mkpath creates every missing folder on the path and also succeeds when the folder already
  // exists.
  if (!QDir().mkpath(folder)) {
    LogError(QStringLiteral("Unable to create folder %1 for settings file").arg(folder));
    return;
  }
  HierarchicalFile file;
  auto root = Checked(file.CreateChildElement(QStringLiteral("Settings")), "Save");
  // The file is rebuilt whole from memory on each call; Load does not read this Version attribute.
  root->AddAttribute(QStringLiteral("Version"), QStringLiteral("1"));

  // Every record in windows_ is written, including ones set under names outside kWindowNames,
  // although Load reads back only the three named windows.
  for (const auto& [name, record] : windows_) {
    auto window = AddSettingsCategory(record.objectName(), *root);
    AddKeyValue(QStringLiteral("ScreenNumber"), QString::number(record.screenNumber()), *window);
    AddKeyValue(QStringLiteral("ScreenConfig"), record.screenConfig(), *window);
    AddKeyValue(QStringLiteral("ScreenXPosition"), QString::number(record.x()), *window);
    AddKeyValue(QStringLiteral("ScreenYPosition"), QString::number(record.y()), *window);
    AddKeyValue(QStringLiteral("ScreenIsMaximized"), BoolToString(record.isMaximized()), *window);
  }

  auto logging = AddSettingsCategory(QStringLiteral("Logging"), *root);
  AddKeyValue(QStringLiteral("LoggingPath"), loggingSettings.getLogFilePath(), *logging);
  AddKeyValue(QStringLiteral("LogFilesToKeep"), QString::number(loggingSettings.getLogFilesToKeep()), *logging);
  AddKeyValue(QStringLiteral("LogLevel"), QString::fromLatin1(LogLevel::get(loggingSettings.getLoggingLevel())),
              *logging);
  AddKeyValue(QStringLiteral("LogWindowEnabled"), BoolToString(loggingSettings.getLoggingWindowEnabled()), *logging);

  auto ui = AddSettingsCategory(QStringLiteral("UI"), *root);
  AddKeyValue(QStringLiteral("ToolbarPosition"), UiTypes::toolbarPositionToString(uiSettings.getToolbarPosition()),
              *ui);
  AddKeyValue(QStringLiteral("Theme"), UiTypes::themeToString(uiSettings.getTheme()), *ui);

  auto units = AddSettingsCategory(QStringLiteral("Units"), *root);
  AddKeyValue(QStringLiteral("Measurement"),
              UnitSettings::measurementUnitsToString(unitSettings.getMeasurementUnits()), *units);
  AddKeyValue(QStringLiteral("Temperature"),
              UnitSettings::temperatureUnitsToString(unitSettings.getTemperatureUnits()), *units);

  // A failed write is only logged; the in-memory settings stay as they were set.
  if (!file.Store(AppSettings::FilePath())) LogError(QStringLiteral("Unable to write settings file"));
}

}  // namespace vornsys

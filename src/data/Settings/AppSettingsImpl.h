/*
 * Holds what lies behind AppSettings: the unit, logging and UI settings objects as plain members,
 * and the window placements keyed by object name. Load and Save are slots that read and write the
 * file. Four private loaders each take the root element of a HierarchicalFileElement tree. The
 * static helpers add categories and key/value entries to such a tree, and read string, int and
 * bool values back from it.
 */
#pragma once

#include <QObject>
#include <QString>
#include <map>

#include "src/Utility/HierarchicalFileElement.h"
#include "src/data/Settings/AppSettings.h"
#include "src/data/Settings/LoggingSettings.h"
#include "src/data/Settings/UiSettings.h"
#include "src/data/Settings/UnitSettings.h"
#include "src/data/Settings/WindowSettings.h"

namespace vornsys {

// Reads and writes "Settings.xml". A missing or bad value is logged and skipped; the
// rest of the file is still read.
class AppSettings::Impl : public QObject {
  Q_OBJECT

 public:
  Impl();

  void SetWindowSettings(WindowSettings const& location);
  WindowSettings GetWindowSettings(QString const& objName) const;
  void RemoveWindowSettings(QString const& objName);

  UnitSettings unitSettings;
  LoggingSettings loggingSettings;
  UiSettings uiSettings;

  static std::shared_ptr<HierarchicalFileElement> AddSettingsCategory(QString const& name,
                                                                      HierarchicalFileElement& parent);
  static void AddKeyValue(QString const& key, QString const& value, HierarchicalFileElement& parent);
  static QString BoolToString(bool value);
  static QString GetSettingsString(QString const& key, HierarchicalFileElement& parent);
  // The int and bool readers return a bool and hand the value back through out.
  static bool GetSettingsInt(QString const& key, HierarchicalFileElement& parent, int* out);
  static bool GetSettingsBool(QString const& key, HierarchicalFileElement& parent, bool* out);

 public slots:
  void Load();
  void Save();

 private:
  void LoadWindowSettings(HierarchicalFileElement& root);
  void LoadLoggingSettings(HierarchicalFileElement& root);
  void LoadUiSettings(HierarchicalFileElement& root);
  void LoadUnitSettings(HierarchicalFileElement& root);

  // A std::map keeps at most one placement per object name, ordered by QString comparison.
  std::map<QString, WindowSettings> windows_;
  bool loading_ = false;
};

}  // namespace vornsys

#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "src/Utility/HierarchicalFileElement.h"
#include "src/Utility/Math/Vector3T.h"
#include "src/data/Node.h"
#include "src/data/Project/ProjectDefinition.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/Venue.h"

namespace vornsys {

// The project definition's state, and the reading and writing of project files.
class ProjectDefinition::Impl : public QObject {
  Q_OBJECT

 public:
  explicit Impl(ProjectDefinition* owner);

  bool Save(const QString& path, QString* reason = nullptr);
  bool Save(QString* reason = nullptr);
  bool Load(const QString& path);
  void clear(bool markModified);

  void StoreVenue(HierarchicalFileElement& element) const;
  void StoreSettings(HierarchicalFileElement& element) const;
  static void StoreNode(const Node& node, HierarchicalFileElement& parent);
  bool LoadSettings(HierarchicalFileElement& top);
  bool LoadVenue(HierarchicalFileElement& top);
  static bool LoadNode(const Node::Ptr& parent, HierarchicalFileElement& element);
  // Says why the element of this type and map gave no node.
  static void ReportUnmade(const QString& type, const PropertyMap& map);

  static QString GetSettingsString(const QString& key, HierarchicalFileElement& settings);
  static bool GetSettingsBool(const QString& key, HierarchicalFileElement& settings, bool& out);
  static bool GetSettingsDouble(const QString& key, HierarchicalFileElement& settings, double& out);
  static bool GetSettingsInt(const QString& key, HierarchicalFileElement& settings, int& out);
  static bool GetSettingsVector3D(const QString& key, HierarchicalFileElement& settings, math::Vec3& out);
  static void AddKeyValue(const QString& key, const QString& value, HierarchicalFileElement& element);
  static void AddKeyValue(const QString& key, const math::Vec3& value, HierarchicalFileElement& element);
  static QString BoolToString(bool value);

  void setFileName(const QString& name);
  void setFileModified(bool modified);
  // Records a change outside the undo stack and marks the project modified.
  void markOutsideChange();
  void markFileClean();
  void updateMostRecentFile(const QString& path);
  void pruneFileFromRecentList(const QString& path);
  void removeAllNodes();
  // An empty node of a type by name: a default surface for "QuadNode", a physical node
  // for "PhysicalNode", nothing otherwise.
  static Node::Ptr CreateNodeFromName(const QString& typeName);

  ProjectSettings settings;
  Venue venue;
  QString fileName;
  bool modified = false;
  // A change that is not on the undo stack (a project setting, a project marked modified
  // by hand) since the last save, load or clear: the undo stack returning to its clean
  // state does not undo it.
  bool outsideChange = false;
  bool loading = false;
  bool clearing = false;

 public slots:
  void onFileChanged();
  void onUndoCleanChanged(bool clean);

 private:
  ProjectDefinition* owner_;
};

}  // namespace vornsys

#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "acoustics/beam/BeamSteer.h"
#include "src/Utility/Math/Vector3T.h"
#include "src/data/BeamSpeakerClusterNode.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Adapters/QlnFileTransferer.h"
#include "src/views/Render/Beam.h"
#include "src/views/Render/Entity.h"
#include "src/views/Tabs/BaseComponents/IPropertyChangeListener.h"

namespace vornsys {

class LoudspeakerClusterNode;

namespace view {
class BeamSpeakerAdornerEntity;
class BeamSpeakerEntity;
class SpeakerEntity;
}  // namespace view

using LoudspeakerClusterNodePtr = std::shared_ptr<LoudspeakerClusterNode>;

// The model adapter of the SPEAKERS / ANALYSIS page. Steerable loudspeaker arrays are what
// a user adds, selects, moves, turns, tilts and shapes here; the venue's surfaces are shown
// as faint, read-only backdrops. Every change of an array is one undoable command whose do
// and undo re-enter the same operation in its direct form, which changes node, view entity
// and panel together. The side view trains itself on the one selected array. User-interface
// thread only.
class SpeakerTabAdapter : public ModelAdapter, public IPropertyChangeListener {
  Q_OBJECT

 public:
  using BeamDataPtr = std::shared_ptr<BeamSpeakerClusterNode::BeamData>;
  using BeamDataList = std::shared_ptr<std::vector<BeamDataPtr>>;
  using BeamSpeakerNodePtr = std::shared_ptr<BeamSpeakerClusterNode>;
  using BeamSpeakerEntityPtr = std::shared_ptr<view::BeamSpeakerEntity>;

  // The distance from which the side view looks at its target.
  static const double kSideCameraDistance;

  // Display texts of the beam count and the beam shape, as the panel's combo boxes offer
  // them; the algorithm numbers are view::Beam::Algorithm values.
  static const std::map<int, QString> NUM_BEAMS_TO_TEXT_MAP;
  static const std::map<QString, int> TEXT_TO_NUM_BEAMS_MAP;
  static const std::map<int, QString> ALGORITHM_TO_TEXT_MAP;
  static const std::map<QString, int> TEXT_TO_ALGORITHM_MAP;

  // One row of a per-beam value table; a row with an empty undo text ends the table.
  template <typename T>
  struct BeamFuncEntry {
    PropertyFieldId::FieldId fieldId;
    QString undoText;
    int beam;
    std::function<T(std::shared_ptr<view::Entity>, int)> entityGetter;
    std::function<void(std::shared_ptr<view::Entity>, int, T)> entitySetter;
    std::function<void(std::shared_ptr<Node>, int, T)> nodeSetter;
  };

  // A row from functions on one beam of an entity of class EntityT and on a node of class
  // NodeT; an entity or node of another class is ignored (the getter then answers T()).
  template <typename T, typename EntityT, typename NodeT>
  static BeamFuncEntry<T> MakeBeamEntry(PropertyFieldId::FieldId fieldId, int beam, QString const& undoText,
                                        std::function<T(view::Beam*)> getter,
                                        std::function<void(view::Beam*, T)> setter,
                                        std::function<void(NodeT*, int, T)> nodeSetter) {
    BeamFuncEntry<T> entry{fieldId, undoText, beam, nullptr, nullptr, nullptr};
    entry.entityGetter = [getter](std::shared_ptr<view::Entity> entity, int index) -> T {
      auto* typed = dynamic_cast<EntityT*>(entity.get());
      if (!typed) return T();
      return getter(typed->beam(index));
    };
    entry.entitySetter = [setter](std::shared_ptr<view::Entity> entity, int index, T value) {
      auto* typed = dynamic_cast<EntityT*>(entity.get());
      if (!typed) return;
      setter(typed->beam(index), value);
      typed->setDirty(true);
    };
    entry.nodeSetter = [nodeSetter](std::shared_ptr<Node> node, int index, T value) {
      if (auto* typed = dynamic_cast<NodeT*>(node.get())) nodeSetter(typed, index, value);
    };
    return entry;
  }

  SpeakerTabAdapter(EntitySelectionControl* entityList, QObject* parent);
  ~SpeakerTabAdapter() override;

  // --- frame: what the page shows and its rules ---
  // Marks every adorner for rebuilding (the throw lines follow the project's switch).
  void RefreshGeometry();
  EntityPtr CreateEntityFromNode(NodePtr node) override;
  bool IsLocked(NodePtr node) override;
  void SetLock(NodePtr node, bool locked) override;
  void AddNodeToControl(NodePtr node) override;
  void RefreshEntityTheme(EntityPtr entity) override;
  NodePtr GetDefaultNode() override;
  std::string BaseName(NodePtr const& node) const override;
  bool IsSelectable(EntityPtr entity) override;
  bool IsAddable(NodePtr node) override;
  bool IsZoomable(EntityPtr entity) override;
  bool IsHittable(EntityPtr entity) override;
  bool IsEditable(NodePtr node, PropertyFieldId::FieldId field) override;
  bool IsPasteable(NodePtr node) override;
  bool IsHorizontallyMoveableInView(EntityPtr entity, unsigned long long viewId) override;
  math::Vec3 EntityWorldPosition(EntityPtr entity) override;
  bool IsSelectionChangeAllowed(std::vector<unsigned long long> const& current,
                                std::vector<unsigned long long> const& proposed, bool fromView) override;
  void SelectionChanged(std::vector<unsigned long long> const& current,
                        std::vector<unsigned long long> const& proposed) override;
  // Whether exactly one id is selected, and then its entity and array node.
  void GetSelectedState(bool& single, std::shared_ptr<LoudspeakerClusterNode>& node, EntityPtr& entity) const;
  void ZoomToFitContents() override;
  void PanToCenter(view::VenueView3D* view, math::Vec3 const& point) override;
  void LoadVenue() override;
  ProjectSettings::View PlanViewId() const override { return ProjectSettings::View2; }
  ProjectSettings::View SideViewId() const override { return ProjectSettings::View3; }
  ProjectSettings::Tab TabId() const override { return ProjectSettings::Tab1; }

  // --- the surfaces of the VENUE page, mirrored read-only ---
  void LoadSurfaces();
  void CleanSurfaces();

  // --- value tables and the panel ---
  FuncEntry<int> const* IntegerUpdateFunctions() override;
  FuncEntry<double> const* DoubleUpdateFunctions() override;
  FuncEntry<bool> const* BoolUpdateFunctions() override;
  FuncEntry<QColor> const* QColorUpdateFunctions() override;
  FuncEntry<std::string> const* StringUpdateFunctions() override;
  virtual BeamFuncEntry<double> const* BeamDoubleUpdateFunctions();
  virtual BeamFuncEntry<bool> const* BeamBoolUpdateFunctions();
  template <typename T>
  void ProcessGenericBeamValue(NodePtr node, PropertyFieldId::FieldId field, T value, bool undoable,
                               BeamFuncEntry<T> const* table,
                               void (SpeakerTabAdapter::*setter)(NodePtr, PropertyFieldId::FieldId, T, bool));
  void SetBeamDoubleValue(NodePtr node, PropertyFieldId::FieldId field, double value, bool undoable);
  void SetBeamBoolValue(NodePtr node, PropertyFieldId::FieldId field, bool value, bool undoable);
  void FillPanelFromEntity(EntityPtr entity) override;
  // The side view's title names the one array selected.
  void ShowRenamed(NodePtr const& node) override;
  // Where the column's top and bottom lie on the array's own vertical axis, in its frame
  // (0 is the array's reference point), from the bounds its acoustics give its modules:
  // the panel's TOP, CTR and BTM show these points, so that a typed mounting height is
  // where the drawing and the coverage put the column. Both 0 for a node without modules.
  struct ColumnSpan {
    double top = 0.0;
    double bottom = 0.0;
    double middle() const { return 0.5 * (top + bottom); }
  };
  static ColumnSpan ColumnSpanOf(NodePtr const& node);

  // --- position and orientation ---
  void MoveEntity(EntityPtr entity, math::Vec3 const& delta, bool undoable, bool apply, GroupPos pos) override;
  void MoveNode(NodePtr node, math::Vec3 delta, bool undoable, bool apply, GroupPos pos);
  void EnforceSpeakerPlacementRules(std::shared_ptr<view::SpeakerEntity> const& entity, math::Vec3& delta);
  // An edit of "Beam_PosX" or "Beam_PosY": the edited coordinate is the event's value, the
  // others are where the array stands.
  void handlePositionChangeViaProperties(NodePtr node, PropertyFieldId::FieldId field, double value);
  // An edit of "Beam_Modules", "Beam_TopPosition", "Beam_CenterPosition" or
  // "Beam_BottomPosition", with the event's value.
  void handleZPositionChanged(NodePtr node, PropertyFieldId::FieldId field, QVariant const& value);
  void ModifyYaw(NodePtr node, double yaw, bool undoable);
  void ModifyPitch(NodePtr node, double pitch, bool undoable);
  void SetSideCameraView();

  // --- gain ---
  void SetSpeakerGain(NodePtr node, double gain, bool undoable);
  void SetMaxGainOnSelected();

  // --- beam configuration ---
  void ModifyModuleCount(NodePtr node, int count, BeamDataList snapshots, bool undoable);
  static void SetModuleCount(BeamSpeakerNodePtr const& node, int count);
  // One "LN24VT" module from the catalogue; null (logged) when it has none.
  static std::shared_ptr<Node> NewModule();
  void ModifyBeamCount(NodePtr node, int count, BeamDataPtr snapshot, acoustics::BeamSteer::BeamAlgorithm algorithm,
                       bool undoable);
  void SetBeamAlgorithm(NodePtr node, PropertyFieldId::FieldId field, view::Beam::Algorithm algorithm,
                        BeamDataPtr snapshot, bool undoable);
  void ModifySteering(NodePtr node, unsigned int beam, double angle, bool undoable);
  void ModifySpreading(NodePtr node, unsigned int beam, double angle, bool undoable);

  // --- beam-shape adorners, handles and values ---
  void SetAdorner(EntityPtr const& entity, bool selected, AdornerReason reason) override;
  EntityPtr GetAdornerForEntity(view::Viewport& viewport, EntityPtr entity, double viewOffset, bool sideView,
                                AdornerReason reason) override;
  int GetAdornerPurpose(EntityPtr const& adorner) override;
  void ProcessAdornerEditStart(view::MouseAction const& action) override;
  std::shared_ptr<view::MouseHandler> CreateMouseHandler(view::VenueView3D* view) override;
  void StartAdornerDrag(view::MouseAction const& action, BeamSpeakerEntityPtr const& entity,
                        std::shared_ptr<view::BeamSpeakerAdornerEntity> const& adorner);
  void ModifyGenericNodeAngleDistance(NodePtr node, PropertyFieldId::FieldId field, double value);
  void ModifyAngleDistance(BeamSpeakerNodePtr const& node, unsigned int beam, double topAngleDelta,
                           double topDistanceDelta, double bottomAngleDelta, double bottomDistanceDelta,
                           bool undoable, bool updateNode);

  // --- edits from the entity list and the panel ---
  void onSelectedPropertyChanged(unsigned long long id, QString const& fieldName, PropertyValueType const& type,
                                 QVariant const& value) override;
  void onSelectedPropertyFocusChanged(unsigned long long id, QString const& fieldName, bool hasFocus) override;
  void onPropertyChanged(QString const& key, PropertyValueType const& type, QVariant const& value) override;
  void onFocusChanged(QString const& key, bool hasFocus) override;

  // The program's debug switch: with it on, every send also writes the document to
  // "beamInfo.xml" in the application-data folder. The main window passes it on.
  void setDebugMode(bool on) { debugMode_ = on; }
  bool debugMode() const { return debugMode_; }

 signals:
  void qlnTransferCompleted(bool wasSuccessful, QString errorMessage);

 public slots:
  void handleSendToQLNClicked();
  void handleShowSPLMapClicked(bool isOn);
  void handleAutoCalculateClicked(bool isOn);
  void handleRecalculateClicked();
  void handleSurfacesChanged();
  void SplEntityUpdate(bool sideView, bool add, vornsys::view::EntityPtr entity);
  void onBoundPropertyChanged(vornsys::BoundPropertyEvent eventType, QString const& propName,
                              QVariant const& value) override;
  // The four corners of the vertical SPL plane through an array along its facing axis:
  // bottom-far, top-far, top-near, bottom-near.
  void GetMedialPlane(vornsys::LoudspeakerClusterNodePtr speaker, vornsys::math::Vec3& p1, vornsys::math::Vec3& p2,
                      vornsys::math::Vec3& p3, vornsys::math::Vec3& p4);

 private:
  // The extent the SPL planes span: every item on the page and the listeners above the
  // surfaces.
  vornsys::math::BBox MedialPlaneExtent() const;
  BeamSpeakerEntityPtr BeamEntityOf(NodePtr const& node) const;
  BeamSpeakerNodePtr ArrayNodeOf(unsigned long long id) const;
  // True while the array is shown on this page and still part of the venue: a commit that
  // arrives after the array left (a panel clearing itself) must change nothing.
  bool OnPage(NodePtr const& node) const;
  // Puts one beam's shape and smoothing back exactly as a snapshot holds them.
  void RestoreBeamShape(BeamSpeakerNodePtr const& node, unsigned int beam, BeamDataPtr const& shape);
  // Changes a project SPL switch without the settings' change reaching the maps: the
  // caller passes the switch on itself, in its own order.
  void SetProjectSplSwitch(std::function<void()> const& set);
  void SetSideCameraOn(view::VenueView3D* side, LoudspeakerClusterNode& node, EntityPtr const& entity);
  void SetSideCameraDefault(view::VenueView3D* side);
  void ModifyAngle(NodePtr node, unsigned int beam, double angle, bool undoable, bool steering);
  void DragHandle(view::MouseAction const& action, BeamSpeakerEntityPtr const& entity,
                  std::shared_ptr<view::BeamSpeakerAdornerEntity> const& adorner, BeamSpeakerNodePtr const& node,
                  unsigned int beam, bool topRear);
  void CommitHandleDrag(bool modified, BeamSpeakerEntityPtr const& entity, BeamSpeakerNodePtr const& node,
                        unsigned int beam, bool topRear, double startAngle, double startDistance);

  QlnFileTransferer transferer_;
  double sideViewYaw_ = 0.0;
  bool debugMode_ = false;
  // Set while this adapter itself changes the project's SPL switches.
  bool settingSplSwitch_ = false;
};

}  // namespace vornsys

#pragma once

#include <QColor>
#include <array>
#include <memory>
#include <set>
#include <string>

#include "src/Utility/Math/Matrix4x4T.h"
#include "src/Utility/Math/Vector3T.h"
#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Adapters/PropertyValue.h"
#include "src/views/Render/AdornerDetail.h"

namespace vornsys {

class QuadNode;

namespace view {
class QuadEntity;
}

// The model adapter of the VENUE page. Surfaces are what a user selects, drags, reshapes,
// rotates, copies and edits here; the loudspeaker arrays are shown read-only as context.
// Every change of a surface's corners, position or rotation goes through the point rules
// (the pivot, the middle of the front edge, stays at the local origin; edges never cross;
// extents and the world box are kept). User-interface thread only.
class VenueTabAdapter : public ModelAdapter {
  Q_OBJECT

 public:
  using QuadNodePtr = std::shared_ptr<QuadNode>;
  using QuadEntityPtr = std::shared_ptr<view::QuadEntity>;
  using Vec3 = math::Vec3;

  static const QColor defaultColor;

  VenueTabAdapter(EntitySelectionControl* entityList, QObject* parent);

  // --- edits from the list and the panel ---
  void onSelectedPropertyChanged(unsigned long long id, QString const& fieldName, PropertyValueType const& type,
                                 QVariant const& value) override;
  void onSelectedPropertyFocusChanged(unsigned long long id, QString const& fieldName, bool hasFocus) override;
  void FillPanelFromEntity(EntityPtr entity) override;

  // --- value tables ---
  FuncEntry<int> const* IntegerUpdateFunctions() override;
  FuncEntry<double> const* DoubleUpdateFunctions() override;
  FuncEntry<bool> const* BoolUpdateFunctions() override;
  FuncEntry<QColor> const* QColorUpdateFunctions() override;
  FuncEntry<std::string> const* StringUpdateFunctions() override;

  // --- page rules and hooks ---
  EntityPtr GetAdornerForEntity(view::Viewport& viewport, EntityPtr entity, double viewOffset, bool sideView,
                                AdornerReason reason) override;
  int GetAdornerPurpose(EntityPtr const& adorner) override;
  std::shared_ptr<view::MouseHandler> CreateMouseHandler(view::VenueView3D* view) override;
  void RefreshEntityTheme(EntityPtr entity) override;
  bool IsSelectable(EntityPtr entity) override;
  bool IsAddable(NodePtr node) override;
  bool IsZoomable(EntityPtr entity) override;
  bool IsHittable(EntityPtr entity) override;
  bool IsEditable(NodePtr node, PropertyFieldId::FieldId field) override;
  bool IsPasteable(NodePtr node) override;
  bool IsLocked(NodePtr node) override;
  void SetLock(NodePtr node, bool locked) override;
  math::Vec3 EntityWorldPosition(EntityPtr entity) override;
  void MoveEntity(EntityPtr entity, math::Vec3 const& delta, bool undoable, bool applyToNode, GroupPos pos) override;
  EntityPtr CreateEntityFromNode(NodePtr node) override;
  void AddNodeToControl(NodePtr node) override;
  NodePtr GetDefaultNode() override;
  ProjectSettings::View PlanViewId() const override { return ProjectSettings::View0; }
  ProjectSettings::View SideViewId() const override { return ProjectSettings::View1; }
  ProjectSettings::Tab TabId() const override { return ProjectSettings::Tab0; }
  std::string BaseName(NodePtr const& node) const override;

  // --- loudspeaker arrays, mirrored read-only ---
  void LoadSpeakers();
  void CleanSpeakers();

  // --- surface points and bounds ---
  void EnforceQuadPointRules(QuadEntityPtr const& entity, Vec3& translation, Vec3& deltaP1, Vec3& deltaP2,
                             Vec3& deltaP3, Vec3& deltaP4, double& rotation, bool symmetric);
  static bool CheckQuadWidthDepth(QuadEntityPtr const& entity, Vec3 const& deltaP1, Vec3 const& deltaP2,
                                  Vec3 const& deltaP3, Vec3 const& deltaP4);
  static bool CheckQuadBounds(QuadEntityPtr const& entity, Vec3 const& translation, Vec3 const& deltaP1,
                              Vec3 const& deltaP2, Vec3 const& deltaP3, Vec3 const& deltaP4, double rotation);
  void ModifyQuadPoints(QuadNodePtr const& node, Vec3 const& translation, Vec3 const& deltaP1, Vec3 const& deltaP2,
                        Vec3 const& deltaP3, Vec3 const& deltaP4, bool undoable, bool applyToNode, bool symmetric,
                        GroupPos groupPos);

  // --- shape properties and rotation ---
  void ModifyShapeProperty(QuadNodePtr const& node, PropertyFieldId::FieldId fieldId, double value, bool undoable);
  void ModifyQuadRotation(QuadNodePtr const& node, double angle, bool undoable, bool applyToNode);

  // --- handle and rotation drags ---
  void ProcessAdornerEditStart(view::MouseAction const& action) override;
  void StartMouseDrag(view::MouseAction const& action, QuadEntityPtr const& surface);
  void StartMouseRotate(view::MouseAction const& action, QuadEntityPtr const& surface);

 public slots:
  void handleSpeakersChanged();

 private:
  // A surface's whole geometry as it stood at one moment: undo and redo put it back
  // exactly, rather than replaying a change that the rules might now clamp or refuse.
  struct SurfaceState {
    std::array<Vec3, 4> corners;
    math::Mat4 transform;
    double rotation = 0;
  };
  static SurfaceState StateOf(view::QuadEntity const& entity);
  QuadEntityPtr QuadEntityOf(NodePtr const& node) const;
  QuadNodePtr QuadNodeOf(unsigned long long id) const;
  // True while the node is shown on this page: edits of a surface removed meanwhile (by a
  // key press during a drag, say) record and tell nothing.
  bool OnPage(NodePtr const& node) const;
  // The inverse of the entity's transform; false (logged once per surface) when the
  // transform of a damaged surface cannot be inverted.
  bool LocalInverse(view::QuadEntity const& entity, math::Mat4& inverse);
  // Runs apply once (the change as the rules shaped it, directly) as the do of one undo
  // command, recording the state before and after; undo and redo restore those states.
  void RecordEdit(QString const& text, QuadNodePtr const& node, GroupPos pos, std::function<void()> apply);
  void RestoreState(QuadNodePtr const& node, SurfaceState const& nodeState, SurfaceState const& entityState,
                    GroupPos pos);
  void TellSpl(NodePtr const& node);
  void SetListenerHeight(QuadNodePtr const& node, double height, bool undoable);
  void ModifyHandleDrag(view::MouseAction const& action, QuadEntityPtr const& surface, QuadNodePtr const& node,
                        view::AdornerDetail detail);
  void CommitHandleDrag(bool modified, view::MouseAction const& action, QuadEntityPtr const& surface,
                        QuadNodePtr const& node, std::shared_ptr<view::Entity> const& adorner,
                        std::array<Vec3, 4> const& startCorners, Vec3 const& startPivot);

  std::set<unsigned long long> singularLogged_;
};

}  // namespace vornsys

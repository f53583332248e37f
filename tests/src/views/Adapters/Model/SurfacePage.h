#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/views/Adapters/ModelAdapter.h"
#include "src/views/Render/Entity.h"

namespace vornsys::testing {

// A page of the tests over surfaces only, standing in for the VENUE page: surfaces are
// listed, picked, selected and moved whole; a move that would leave the world box is
// refused for that surface. It records every move it is asked for.
class SurfacePage : public ModelAdapter {
  Q_OBJECT

 public:
  struct Move {
    unsigned long long entityId;
    math::Vec3 delta;
    bool undoable;
    bool applyToNode;
    GroupPos pos;
  };

  SurfacePage(EntitySelectionControl* list, QObject* parent);

  EntityPtr GetAdornerForEntity(view::Viewport& viewport, EntityPtr entity, double viewOffset, bool sideView,
                                AdornerReason reason) override;
  int GetAdornerPurpose(EntityPtr const& adorner) override;
  void ProcessAdornerEditStart(view::MouseAction const&) override {}
  std::shared_ptr<view::MouseHandler> CreateMouseHandler(view::VenueView3D* view) override;
  void FillPanelFromEntity(EntityPtr entity) override { filled.push_back(entity); }
  bool IsSelectable(EntityPtr entity) override;
  bool IsAddable(NodePtr node) override;
  bool IsZoomable(EntityPtr) override { return true; }
  bool IsHittable(EntityPtr entity) override { return IsSelectable(entity); }
  bool IsEditable(NodePtr node, PropertyFieldId::FieldId field) override;
  using ModelAdapter::EntityOf;
  bool IsPasteable(NodePtr node) override { return IsAddable(node); }
  math::Vec3 EntityWorldPosition(EntityPtr entity) override;
  void MoveEntity(EntityPtr entity, math::Vec3 const& delta, bool undoable, bool applyToNode, GroupPos pos) override;
  EntityPtr CreateEntityFromNode(NodePtr node) override { return CreateQuadEntityFromNode(node); }
  void AddNodeToControl(NodePtr node) override;
  NodePtr GetDefaultNode() override;
  ProjectSettings::View PlanViewId() const override { return ProjectSettings::View0; }
  ProjectSettings::View SideViewId() const override { return ProjectSettings::View1; }
  ProjectSettings::Tab TabId() const override { return ProjectSettings::Tab0; }
  std::string BaseName(NodePtr const&) const override { return "Surface"; }
  bool IsLocked(NodePtr node) override;
  void SetLock(NodePtr node, bool locked) override;
  void onSelectedPropertyChanged(unsigned long long, QString const&, PropertyValueType const&,
                                 QVariant const&) override {}
  void onSelectedPropertyFocusChanged(unsigned long long, QString const&, bool) override {}

  FuncEntry<int> const* IntegerUpdateFunctions() override;
  FuncEntry<double> const* DoubleUpdateFunctions() override;
  FuncEntry<bool> const* BoolUpdateFunctions() override;
  FuncEntry<QColor> const* QColorUpdateFunctions() override;
  FuncEntry<std::string> const* StringUpdateFunctions() override;
  // Every field of a locked surface is refused but its lock.
  static bool FieldAllowed(bool locked, PropertyFieldId::FieldId field);

  std::vector<Move> moves;
  std::vector<EntityPtr> filled;
};

}  // namespace vornsys::testing

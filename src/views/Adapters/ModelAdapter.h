#pragma once

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "src/Utility/Math/BBoxT.h"
#include "src/Utility/Math/Ray.h"
#include "src/Utility/Math/Vector3T.h"
#include "src/data/Project/ProjectSettings.h"
#include "src/data/Settings/UiTypes.h"
#include "src/views/Adapters/AdapterBase.h"
#include "src/views/Adapters/AnimationQueue.h"
#include "src/views/Adapters/ItemPlacement.h"
#include "src/views/Adapters/IterativeUndoOperation.h"
#include "src/views/Adapters/KeyboardShortcutHandler.h"
#include "src/views/Adapters/SelectionManager.h"
#include "src/views/GridControl/BoundPropertyEvent.h"
#include "src/views/GridControl/IAppThemeListener.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Render/MouseAction.h"
#include "src/views/Tabs/BaseComponents/IEntityChangeListener.h"
#include "src/views/Tabs/BaseComponents/IEntitySelectionListener.h"

namespace vornsys {

class EntitySelectionControl;
class IBindablePropertyUpdater;
class Node;
class SplAdapter;

namespace view {
class Entity;
class HitPoint;
class MouseHandler;
class VenueView3D;
class Viewport;
}  // namespace view

// The editing layer shared by the two editing pages. One adapter per page mirrors the
// scene nodes the page shows into one view entity each, drawn in the page's plan and side
// views, keeps its entity list, selection, drags, zoom and cameras in step, and records
// every change as an undoable command. The pages supply what differs through the virtual
// operations. User-interface thread only.
class ModelAdapter : public AdapterBase,
                     public IEntityChangeListener,
                     public IEntitySelectionListener,
                     public IAppThemeListener,
                     public IBindablePropertyEventListener {
  Q_OBJECT

 public:
  using EntityPtr = std::shared_ptr<view::Entity>;
  using NodePtr = std::shared_ptr<Node>;

  // Place of one operation in a group of like operations; entitiesChanged follows the
  // last (or only) one, and undo runs a group backwards with First and Last swapped.
  enum GroupPos : int { First = 0, Last = 1, Middle = 2, Only = 3 };
  enum AdornerReason : int { Selection = 1, ListenerPlane = 2, All = 3 };

  // One row of a page's value table for values of type T: which field it answers, the undo
  // text ("%1" the node's name), and how to read and write the entity and write the node.
  // A row with an empty undo text ends the table.
  template <typename T>
  struct FuncEntry {
    PropertyFieldId::FieldId fieldId;
    QString undoText;
    std::function<T(std::shared_ptr<view::Entity>)> entityGetter;
    std::function<void(std::shared_ptr<view::Entity>, T)> entitySetter;
    std::function<void(std::shared_ptr<Node>, T)> nodeSetter;
  };

  // A row from typed functions; an entity or node of another class is silently ignored
  // (the getter then answers T's default value).
  template <typename T, typename EntityT, typename NodeT>
  static FuncEntry<T> MakeEntry(PropertyFieldId::FieldId fieldId, QString const& undoText,
                                std::function<T(EntityT*)> getter, std::function<void(EntityT*, T)> entitySetter,
                                std::function<void(NodeT*, T)> nodeSetter) {
    FuncEntry<T> entry{fieldId, undoText, nullptr, nullptr, nullptr};
    entry.entityGetter = [getter](std::shared_ptr<view::Entity> entity) -> T {
      auto* typed = dynamic_cast<EntityT*>(entity.get());
      if (!typed) return T();
      return getter(typed);
    };
    entry.entitySetter = [entitySetter](std::shared_ptr<view::Entity> entity, T value) {
      if (auto* typed = dynamic_cast<EntityT*>(entity.get())) entitySetter(typed, value);
    };
    entry.nodeSetter = [nodeSetter](std::shared_ptr<Node> node, T value) {
      if (auto* typed = dynamic_cast<NodeT*>(node.get())) nodeSetter(typed, value);
    };
    return entry;
  }

  static const double MIN_ZOOM;
  static const double MAX_ZOOM;
  static const double NUDGE_METRIC;
  static const double NUDGE_PRECISE_METRIC;
  static double NUDGE_IMPERIAL;
  static double NUDGE_PRECISE_IMPERIAL;

  // Which views, adorners, entities and nodes belong together. Every object of the four
  // kinds has an id from the one process-wide counter, so one map answers for all kinds.
  class Registry {
   public:
    struct Entry {
      std::set<view::VenueView3D*> viewSet;
      std::set<EntityPtr> adornerSet;
      std::set<EntityPtr> entitySet;
      std::set<NodePtr> nodeSet;
    };

    void AssociateAdornerView(EntityPtr const& adorner, view::VenueView3D* view);
    void AssociateAdornerEntity(EntityPtr const& adorner, EntityPtr const& entity);
    void AssociateAdornerNode(EntityPtr const& adorner, NodePtr const& node);
    void AssociateViewEntity(view::VenueView3D* view, EntityPtr const& entity);
    void AssociateViewNode(view::VenueView3D* view, NodePtr const& node);
    void AssociateEntityNode(EntityPtr const& entity, NodePtr const& node);

    void EraseEntity(EntityPtr const& entity);
    void EraseNode(NodePtr const& node);
    void EraseAdorner(EntityPtr const& adorner);
    void Clear();

    std::set<EntityPtr> const& EntitiesForId(unsigned long long id) const;
    std::set<NodePtr> const& NodesForId(unsigned long long id) const;
    bool HasEntry(unsigned long long id) const { return byId.count(id) != 0; }

    std::map<unsigned long long, Entry> byId;
    std::set<view::VenueView3D*> allViews;
    std::set<EntityPtr> allAdorners;
    std::set<EntityPtr> allEntities;
    std::set<NodePtr> allNodes;

   private:
    enum class Kind { View, Adorner, Entity, Node };
    struct Object {
      Kind kind = Kind::View;
      unsigned long long id = 0;
      view::VenueView3D* view = nullptr;
      EntityPtr entity;
      NodePtr node;
      bool null() const { return kind == Kind::View ? view == nullptr : (kind == Kind::Node ? !node : !entity); }
    };
    static Object Of(Kind kind, EntityPtr const& entity);
    static Object Of(view::VenueView3D* view);
    static Object Of(NodePtr const& node);
    void Associate(Object const& a, Object const& b);
    void InsertOneWay(Object const& x, Object const& y);
    void InsertInto(unsigned long long entryId, Object const& object);
    // The entries holding the object of that id, forgotten as it is erased. Entries stay
    // until Clear, so an erase visits only these rather than every entry ever made.
    std::vector<Entry*> TakeHolders(unsigned long long id);

    std::map<unsigned long long, std::set<unsigned long long>> holders_;
  };

  ModelAdapter(EntitySelectionControl* entityList, QObject* parent);
  ~ModelAdapter() override;

  // --- views, theme, settings ---
  void AddPlanView(view::VenueView3D* view);
  void AddSideView(view::VenueView3D* view);
  void AddViewHelper(view::VenueView3D* view);
  view::VenueView3D* GetViewById(unsigned long long viewId) const;
  void SetLastUsedView(unsigned long long viewId);
  void UpdateViews();
  void SetViewColors(QColor gridLines, QColor gridLabelText, QColor gridLabelBackground, QColor background);
  void RegisterForSettings();
  static bool IsMetric();
  void updateBoundProperty(QString const& name, QVariant const& value);
  virtual void RefreshEntityTheme(EntityPtr entity);

  void setPropertyUpdater(IBindablePropertyUpdater* updater) { propertyUpdater_ = updater; }
  void setSplAdapter(SplAdapter* splAdapter) { splAdapter_ = splAdapter; }
  SplAdapter* splAdapter() const { return splAdapter_; }
  view::VenueView3D* planView() const { return planView_; }
  view::VenueView3D* sideView() const { return sideView_; }
  view::VenueView3D* currentView() const { return currentView_; }
  double planZoomLevel() const { return planZoomLevel_; }
  double sideZoomLevel() const { return sideZoomLevel_; }
  bool zoomPaired() const { return zoomPaired_; }
  bool dayTheme() const { return dayTheme_; }
  bool rubberBandActive() const { return rubberBandActive_; }
  SelectionManager const& selectionManager() const { return selectionManager_; }
  Registry const& registry() const { return registry_; }
  std::set<EntityPtr> const& EntitiesForId(unsigned long long id) const { return registry_.EntitiesForId(id); }
  std::set<NodePtr> const& NodesForId(unsigned long long id) const { return registry_.NodesForId(id); }
  int ItemCount(NodePtr const& node) const;
  std::list<EntityPtr> GetEntities(std::function<bool(EntityPtr)> predicate) const;

  // --- adding and removing nodes ---
  static GroupPos ReverseGroupPosition(GroupPos pos);
  void AddNode(NodePtr node, bool undoable, bool addToVenue, bool select, GroupPos pos);
  void RemoveNodeFromScene(NodePtr node, bool undoable, bool unlock, bool removeFromVenue, GroupPos pos);
  void AddDefaultEntity(bool undoable);
  void RemoveSelected(bool undoable);
  virtual void LoadVenue();
  void Clean(bool resetCamera);
  std::string GetUniqueName(NodePtr const& node);
  // The venue node named exactly name after passing over skip earlier matches, or null.
  static NodePtr FindName(std::string const& name, int skip);
  static EntityPtr CreateQuadEntityFromNode(NodePtr node);

  // --- values by field id ---
  virtual FuncEntry<int> const* IntegerUpdateFunctions() = 0;
  virtual FuncEntry<double> const* DoubleUpdateFunctions() = 0;
  virtual FuncEntry<bool> const* BoolUpdateFunctions() = 0;
  virtual FuncEntry<QColor> const* QColorUpdateFunctions() = 0;
  virtual FuncEntry<std::string> const* StringUpdateFunctions() = 0;
  void SetIntValue(NodePtr node, PropertyFieldId::FieldId id, int value, bool undoable);
  void SetValue(NodePtr node, PropertyFieldId::FieldId id, double value, bool undoable);
  void SetBool(NodePtr node, PropertyFieldId::FieldId id, bool value, bool undoable);
  void SetColor(NodePtr node, PropertyFieldId::FieldId id, QColor value, bool undoable);
  void SetString(NodePtr node, PropertyFieldId::FieldId id, std::string value, bool undoable);
  void ModifyVisibility(NodePtr node, PropertyFieldId::FieldId id, bool value, bool undoable);
  // The node's entity took another name: a rename, its undo and its redo all end here.
  // The entity list is shown the name by whoever set it; what else of the page shows the
  // name shows it again here.
  virtual void ShowRenamed(NodePtr const& node);
  template <typename T>
  void ProcessGenericValue(NodePtr node, PropertyFieldId::FieldId id, T value, bool undoable,
                           FuncEntry<T> const* table,
                           void (ModelAdapter::*entryPoint)(NodePtr, PropertyFieldId::FieldId, T, bool));
  // The row of a value table (ended by a row with an empty undo text) for a field of a node
  // that has an entity here; null, with the reason logged, when the table, the entity or
  // the field is missing.
  template <typename Row>
  Row const* FindValueRow(Row const* table, NodePtr const& node, PropertyFieldId::FieldId id, EntityPtr& entity) {
    if (!table) {
      LogValueError("Missing table in process generic value");
      return nullptr;
    }
    entity = ValueTarget(node);
    if (!entity) return nullptr;
    for (Row const* row = table; !row->undoText.isEmpty(); ++row) {
      if (row->fieldId == id) return row;
    }
    LogValueError("Unknown field id in process generic value");
    return nullptr;
  }
  static void LogValueError(const char* text);
  // The node's entity here; null, logged, when it has none.
  EntityPtr ValueTarget(NodePtr const& node) const;
  bool ExecuteValueCommand(NodePtr node, PropertyFieldId::FieldId id, bool undoable, QString const& text,
                           std::function<void()> doFunction, std::function<void()> undoFunction);
  // The do and undo of a value edit that sets value with set: the undo goes back to the
  // value read as the edit first runs, not when it was asked for. What the history records
  // on its way to the edit (a drag it ends, typing it commits, as steps of their own) is
  // then part of the state the undo returns to, and is never stepped over.
  template <typename T>
  static std::pair<std::function<void()>, std::function<void()>> ValueSteps(std::function<T()> read,
                                                                            std::function<void(T)> set, T value) {
    auto before = std::make_shared<std::optional<T>>();
    return {[before, read, set, value] {
              if (!*before) *before = read();
              set(value);
            },
            [before, set] {
              if (*before) set(**before);
            }};
  }
  // Records an edit of the node. Refused (nothing may be recorded in the middle of another
  // step), the edit never reached the project, so the page shows the node's values again and
  // typing left in the field is dropped: a value the project does not hold is never shown
  // as taken. False when refused.
  bool RecordValueCommand(NodePtr const& node, QString const& text, std::function<void()> doFunction,
                          std::function<void()> undoFunction);
  void SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, std::string const& value);
  void SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, QString const& value);
  void SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, double value);
  void SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, int value);
  void SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, bool value);
  void SetPanelValue(NodePtr node, PropertyFieldId::FieldId id, QColor value);

  // --- clipboard and nudging ---
  static std::string CreatePasteName(std::string const& name);
  void CopySelectedEntities(bool skipLocked, bool cut);
  void PasteEntities();
  static double GetNudgeDelta(bool precise);
  void NudgeSelectedEntities(int direction, bool precise);

  // --- selection, hit testing, mouse actions ---
  void ProcessMouseAction(view::MouseAction const& action);
  std::shared_ptr<view::HitPoint> HitTestMouseCoords(view::VenueView3D* view, int x, int y);
  std::vector<std::shared_ptr<view::HitPoint>> HitTest(view::VenueView3D* view, math::Ray const& ray);
  void ChangeEntitySelection(bool replace, std::vector<EntityPtr> const& entities, bool updateList, bool fromView);
  void onItemsSelected(std::list<unsigned long long> const& ids) override;
  void SelectAll();
  bool ToggleSelected(EntityPtr entity);
  std::uint32_t GetNumberSelected() const;
  virtual bool IsSelectionChangeAllowed(std::vector<unsigned long long> const& before,
                                        std::vector<unsigned long long> const& after, bool fromView);
  virtual void SelectionChanged(std::vector<unsigned long long> const& before,
                                std::vector<unsigned long long> const& after);
  virtual void SetAdorner(EntityPtr const& entity, bool selected, AdornerReason reason);
  void AddAdorner(view::VenueView3D* view, EntityPtr entity, AdornerReason reason);
  void RemoveAdorners(view::VenueView3D* view, EntityPtr entity, AdornerReason reason);
  void StartIncrementalEdit(std::string const& name, view::MouseAction const& action,
                            std::function<void(bool, view::MouseAction const&)> commit,
                            std::function<void(view::MouseAction const&)> modify);
  void StopIncrementalEdit(view::MouseAction const& action);
  void UpdateIncrementalEdit(view::MouseAction const& action);
  void ProcessDragStartMouseAction(view::MouseAction const& action);
  void ProcessPanDragMouseAction(view::MouseAction const& action);
  void ProcessSelectionStart(view::MouseAction const& action);
  virtual bool IsLocked(NodePtr node);
  virtual void SetLock(NodePtr node, bool locked);

  // --- view navigation ---
  void setViewZoomSlider(double zoomLevel, unsigned long long viewId);
  void ZoomInCurrentView();
  void ZoomOutCurrentView();
  void ZoomAtPoint(double zoomLevel, unsigned long long viewId, QPointF const& position);
  virtual void ZoomToFitContents();
  math::BBox GetEntitiesBoundingBox(bool zoomableOnly);
  math::Vec3 GetWorldFromWindowPos(view::VenueView3D* view, QPointF const& position);
  void AdjustPanForZoomAtPoint(view::VenueView3D* view, QPointF const& position, math::Vec3 const& worldBefore);
  virtual void PanToCenter(view::VenueView3D* view, math::Vec3 const& point);
  void PanToShow(view::VenueView3D* view, math::BBox const& box);
  static double GetPanDelta(double viewMin, double viewMax, double itemMin, double itemMax, double pixelsPerMeter);
  void StoreViewCameraSettings(unsigned long long viewId);
  void UpdateCamera(bool resetCamera, view::VenueView3D* view, math::Vec3 const& eyeDirection,
                    math::Vec3 const& target, math::Vec3 const& up, math::Vec3 const& storedPosition);
  void SetInitialCameraPos(view::VenueView3D* view);
  void ComputeGridLabels(view::VenueView3D* view);
  static bool BoundingBoxInRange(math::BBox const& box);
  static bool VectorInRange(math::Vec3 const& v);
  static void AdjustVectorToFitInRange(math::Vec3& v);
  static math::BBox const& WorldBox();

  // --- page hooks ---
  void onAppThemeChanged(UiTypes::UiTheme const& theme) override;
  void onBoundPropertyChanged(BoundPropertyEvent event, QString const& name, QVariant const& value) override;
  // One step back or forward through the undo history, as the tool bar and its keys ask.
  // Typing left in a panel field stays only when the step leaves its item selected and its
  // field in use with an unchanged value; it is never committed during the step.
  void StepThroughHistory(bool forward);
  virtual EntityPtr GetAdornerForEntity(view::Viewport& viewport, EntityPtr entity, double viewOffset, bool sideView,
                                        AdornerReason reason) = 0;
  virtual int GetAdornerPurpose(EntityPtr const& adorner) = 0;
  virtual void ProcessAdornerEditStart(view::MouseAction const& action) = 0;
  virtual std::shared_ptr<view::MouseHandler> CreateMouseHandler(view::VenueView3D* view) = 0;
  virtual void FillPanelFromEntity(EntityPtr entity) = 0;
  virtual bool IsSelectable(EntityPtr entity) = 0;
  virtual bool IsAddable(NodePtr node) = 0;
  virtual bool IsZoomable(EntityPtr entity) = 0;
  virtual bool IsHittable(EntityPtr entity) = 0;
  virtual bool IsEditable(NodePtr node, PropertyFieldId::FieldId field) = 0;
  virtual bool IsPasteable(NodePtr node) = 0;
  virtual bool IsHorizontallyMoveableInView(EntityPtr entity, unsigned long long viewId);
  virtual bool IsVerticallyMoveableInView(EntityPtr entity, unsigned long long viewId);
  virtual math::Vec3 EntityWorldPosition(EntityPtr entity) = 0;
  virtual void MoveEntity(EntityPtr entity, math::Vec3 const& delta, bool undoable, bool applyToNode,
                          GroupPos pos) = 0;
  virtual EntityPtr CreateEntityFromNode(NodePtr node) = 0;
  virtual void AddNodeToControl(NodePtr node) = 0;
  virtual NodePtr GetDefaultNode() = 0;
  virtual ProjectSettings::View PlanViewId() const = 0;
  virtual ProjectSettings::View SideViewId() const = 0;
  virtual ProjectSettings::Tab TabId() const = 0;
  virtual std::string BaseName(NodePtr const& node) const;

 signals:
  void entitiesChanged();
  // The number of selected entities after any change of the selection, for the page's
  // selection-bound controls. The entity list's own count is no guide: it reports a
  // selection of one for every row it adds.
  void selectionCountChanged(int count);

 public slots:
  void setPlanViewZoomLevel(double zoomLevel, bool storeCamera = true);
  void setSideViewZoomLevel(double zoomLevel, bool storeCamera = true);
  static void setViewZoomLevel(double zoomLevel, vornsys::view::VenueView3D* view);
  void onZoomPairedChanged(vornsys::ProjectSettings::Tab tab);

 protected:
  EntitySelectionControl* entityList() const;
  ItemPlacement* itemPlacement() const { return itemPlacement_.get(); }
  std::vector<view::VenueView3D*> const& views() const { return views_; }
  bool loadingVenue() const { return loadingVenue_; }
  // A page that rebuilds part of its scene sets the flag for the rebuild's time.
  bool& loadingVenueFlag() { return loadingVenue_; }
  // Rebuilds the other page's items this page shows: clean() takes the old ones away, then
  // every venue node ofKind accepts is added again, without undo entries and while the venue
  // counts as loading.
  void MirrorNodes(std::function<bool(NodePtr const&)> const& ofKind, std::function<void()> const& clean);
  Registry& registry() { return registry_; }
  SelectionManager& selectionManager() { return selectionManager_; }
  KeyboardShortcutHandler& shortcutHandler() { return shortcutHandler_; }
  // The venue root of the current project, or null.
  static NodePtr VenueRoot();
  // Undo texts show names as the user typed them (UTF-8).
  static QString NodeText(QString const& format, NodePtr const& node);
  // The node of an id, or null.
  NodePtr NodeOf(unsigned long long id) const;
  EntityPtr EntityOf(unsigned long long id) const;
  bool IsMovable(unsigned long long id) const;

  // An item of a group that changed the scene: entitiesChanged follows at the group's end.
  // Inside a ChangeGroup every item only notes the change and the group announces it once
  // when it closes, whichever of its items the page refused (a locked last item, a last
  // item the world box holds). Outside one, the item that ends its group (Last or Only)
  // announces; an undo or redo of a group whose end item was never recorded announces
  // once the undo stack has finished the step.
  void AnnounceEntitiesChanged(GroupPos pos);
  class ChangeGroup {
   public:
    explicit ChangeGroup(ModelAdapter* adapter);
    ~ChangeGroup();
    ChangeGroup(ChangeGroup const&) = delete;
    ChangeGroup& operator=(ChangeGroup const&) = delete;

   private:
    ModelAdapter* adapter_;
  };

  IBindablePropertyUpdater* propertyUpdater_ = nullptr;
  SplAdapter* splAdapter_ = nullptr;
  view::VenueView3D* currentView_ = nullptr;
  double planZoomLevel_ = 100.0;
  double sideZoomLevel_ = 100.0;
  bool zoomPaired_ = true;

 private:
  // One entity dragged with the selection: where it started, so the preview can be taken
  // back to exactly that place whatever the world box let each step do.
  struct DraggedEntity {
    unsigned long long id;
    math::Vec3 start;
  };
  void AddBindings();
  void FlushEntitiesChanged();
  // True while a text field has the keyboard focus: arrow keys belong to it then.
  static bool TextFieldHasFocus();
  void ApplyZoomLevel(double zoomLevel, bool storeCamera, bool plan);
  void ZoomAtPointIn(view::VenueView3D* zoomed, view::VenueView3D* other, double zoomLevel, bool plan,
                     QPointF const& position);
  void CommitSelectionDrag(bool modified, view::MouseAction const& action, view::VenueView3D* view,
                           EntityPtr const& anchor, std::vector<DraggedEntity> const& dragged);
  void ModifySelectionDrag(view::MouseAction const& action, view::VenueView3D* view, EntityPtr const& anchor,
                           std::vector<unsigned long long> const& ids);
  void ModifyRubberBand(view::MouseAction const& action, view::VenueView3D* view);
  void CommitRubberBand(view::VenueView3D* view);
  void HitTestOne(EntityPtr const& candidate, math::Ray const& ray, double ppm,
                  std::vector<std::shared_ptr<view::HitPoint>>& hits);

  SelectionManager selectionManager_;
  bool loadingVenue_ = false;
  QColor gridLineColor_;
  QColor gridLabelTextColor_;
  QColor gridLabelBackgroundColor_;
  QColor backgroundColor_;
  bool dayTheme_ = true;
  bool registeredForSettings_ = false;
  std::vector<view::VenueView3D*> views_;
  view::VenueView3D* planView_ = nullptr;
  view::VenueView3D* sideView_ = nullptr;
  // Held only while a drag is in progress: let go when it ends.
  std::unique_ptr<IterativeUndoOperation> incrementalEdit_;
  int changeGroupDepth_ = 0;
  bool entitiesChangePending_ = false;
  std::vector<std::shared_ptr<view::MouseHandler>> mouseHandlers_;
  // Guarded: the page may tear down its list before or after its adapter.
  QPointer<EntitySelectionControl> entityList_;
  Registry registry_;
  std::unique_ptr<ItemPlacement> itemPlacement_;
  AnimationQueue animationQueue_;
  bool rubberBandActive_ = false;
  // Entities whose pick threw once (a damaged surface): logged once, then skipped quietly.
  std::set<unsigned long long> unpickable_;
  KeyboardShortcutHandler shortcutHandler_;
};

}  // namespace vornsys

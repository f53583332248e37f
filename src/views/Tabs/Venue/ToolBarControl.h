#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "src/data/Settings/UiTypes.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"
#include "src/views/GridControl/IToolbarPositionListener.h"
#include "src/views/GridControl/PropertyFieldId.h"
#include "src/views/Tabs/BaseComponents/TabUtil.h"

class QFrame;
class QObject;

namespace vornsys {
namespace view {
class VenueView3D;
}
class IBindablePropertyEventListener;

// The small tool bar of one view of an editing page: add, undo, redo and delete, the
// view's zoom slider, link views, zoom to fit and, over the loudspeaker plan view, the
// throw-lines switch. It only shows its controls and reports their events to its page;
// which controls are visible follows the tool-bar position and the link-views state.
class ToolBarControl : public BoundPropertiesGrid, public IToolbarPositionListener {
 public:
  enum Location : int { PlanView = 0, SideView = 1, Right = 2 };

  ToolBarControl(TabUtil::TabId tabId, ToolBarControl::Location const& location);
  ~ToolBarControl() override;

  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;
  void updateBoundPropertyValue(const QString& name, const QVariant& value) override;
  void bindProperties() override;
  void setupUi() override;
  void onToolbarPositionChanged(const UiTypes::ToolbarPosition& position) override;

  TabUtil::TabId tabId() const { return tabId_; }
  Location location() const { return location_; }

  using FramedBars = std::vector<std::pair<QFrame*, ToolBarControl*>>;

  // Places each tool bar in its page frame, indented by the plan view's grid margins so the
  // bars line up with the plot, and makes the page the listener of every bar.
  static void PlaceInFrames(view::VenueView3D const* planView, FramedBars const& bars,
                            IBindablePropertyEventListener* page);
  // The same, once the page is laid out (the grid's margins are known only then); a
  // failure is logged. Nothing happens if the page went meanwhile.
  static void PlaceInFramesLater(QObject* pageObject, view::VenueView3D const* planView, FramedBars bars,
                                 IBindablePropertyEventListener* page);
  // Enables or disables the delete button of each bar that has one.
  static void SetDeleteEnabled(std::vector<ToolBarControl*> const& bars, bool enabled);
  // The style sheet of the frames that hold an editing page's tool bars.
  static QString FrameStyle(bool day);

 private:
  // The widget of a bound control; throws when the bar does not hold it.
  QWidget* widgetOf(PropertyFieldId::FieldId id);
  void setupPlanView();
  void setupSideView();
  void setupRight();
  void applyLinkViews(bool linked);
  void showToolBar(bool visible);

  TabUtil::TabId tabId_;
  Location location_;
};

}  // namespace vornsys

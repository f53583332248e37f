#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>

#include "src/views/GridControl/IAppThemeListener.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"
#include "src/views/GridControl/IBindablePropertyUpdater.h"
#include "src/views/GridControl/IToolbarPositionListener.h"

class QFrame;
class QGraphicsOpacityEffect;

namespace vornsys {

class EntitySelectionControl;
class SurfacePropertiesControl;
class ToolBarControl;
class VenueTabAdapter;
struct Ui_VenueTab;

// The VENUE page: the surface list over the surface panel, the plan view over the side
// view with a tool bar above each, and a tool bar right of the views. The page builds and
// wires these; the editing itself is the adapter's. User-interface thread only.
class VenueTab : public QWidget,
                 public IAppThemeListener,
                 public IToolbarPositionListener,
                 public IBindablePropertyUpdater,
                 public IBindablePropertyEventListener {
  Q_OBJECT

 public:
  explicit VenueTab(QWidget* parent);
  ~VenueTab() override;

  // Resets the page for a new or freshly loaded project.
  void clear();
  // Gives the keyboard focus to the plan view, so the page's keys (Delete, undo, the
  // arrow-key nudges) act at once when the page takes over from the start page.
  void focusView();
  void setOpacity(bool opaque);
  void setUpGeometry();

  void onAppThemeChanged(UiTypes::UiTheme const& theme) override;
  void onToolbarPositionChanged(UiTypes::ToolbarPosition const& position) override;
  void updateBoundPropertyValue(QString const& name, QVariant const& value) override;
  void onBoundPropertyChanged(BoundPropertyEvent event, QString const& name, QVariant const& value) override;

  // The page's surface-editing adapter (a child of the page), read by the main window.
  VenueTabAdapter* adapter = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildToolbars();
  void buildSurfaceProperties();
  void flattenBorders();
  void setupAdapter();
  void handleEntitiesSelected(int numSelected);
  void applyOpacity(double opacity);
  // Detaches the list from the adapter and panel and deletes the adapter; the list and
  // panel must not call into a destroyed adapter, nor the adapter into a destroyed list.
  void releaseAdapter();

  std::unique_ptr<Ui_VenueTab> ui_;
  std::unique_ptr<EntitySelectionControl> entityList_;
  std::unique_ptr<ToolBarControl> planToolbar_;
  std::unique_ptr<ToolBarControl> sideToolbar_;
  std::unique_ptr<ToolBarControl> rightToolbar_;
  std::unique_ptr<SurfacePropertiesControl> surfaceProperties_;
  QGraphicsOpacityEffect* opacityEffect_ = nullptr;  // owned by "quadDefinitionWidget"
  bool panesSized_ = false;
};

}  // namespace vornsys

#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

#include "src/views/GridControl/IAppThemeListener.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"
#include "src/views/GridControl/IBindablePropertyUpdater.h"
#include "src/views/GridControl/IToolbarPositionListener.h"

class QFrame;
class QGraphicsOpacityEffect;

namespace vornsys {

class BeamSpeakerPropertiesControl;
class EntitySelectionControl;
class SPLVerticalRangeSliderWidget;
class SpeakerTabAdapter;
class SplLiveMapControls;
class SplPropertiesControl;
class ToolBarControl;
struct Ui_SpeakerAnalysisTab;

// The SPEAKERS / ANALYSIS page: the array list over the array panel, the plan view over
// the side view with a tool bar above each, a tool bar right of the views, the live-map
// controls under the views and the SPL colour bar with the SPL panel at the far right.
// The page builds and wires these; the editing is the adapter's. User-interface thread only.
class SpeakerAnalysisTab : public QWidget,
                           public IAppThemeListener,
                           public IToolbarPositionListener,
                           public IBindablePropertyUpdater,
                           public IBindablePropertyEventListener {
  Q_OBJECT

 public:
  explicit SpeakerAnalysisTab(QWidget* parent);
  ~SpeakerAnalysisTab() override;

  // Resets the page for a new or freshly loaded project.
  void clear();
  // Gives the keyboard focus to the plan view, so the page's keys (Delete, undo, the
  // arrow-key nudges) act at once when the page takes over from the start page.
  void focusView();
  void expandSplPanel();
  void collapseSplPanel();
  void setOpacity(bool opaque);
  bool isRightToolbarVisible() const;
  // What the live-map row asks whether a calculation asked for is still held.
  void setCalculationAsked(std::function<bool()> asked);
  bool isSplMapControlsVisible() const;

  void onAppThemeChanged(UiTypes::UiTheme const& theme) override;
  void onToolbarPositionChanged(UiTypes::ToolbarPosition const& position) override;
  void updateBoundPropertyValue(QString const& name, QVariant const& value) override;
  void onBoundPropertyChanged(BoundPropertyEvent event, QString const& name, QVariant const& value) override;

  // The page's loudspeaker editing adapter (a child of the page), read by the main window.
  SpeakerTabAdapter* adapter = nullptr;
  // The SPL mode and range panel, owned by the page; the main window builds the SPL
  // adapter on it.
  SplPropertiesControl* splPropertiesControl = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setupSplColorMap();
  void setupContentArea();
  void connectContentArea();
  void buildToolbar();
  void buildSpeakerSelection();
  void buildBeamSpeakerProperties();
  void setupSplProperties();
  void setUpGeometry();
  void flattenBorders();
  void focusAddButton();

  void handleEntitiesSelected(int numSelected);
  void handleTransferCompleted(bool wasSuccessful, QString const& errorMessage);
  void handleHideSplClicked();
  void applyOpacity(double opacity);
  // The SPL column shows while the maps are on: it follows the show-map switch.
  void showSplColumn(bool visible);
  void releaseAdapter();
  std::uint32_t selectedCount() const;

  std::unique_ptr<Ui_SpeakerAnalysisTab> ui_;
  std::unique_ptr<EntitySelectionControl> entityList_;
  std::unique_ptr<BeamSpeakerPropertiesControl> beamSpeakerProperties_;
  std::unique_ptr<ToolBarControl> planToolbar_;
  std::unique_ptr<ToolBarControl> sideToolbar_;
  std::unique_ptr<ToolBarControl> rightToolbar_;
  std::unique_ptr<SplPropertiesControl> splPanel_;
  std::unique_ptr<SplLiveMapControls> liveMapControls_;
  QGraphicsOpacityEffect* opacityEffect_ = nullptr;   // owned by the stacked widget's page
  SPLVerticalRangeSliderWidget* colorBar_ = nullptr;  // owned by "splColorFrame"
  bool panesSized_ = false;
};

}  // namespace vornsys

#pragma once

#include <QString>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>

#include "src/views/GridControl/BoundPropertiesGrid.h"

class QLabel;

namespace vornsys {

class EngineHost;
class MyPropertyButton;

// The one-row panel that shows or hides the SPL maps, switches automatic recalculation
// and asks for a recalculation. It polls the engine once a second and animates a status
// text while the engine calculates, so a long calculation is seen to be alive.
class SplLiveMapControls : public BoundPropertiesGrid {
 public:
  SplLiveMapControls();
  ~SplLiveMapControls() override;

  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;
  void updateBoundPropertyValue(const QString& name, const QVariant& value) override;
  void bindProperties() override;
  void setupUi() override;

  // The host whose engine the status follows; the page that owns the panel hands over
  // the application's host. Without one the panel shows no calculation.
  void setEngineHost(std::weak_ptr<const EngineHost> host) { engineHost_ = std::move(host); }
  // Whether a calculation asked for is held though no engine job runs at the moment (its
  // request still on the way, or between a cancelled run and the one started again): the
  // status shows until it has ended.
  void setCalculationAsked(std::function<bool()> asked) { calculationAsked_ = std::move(asked); }
  void pollCalcEngineStatus();
  void updateCalcEngineStatus(bool calculating);
  bool isSplCalculating() const;
  bool isRecalculateVisible() const;

 private:
  QLabel* fixedGap(int pixels);
  void holdPlaces();
  void applyVisibility(const QString& name, const QVariant& value);
  bool autoCalculateOn() const;

  MyPropertyButton* recalculateButton_ = nullptr;
  QLabel* autoCalculateLabel_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  int statusStep_ = 0;
  QTimer pollTimer_;
  std::weak_ptr<const EngineHost> engineHost_;
  std::function<bool()> calculationAsked_;
};

}  // namespace vornsys

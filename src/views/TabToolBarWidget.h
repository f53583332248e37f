#pragma once

#include <QVariant>
#include <vector>

#include "src/views/GridControl/BoundPropertiesGrid.h"

class QWidget;

namespace vornsys {

// The page bar across the top of the main window: the main-menu button and the VENUE,
// SPEAKERS / ANALYSIS and REPORT page buttons, exactly one of which looks selected. A
// click selects a page button and tells the bar's listener (the main window); the main
// window selects one silently after a load or a new project.
class TabToolBarWidget : public BoundPropertiesGrid {
 public:
  explicit TabToolBarWidget(QWidget* parent);
  ~TabToolBarWidget() override;

  void onBoundPropertyChanged(BoundPropertyEvent event, const QString& name, const QVariant& value) override;
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;
  void updateBoundPropertyValue(const QString& name, const QVariant& value) override;
  void bindProperties() override;
  void setupUi() override;

  // One vertical separator, remembered so the theme can restyle it.
  QWidget* buildVLine();

 private:
  // Selects the named page button and unselects the others, raising no event.
  void selectTab(const QString& name);
  void setSelected(const char* name, bool selected);

  std::vector<QWidget*> vLines_;
};

}  // namespace vornsys

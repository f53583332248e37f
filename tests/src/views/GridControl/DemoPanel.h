/*
 * Builds a BoundPropertiesGrid panel that holds one bound property of each kind the grid offers.
 * The constructor calls bindProperties before setupUi, and that order matters: setupUi looks every
 * property up with findProperty and uses the result at once. setupUi gives each property one row,
 * with its label in column 0 and its widget in column 1. It then adds a separator line, a break
 * and an expanding spacer. Last, it gives the combo box its options and every property its first
 * value, once all the widgets have their place in the grid.
 */
#pragma once

#include <QLabel>
#include <QSpacerItem>

#include "src/views/GridControl/BindableProperty.h"
#include "src/views/GridControl/BoundPropertiesGrid.h"
#include "src/views/GridControl/IconRenderer.h"

namespace vornsys::testing {

// A panel with one property of every kind, built the way the application's panels are:
// properties bound first, then labels and widgets placed, then initial values set.
class DemoPanel : public BoundPropertiesGrid {
 public:
  DemoPanel() : BoundPropertiesGrid("DemoPanel") {
    bindProperties();
    setupUi();
  }

  void bindProperties() override {
    bindProperty(BindableProperty::createLineEdit("Quad_P0X", LineEditLength, 50, -100, 100, 2));
    bindProperty(BindableProperty::createLineEdit("Entity_Name", LineEditText, 50, -1, 1, 0));
    bindProperty(BindableProperty::createComboBox("Spl_Freq"));
    bindProperty(BindableProperty::createMultiLineEdit("Beam_Comments", 50));
    bindProperty(BindableProperty::createToggleSwitch("AirAbsorb", "OFF", "ON"));
    bindProperty(BindableProperty::createToggleSwitch("ColorTheme", "Dark", "Light"));
    bindProperty(BindableProperty::createSlider("Toolbar_SliderPlan", 1, 100));
    bindProperty(BindableProperty::createColorPickerButton("Entity_Color"));
    // The same Icons helper below supplies the pictures, covering both themes so that the renderer
    // has definitions.
    bindProperty(BindableProperty::createIconButton("Entity_Visibility", Icons(IconRenderer::VisibleEntity), true,
                                                    QKeySequence()));
    // An empty IconRenderer gives a text tab. The tab tests show that a tab given pictures acts
    // instead as a one-shot icon button.
    bindProperty(BindableProperty::createTabButton("TabVenue", "VENUE", IconRenderer(), QKeySequence()));
  }

  void setupUi() override {
    // Rows are counted here rather than fixed, so adding a name to the list below shifts the
    // separator and the spacer down with it.
    int row = 0;
    for (const char* name : {"Quad_P0X", "Entity_Name", "Spl_Freq", "Beam_Comments", "AirAbsorb", "ColorTheme",
                             "Toolbar_SliderPlan", "Entity_Color", "Entity_Visibility", "TabVenue"}) {
      addWidget(createLabel(name, 140), row, 0, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
      // The labelled switch takes the cell's width, as in the settings panels.
      const bool wide = QString(name) == "ColorTheme";
      // An empty alignment lets the widget fill the whole cell. Qt::AlignLeft keeps the widget at
      // its size hint against the left edge instead.
      addWidget(findProperty(name)->getWidget(), row, 1, 1, 1, wide ? Qt::Alignment() : Qt::Alignment(Qt::AlignLeft));
      ++row;
    }
    findProperty("Beam_Comments")->getWidget()->setFixedHeight(60);
    addWidget(createLine(QFrame::HLine), row, 0, 1, 2, Qt::Alignment());
    // The row is passed by address so that addBreak can move it on. The spacer then goes one row
    // below wherever the break leaves it.
    addBreak(getWidget(), &row, 0);
    // The vertical Expanding policy takes up the spare height, so the rows stay packed at the top
    // of the panel.
    addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding), row + 1, 0);

    // The options must come before the value. The combo tests show that a value matching no option
    // is refused, so "1 kHz" set first would not take.
    BindableProperty::setComboBoxOptions(findProperty("Spl_Freq"), {"125 Hz", "1 kHz", "4 kHz"});
    findProperty("Quad_P0X")->setBoundValue(12.5, false);
    findProperty("Entity_Name")->setBoundValue(QString("Balcony"), false);
    findProperty("Spl_Freq")->setBoundValue(QString("1 kHz"), false);
    findProperty("Beam_Comments")->setBoundValue(QString("Left hang, two modules"), false);
    findProperty("AirAbsorb")->setBoundValue(true, false);
    findProperty("Toolbar_SliderPlan")->setBoundValue(30, false);
    findProperty("Entity_Color")->setBoundValue(QColor("#3c8dde"), false);
    findProperty("Entity_Visibility")->setBoundValue(true, false);
    findProperty("TabVenue")->setBoundValue(true, false);
  }

  // Adds the Off and On pictures for the Normal, Disabled and Active modes in both themes. Unlike
  // the icon tests' Family, it never adds Selected. addFile throws std::logic_error for a missing
  // resource, so a type without all twelve pictures fails at construction.
  static IconRenderer Icons(IconRenderer::IconType type) {
    IconRenderer icons;
    for (const UiTypes::UiTheme theme : {UiTypes::Day, UiTypes::Night}) {
      for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
        icons.addFile(type, theme, mode, QIcon::Off);
        icons.addFile(type, theme, mode, QIcon::On);
      }
    }
    return icons;
  }
};

}  // namespace vornsys::testing

#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "src/views/GridControl/BindablePropertyType.h"
#include "src/views/GridControl/IAppThemeListener.h"
#include "src/views/GridControl/IBindablePropertyEventListener.h"
#include "src/views/GridControl/LineEditUnitType.h"

class QWidget;

namespace vornsys {

class IBindablePropertyImpl;
class IconRenderer;
class MyPropertyButton;

// One named, typed value shown and edited in one widget. Panels, tool bars and the
// entity list hold these; the property owns its widget and forwards value, focus,
// enabled state and theme to it. Created only through the factories.
class BindableProperty : public IAppThemeListener {
 public:
  // Builds the widget for the type; 7 and any value not listed give a toggle switch.
  BindableProperty(const BindablePropertyType& type, const QString& name);
  ~BindableProperty() override;

  BindableProperty(const BindableProperty&) = delete;
  BindableProperty& operator=(const BindableProperty&) = delete;

  QString boundName() const;
  BindablePropertyType boundType() const;
  QVariant boundValue() const;
  QWidget* getWidget() const;
  void setBoundValue(const QVariant& value, bool fireEvent);
  void setBoundPropertyFocus(bool focus);
  bool boundPropertyFocus() const;
  void setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled);
  void setPropertyEventListener(IBindablePropertyEventListener* listener);
  void onAppThemeChanged(const UiTypes::UiTheme& theme) override;

  static BindableProperty* createColorPickerButton(const QString& name);
  static BindableProperty* createIconButton(const QString& name, const IconRenderer& icons, bool checkable,
                                            const QKeySequence& shortcut);
  static BindableProperty* createTabButton(const QString& name, const QString& text, const IconRenderer& icons,
                                           const QKeySequence& shortcut);
  static BindableProperty* createComboBox(const QString& name);
  static BindableProperty* createLineEdit(const QString& name, LineEditUnitType unit, int maxLength, double min,
                                          double max, int precision);
  static BindableProperty* createMultiLineEdit(const QString& name, int maxLength);
  static BindableProperty* createSlider(const QString& name, int min, int max);
  static BindableProperty* createToggleSwitch(const QString& name, const QString& offText, const QString& onText);
  // A plain panel button (not a bound property) such as "Recalculate" or "Reset".
  static MyPropertyButton* createButton(const QString& name, const QString& text, bool checkable);

  static void setComboBoxOptions(BindableProperty* property, const QStringList& options);
  // Marks an icon or tab button, or a colour picker, as selected.
  static void setSelected(BindableProperty* property, bool selected);

 private:
  std::unique_ptr<IBindablePropertyImpl> impl_;
};

}  // namespace vornsys

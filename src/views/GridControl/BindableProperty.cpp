/*
 * Builds bindable properties by pairing the wrapper with one widget implementation chosen by type,
 * then configures that implementation through a type-checked downcast. Every factory runs inside
 * Build, which logs any std::exception under the factory's name and rethrows a plain one. The new
 * property is held in a unique_ptr until configuration ends, so a throw deletes it. Once a
 * property is built, its methods forward straight to the implementation. The two static helpers
 * reach kind-specific operations and, for a wrong or null property, log an invariant failure
 * instead of throwing.
 */
#include "src/views/GridControl/BindableProperty.h"

#include <exception>
#include <functional>
#include <stdexcept>

#include "src/Utility/ApiChecker.h"
#include "src/Utility/DuskwrenLogger.h"
#include "src/views/GridControl/ColorPickerPropertyImpl.h"
#include "src/views/GridControl/ComboBoxPropertyImpl.h"
#include "src/views/GridControl/IconPropertyImpl.h"
#include "src/views/GridControl/InvariantLog.h"
#include "src/views/GridControl/LineEditPropertyImpl.h"
#include "src/views/GridControl/MultiLineEditPropertyImpl.h"
#include "src/views/GridControl/SliderPropertyImpl.h"
#include "src/views/GridControl/TabPropertyImpl.h"
#include "src/views/GridControl/ToggleSwitchPropertyImpl.h"

namespace vornsys {
namespace {

// ToggleSwitchProperty, 7 and any other unlisted value all fall through to a toggle switch, so
// every path returns an implementation.
std::unique_ptr<IBindablePropertyImpl> MakeImpl(BindablePropertyType type, const QString& name) {
  switch (type) {
    case ColorPickerProperty:
      return std::make_unique<ColorPickerPropertyImpl>(name);
    case IconProperty:
      return std::make_unique<IconPropertyImpl>(name);
    case TabProperty:
      return std::make_unique<TabPropertyImpl>(name);
    case ComboBoxProperty:
      return std::make_unique<ComboBoxPropertyImpl>(name);
    case LineEditProperty:
      return std::make_unique<LineEditPropertyImpl>(name);
    case MultiLineEditProperty:
      return std::make_unique<MultiLineEditPropertyImpl>(name);
    case SliderProperty:
      return std::make_unique<SliderPropertyImpl>(name);
    case ToggleSwitchProperty:
    default:
      return std::make_unique<ToggleSwitchPropertyImpl>(name);
  }
}

// Creation failures reach the caller only as a plain std::exception; the log keeps the
// reason. A property that failed half way is deleted, never returned.
template <typename Result>
Result* Build(const char* operation, const std::function<Result*()>& build) {
  // The operation name tags the log entry so failures of different factories can be told apart.
  // The original exception's type and message do not leave this function.
  try {
    return build();
  } catch (const std::exception& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, operation, __LINE__);
    throw std::exception();
  }
}

// The widget implementation of the expected kind, or the allocation check fails.
template <typename Impl>
Impl* ImplAs(IBindablePropertyImpl* base) {
  // In each factory the type given to the constructor matches Impl under MakeImpl's cases, so the
  // cast finds the implementation just made.
  auto* impl = dynamic_cast<Impl*>(base);
  CheckAlloc(impl);
  return impl;
}

}  // namespace

BindableProperty::BindableProperty(const BindablePropertyType& type, const QString& name) {
  try {
    impl_ = MakeImpl(type, name);
    // Failures are logged here under the constructor's name. When a factory called the
    // constructor, the plain exception thrown next is caught by Build and logged again under the
    // factory's name.
    CheckAlloc(impl_);
  } catch (const std::exception& error) {
    DuskwrenLogger::instance()->logStdEx(error, __FILE__, "BindableProperty", __LINE__);
    throw std::exception();
  }
}

BindableProperty::~BindableProperty() = default;

// The accessors and setters below forward without checks; impl_ is non-null for every constructed
// property, because the constructor throws otherwise.
QString BindableProperty::boundName() const { return impl_->boundName(); }

BindablePropertyType BindableProperty::boundType() const { return impl_->boundType(); }

QVariant BindableProperty::boundValue() const { return impl_->boundValue(); }

QWidget* BindableProperty::getWidget() const { return impl_->getWidget(); }

// fireEvent is passed through as given; the grid passes false when it writes a model value back.
void BindableProperty::setBoundValue(const QVariant& value, bool fireEvent) {
  impl_->setBoundValue(value, fireEvent);
}

void BindableProperty::setBoundPropertyFocus(bool focus) { impl_->setBoundPropertyFocus(focus); }

bool BindableProperty::boundPropertyFocus() const { return impl_->boundPropertyFocus(); }

void BindableProperty::setBoundPropertyEnabled(bool enabled, bool clearWhenDisabled) {
  impl_->setBoundPropertyEnabled(enabled, clearWhenDisabled);
}

void BindableProperty::setPropertyEventListener(IBindablePropertyEventListener* listener) {
  impl_->setPropertyEventListener(listener);
}

void BindableProperty::onAppThemeChanged(const UiTypes::UiTheme& theme) { impl_->onAppThemeChanged(theme); }

BindableProperty* BindableProperty::createColorPickerButton(const QString& name) {
  return Build<BindableProperty>("createColorPickerButton",
                                 [&] { return new BindableProperty(ColorPickerProperty, name); });
}

BindableProperty* BindableProperty::createIconButton(const QString& name, const IconRenderer& icons, bool checkable,
                                                     const QKeySequence& shortcut) {
  return Build<BindableProperty>("createIconButton", [&] {
    // The unique_ptr owns the property until release, so if configure or setShortcut throws, the
    // property is deleted as Build unwinds.
    auto property = std::make_unique<BindableProperty>(IconProperty, name);
    IconPropertyImpl* button = ImplAs<IconPropertyImpl>(property->impl_.get());
    button->configure(icons, checkable);
    // An empty key sequence means no shortcut, and setShortcut is never called.
    if (!shortcut.isEmpty()) {
      button->setShortcut(shortcut);
    }
    return property.release();
  });
}

BindableProperty* BindableProperty::createTabButton(const QString& name, const QString& text,
                                                    const IconRenderer& icons, const QKeySequence& shortcut) {
  return Build<BindableProperty>("createTabButton", [&] {
    auto property = std::make_unique<BindableProperty>(TabProperty, name);
    TabPropertyImpl* tab = ImplAs<TabPropertyImpl>(property->impl_.get());
    tab->configure(text, icons);
    if (!shortcut.isEmpty()) {
      tab->setShortcut(shortcut);
    }
    return property.release();
  });
}

BindableProperty* BindableProperty::createComboBox(const QString& name) {
  return Build<BindableProperty>("createComboBox", [&] { return new BindableProperty(ComboBoxProperty, name); });
}

BindableProperty* BindableProperty::createLineEdit(const QString& name, LineEditUnitType unit, int maxLength,
                                                   double min, double max, int precision) {
  return Build<BindableProperty>("createLineEdit", [&] {
    auto property = std::make_unique<BindableProperty>(LineEditProperty, name);
    LineEditPropertyImpl* edit = ImplAs<LineEditPropertyImpl>(property->impl_.get());
    // The unit is set before the length check, but a bad length still discards the whole property.
    edit->setUnitType(unit);
    if (maxLength <= 0) {
      // For example, a maxLength of 0 throws here; Build logs it under createLineEdit, the
      // property is deleted, and the caller gets a plain std::exception.
      throw std::logic_error("Max length must be greater than 0");
    }
    edit->setMaxLength(maxLength);
    edit->setMin(min);
    edit->setMax(max);
    edit->setDisplayPrecision(precision);
    return property.release();
  });
}

BindableProperty* BindableProperty::createMultiLineEdit(const QString& name, int maxLength) {
  return Build<BindableProperty>("createMultiLineEdit", [&] {
    auto property = std::make_unique<BindableProperty>(MultiLineEditProperty, name);
    // No length check is made here, unlike in createLineEdit.
    ImplAs<MultiLineEditPropertyImpl>(property->impl_.get())->setMaxLength(maxLength);
    return property.release();
  });
}

BindableProperty* BindableProperty::createSlider(const QString& name, int min, int max) {
  return Build<BindableProperty>("createSlider", [&] {
    auto property = std::make_unique<BindableProperty>(SliderProperty, name);
    ImplAs<SliderPropertyImpl>(property->impl_.get())->configure(min, max);
    return property.release();
  });
}

BindableProperty* BindableProperty::createToggleSwitch(const QString& name, const QString& offText,
                                                       const QString& onText) {
  return Build<BindableProperty>("createToggleSwitch", [&] {
    auto property = std::make_unique<BindableProperty>(ToggleSwitchProperty, name);
    ImplAs<ToggleSwitchPropertyImpl>(property->impl_.get())->configureToggleSwitch(offText, onText);
    return property.release();
  });
}

MyPropertyButton* BindableProperty::createButton(const QString& name, const QString& text, bool checkable) {
  return Build<MyPropertyButton>("createButton", [&] {
    // Both texts are checked before the button exists, so an empty name or caption throws with
    // nothing allocated. The button that is returned is not a bindable property, and nothing here
    // keeps a pointer to it.
    CheckTextEmpty(name);
    CheckTextEmpty(text);
    auto* button = new MyPropertyButton();
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(checkable);
    return button;
  });
}

void BindableProperty::setComboBoxOptions(BindableProperty* property, const QStringList& options) {
  // A null property and a property of another kind both log an invariant failure and change
  // nothing, rather than throwing.
  auto* combo = property ? dynamic_cast<ComboBoxPropertyImpl*>(property->impl_.get()) : nullptr;
  if (combo == nullptr) {
    LogInvariantFailure("Non-combo box bindable property specified", __FILE__, "setComboBoxOptions", __LINE__);
    return;
  }
  combo->setSelectableOptions(options);
}

void BindableProperty::setSelected(BindableProperty* property, bool selected) {
  IBindablePropertyImpl* impl = property ? property->impl_.get() : nullptr;
  // Icon buttons are tried first, then colour pickers; any other kind, or null, is only logged.
  if (auto* button = dynamic_cast<IconPropertyImpl*>(impl)) {
    button->setSelected(selected);
  } else if (auto* picker = dynamic_cast<ColorPickerPropertyImpl*>(impl)) {
    picker->setSelected(selected);
  } else {
    LogInvariantFailure("Non-selectable bindable property specified", __FILE__, "setSelected", __LINE__);
  }
}

}  // namespace vornsys

#pragma once

#include <QVariant>

namespace vornsys {

// What the outside GUI test tool uses to read and drive a property widget. Every property
// widget exposes these through the Qt properties squish_display_value,
// squish_bound_value and squish_has_focus.
class ISquishInterface {
 public:
  virtual ~ISquishInterface() = default;
  // Drives the widget as a user would.
  virtual void squish_set_display_value(const QVariant& value) = 0;
  // What the widget shows.
  virtual QVariant squish_display_value() const = 0;
  // Sets the value with an event.
  virtual void squish_set_bound_value(const QVariant& value) = 0;
  virtual QVariant squish_bound_value() const = 0;
  virtual void squish_set_has_focus(bool focus) = 0;
  virtual bool squish_has_focus() const = 0;
};

}  // namespace vornsys

#pragma once

#include <QString>
#include <map>

namespace vornsys {

// Writes one style-sheet rule from a selector and a property map. The map's key order
// fixes the order of the declarations, so the same map always gives the same text.
class AppStyleFormatter {
 public:
  // "selector { key: value; key: value; }"; with an empty selector only the declarations
  // ("key: value; key: value;"), the form a single widget's setStyleSheet takes.
  static QString create(const QString& selector, const std::map<QString, QString>& properties);
};

}  // namespace vornsys

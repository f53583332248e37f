#include "src/views/GridControl/AppStyleFormatter.h"

namespace vornsys {

QString AppStyleFormatter::create(const QString& selector, const std::map<QString, QString>& properties) {
  QString rule;
  if (!selector.isEmpty()) rule = selector + QStringLiteral(" { ");
  for (const auto& property : properties) {
    rule += property.first + QStringLiteral(": ") + property.second + QStringLiteral("; ");
  }
  rule.chop(1);  // the blank after the last declaration, or after "{" when there is none
  if (!selector.isEmpty()) rule += QStringLiteral(" }");
  return rule;
}

}  // namespace vornsys

#pragma once

#include <QObject>

namespace vornsys {

// Common QObject base of the adapters that tie the model, the settings and the widgets
// together.
class AdapterBase : public QObject {
  Q_OBJECT

 public:
  explicit AdapterBase(QObject* parent = nullptr);
  ~AdapterBase() override;
};

}  // namespace vornsys

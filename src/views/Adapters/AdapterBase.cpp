/*
 * Defines the empty constructor and destructor of the adapters' shared base.
 */
#include "src/views/Adapters/AdapterBase.h"

namespace vornsys {

AdapterBase::AdapterBase(QObject* parent) : QObject(parent) {}

AdapterBase::~AdapterBase() = default;

}  // namespace vornsys

#include "Resources/InitResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function in the global namespace, so it is called from here.
static void initKestovaResources() { Q_INIT_RESOURCE(kestova); }

namespace vornsys {

void InitResources() { initKestovaResources(); }

}  // namespace vornsys

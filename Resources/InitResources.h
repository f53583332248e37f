#pragma once

namespace vornsys {

// Registers the compiled-in resources (":/Resources/..."). Linking vorn_resources
// registers them at start-up already; calling this again is harmless, and makes the
// dependency explicit where a program must not start without its pictures and fonts.
void InitResources();

}  // namespace vornsys

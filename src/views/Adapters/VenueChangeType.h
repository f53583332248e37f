#pragma once

namespace vornsys {

// What a scene change did to the venue, as the editing adapters and the main window
// report it to the SPL maps.
enum VenueChangeType : int { Cleared = 1, Added = 2, Changed = 3, Removed = 4 };

}  // namespace vornsys

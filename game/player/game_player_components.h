#pragma once
// Makes the player folder's component types known to templates. Registration is process-wide;
// calling it again is harmless.

namespace Orvane {

void RegisterGamePlayerComponents();

}  // namespace Orvane

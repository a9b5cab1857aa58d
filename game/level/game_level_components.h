#pragma once
// Makes the level objects' component types known to templates. Registration is process-wide;
// calling it again is harmless.

namespace Orvane {

void RegisterGameLevelComponents();

}  // namespace Orvane

#pragma once
// Makes the core's component types known to templates. Registration is process-wide; calling
// it again is harmless.

namespace Orvane {

void RegisterGameCoreComponents();

}  // namespace Orvane

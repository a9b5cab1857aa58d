#pragma once
// Makes the menus' component types known to templates. Registration is process-wide; calling
// it again is harmless.

namespace Orvane {

void RegisterGameMenusComponents();

}  // namespace Orvane

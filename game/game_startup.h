#pragma once
// Makes every game component type known to templates; the host calls it before it loads the
// game scene. Type registration is process-wide.

namespace Orvane {

void RegisterGame();

}  // namespace Orvane

#pragma once
// Makes the state machine known to templates and puts the flow between the state machine, the
// player, the level and the menus in place for the process. Calling it again is harmless.

namespace Orvane {

void RegisterGameFlowComponents();

}  // namespace Orvane

#pragma once
// Makes the sound and vibration components known to templates. Type registration is
// process-wide; call it before the services root template is loaded.

namespace Orvane::Velmora {

void RegisterFeedbackServices();

}  // namespace Orvane::Velmora

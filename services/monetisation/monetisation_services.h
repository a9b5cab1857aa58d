#pragma once
// Makes the monetisation components known to templates. Type registration is process-wide;
// call it before the services root template is loaded.

namespace Orvane::Velmora {

void RegisterMonetisationServices();

}  // namespace Orvane::Velmora

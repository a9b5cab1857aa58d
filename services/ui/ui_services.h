#pragma once
// Makes the services' UI components known to templates and their resources loadable. Type
// registration is process-wide; loaders belong to one engine's resource cache, so each engine
// calls this once before loading the services root.

namespace engine {
class Resources;
}

namespace Orvane::Velmora {

void RegisterUiServices(engine::Resources& resources);

}  // namespace Orvane::Velmora

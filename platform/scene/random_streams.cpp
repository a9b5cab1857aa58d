/*
 * Finds a named random stream through the scene's services, seeding and storing it on a miss.
 */
#include "platform/scene/random_streams.h"

#include "platform/scene/scene.h"

namespace engine {

random::Stream& RandomStreams::Get(std::string_view name) {
  const auto found = streams_.find(name);
  if (found != streams_.end()) return found->second;
  // The map keeps its own copy of the name, so the caller's may expire.
  return streams_.emplace(std::string(name), random::Stream(runSeed_, name)).first->second;
}

random::Stream& RandomStreamOf(const Scene& scene, std::string_view name) {
  return scene.Services().Get<RandomStreams>().Get(name);
}

}  // namespace engine

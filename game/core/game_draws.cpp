/*
 * Looks up the scene's random stream for each purpose by name; the two names must stay different.
 */
#include "game/core/game_draws.h"

#include "platform/scene/random_streams.h"

namespace Orvane {

engine::random::Stream& PlayDraws(const engine::Scene& scene) { return engine::RandomStreamOf(scene, "game.play"); }

engine::random::Stream& EffectDraws(const engine::Scene& scene) {
  return engine::RandomStreamOf(scene, "game.effects");
}

}  // namespace Orvane

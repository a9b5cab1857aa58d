#pragma once
// The game's two streams of the run's random numbers: what decides the play (the map of a level
// past the shipped ones, the obstacles mirrored, the ones a power fades) apart from what only
// dresses it (sound pitches), so that a sound added or taken away never changes the level played.

#include "platform/scene/random.h"

namespace engine {
class Scene;
}  // namespace engine

namespace Orvane {

engine::random::Stream& PlayDraws(const engine::Scene& scene);
engine::random::Stream& EffectDraws(const engine::Scene& scene);

}  // namespace Orvane

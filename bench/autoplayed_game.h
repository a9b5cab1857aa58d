#pragma once
// The shipped game played by the autoplayer, as the benchmarks that measure a played game set it
// up: seed 1, a fresh save in a temporary folder removed afterwards, the services in front of
// the scene, no console or file log.

#include <functional>

#include "game/autoplay/autoplayer.h"
#include "platform/app/engine.h"

namespace bench {

// Runs `play` on the loaded game and its autoplayer for `levels` attempts; `play` drives the
// frames itself, so that each benchmark times what it measures. False when the game scene did
// not load, and `play` was not run.
bool PlayAutoplayed(int levels, const std::function<void(engine::Engine&, Orvane::Autoplayer&)>& play);

}  // namespace bench

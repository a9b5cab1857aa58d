#pragma once
// The random streams of one engine's run, kept by name for the components that draw: a
// component comes and goes with its scene, while its stream must run on across scene loads, or
// every level would repeat the first one's draws. A second engine in the process has streams
// of its own. Systems the engine owns (tweens, the ad network) keep their own stream instead.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/scene/random.h"

namespace engine {

class Scene;

class RandomStreams {
 public:
  explicit RandomStreams(uint64_t runSeed) : runSeed_(runSeed) {}
  RandomStreams(const RandomStreams&) = delete;
  RandomStreams& operator=(const RandomStreams&) = delete;

  // The stream `name`, made from the run's seed at its first use; the same stream, and so the
  // next draws, at every later one.
  random::Stream& Get(std::string_view name);

 private:
  uint64_t runSeed_;
  // A map, so that a stream handed out stays where it is when others are added.
  std::map<std::string, random::Stream, std::less<>> streams_;
};

// The stream `name` of the engine the scene runs in, as the host provided it.
random::Stream& RandomStreamOf(const Scene& scene, std::string_view name);

}  // namespace engine

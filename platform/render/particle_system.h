#pragma once
// A CPU particle effect: particles born at the node, flying in random directions at the start
// speed, pulled by gravity, each living its lifetime. Particles live in world space, so moving
// the emitter leaves the ones already out where they are. Time is scaled game time, advanced
// by RenderSimulation; every draw comes from the engine's "particles" stream, so a seeded run
// repeats.

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/component.h"

namespace engine {

struct Particle {
  glm::vec3 position{0.0f};  // world space
  glm::vec3 velocity{0.0f};  // units per second
  glm::vec4 color{1.0f};
  float size = 1.0f;
  float age = 0.0f;       // seconds
  float lifetime = 1.0f;  // seconds
};

// `count` particles at once, `time` seconds into each emission cycle.
struct ParticleBurst {
  float time = 0.0f;
  int count = 1;
  void Describe(auto& fields) {
    fields.Field("time", time);
    fields.Field("count", count);
  }
};

class ParticleSystem : public Component {
 public:
  static constexpr float kGravity = 9.81f;  // units per second squared, times the modifier

  // Starts emitting from the beginning of a cycle; particles already out stay.
  void Play();
  // Stops emitting; particles already out live to their lifetime.
  void Stop();
  // Removes every particle at once.
  void Clear() { particles_.clear(); }
  bool IsPlaying() const { return playing_; }
  // Playing, or still showing particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }

  const glm::vec4& StartColor() const { return _startColor; }
  // Applies to particles born from now on.
  void SetStartColor(const glm::vec4& color) { _startColor = color; }
  float EmissionRate() const { return _emissionRate; }
  void SetEmissionRate(float perSecond) { _emissionRate = perSecond; }

  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }

  // Ages, moves and removes particles, then emits; `scaledDelta` in seconds.
  void Simulate(float scaledDelta);

  void Describe(auto& fields) {
    fields.Field("_startColor", _startColor);
    fields.Field("_startLifetime", _startLifetime);
    fields.Field("_startSpeed", _startSpeed);
    fields.Field("_startSize", _startSize);
    fields.Field("_gravityModifier", _gravityModifier);
    fields.Field("_emissionRate", _emissionRate);
    fields.Field("_bursts", _bursts);
    fields.Field("_duration", _duration);
    fields.Field("_looping", _looping);
    fields.Field("_maxParticles", _maxParticles);
    fields.Field("_shapeRadius", _shapeRadius);
    fields.Field("_playOnAwake", _playOnAwake);
    fields.Operation("Play", &ParticleSystem::Play);
    fields.Operation("Stop", &ParticleSystem::Stop);
    fields.Operation("Clear", &ParticleSystem::Clear);
  }

 protected:
  void OnEnable() override;

 private:
  void Emit(int count);

  glm::vec4 _startColor{1.0f};
  float _startLifetime = 5.0f;   // seconds
  float _startSpeed = 5.0f;      // units per second
  float _startSize = 1.0f;       // units
  float _gravityModifier = 0.0f;
  float _emissionRate = 10.0f;   // particles per second
  std::vector<ParticleBurst> _bursts;
  float _duration = 5.0f;        // seconds of one emission cycle
  bool _looping = true;
  int _maxParticles = 1000;
  float _shapeRadius = 0.0f;     // particles are born within this distance of the node
  bool _playOnAwake = true;

  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0.0f;       // seconds into the current cycle
  float emitDebt_ = 0.0f;        // fractional particles owed by the rate
  bool cycleStarted_ = false;    // bursts at time 0 fire on the first step of a cycle
};

}  // namespace engine

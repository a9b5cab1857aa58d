/*
 * Moves, ages and spawns particles in scaled game time. Simulate first updates the living
 * particles and drops the expired ones, then, while playing, walks the step through the emission
 * cycle and calls Emit for bursts and for the steady rate. Play and Stop only switch emission, so
 * particles already born live out their lifetimes.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/scene/node.h"
#include "platform/scene/random_streams.h"

namespace engine {

void ParticleSystem::OnEnable() {
  if (_playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  cycleTime_ = 0.0f;
  emitDebt_ = 0.0f;
  cycleStarted_ = false;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Simulate(float scaledDelta) {
  if (scaledDelta <= 0.0f) return;
  const glm::vec3 gravity(0.0f, -kGravity * _gravityModifier, 0.0f);
  for (Particle& particle : particles_) {
    particle.age += scaledDelta;
    particle.velocity += gravity * scaledDelta;
    particle.position += particle.velocity * scaledDelta;
  }
  // Births come after this pass, so a new particle first moves and ages in the next step.
  std::erase_if(particles_, [](const Particle& particle) { return particle.age >= particle.lifetime; });

  if (!playing_) return;
  // Bursts fire when the cycle clock passes their time; a long step may pass the cycle's end,
  // then the rest of the step counts towards the next cycle (or ends a one-shot effect).
  float remaining = scaledDelta;
  while (playing_ && remaining > 0.0f) {
    // The floor keeps `step` above zero; with a zero duration `remaining` would never shrink and
    // the loop would not end.
    const float cycleLength = std::max(_duration, 1e-3f);
    const float step = std::min(remaining, cycleLength - cycleTime_);
    const float from = cycleTime_;
    const float to = cycleTime_ + step;
    for (const ParticleBurst& burst : _bursts) {
      const bool atStart = !cycleStarted_ && burst.time <= 0.0f;
      // The span excludes `from` and includes `to`, so a burst on the border of two steps fires
      // once. That leaves out time 0, which `atStart` covers.
      if (atStart || (burst.time > from && burst.time <= to)) Emit(burst.count);
    }
    cycleStarted_ = true;
    // Fractions carry over: at 10 per second, a step of 0.25 owes 2.5, emits 2 and keeps 0.5, so
    // the next one emits 3.
    emitDebt_ += _emissionRate * step;
    // The slack keeps 10 steps of 0.1 particle from coming out as 0.99999 and a late birth.
    const float whole = std::floor(emitDebt_ + 1e-4f);
    emitDebt_ -= whole;
    Emit(static_cast<int>(whole));
    cycleTime_ = to;
    remaining -= step;
    if (cycleTime_ >= cycleLength) {
      cycleTime_ = 0.0f;
      cycleStarted_ = false;
      if (!_looping) playing_ = false;
    }
  }
}

void ParticleSystem::Emit(int count) {
  const glm::vec3 origin = Transform().Position();
  // Births beyond the cap are dropped, not postponed: the caller has already taken them off the
  // debt.
  const int room = std::max(0, _maxParticles - ParticleCount());
  random::Stream& draws = RandomStreamOf(GetScene(), "particles");
  for (int i = 0; i < std::min(count, room); ++i) {
    glm::vec3 direction = draws.InsideUnitSphere();
    const float length = glm::length(direction);
    // A draw too close to the centre has no usable direction, and dividing by its length could
    // give NaN, so it goes straight up.
    direction = length > 1e-4f ? direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
    Particle particle;
    particle.position = origin + draws.InsideUnitSphere() * _shapeRadius;
    particle.velocity = direction * _startSpeed;
    particle.color = _startColor;
    particle.size = _startSize;
    particle.lifetime = _startLifetime;
    particles_.push_back(particle);
  }
}

}  // namespace engine

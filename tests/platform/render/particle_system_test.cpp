/*
 * Checks particle counts, ages, colours and motion by running a test world in fixed steps and
 * comparing the outcome with figures worked out from the emission settings. Effects are either
 * built in the scene by a helper or spawned from a JSON template, and running the world is what
 * advances them. The expected counts hang on rate, lifetime and run length together, so changing
 * one means counting births and deaths again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "tests/platform/render/render_fixture.h"

namespace engine {
namespace {

class ParticleSystemTest : public testing::RenderTest {
 protected:
  // 10 particles a second (living the default 5 s), run in frames of 1/100 s.
  ParticleSystem& Effect() {
    SceneObject& object = GetScene().CreateObject("Wave");
    object.Transform().SetPosition({0, 0, 5});
    auto& effect = object.AddComponent<ParticleSystem>();
    effect.SetEmissionRate(10.0f);
    effect.SetStartColor({1.0f, 0.3137255f, 0.23529412f, 1.0f});
    return effect;
  }
  void Run(double seconds) { world.RunSeconds(seconds, 0.01); }
};

TEST_F(ParticleSystemTest, EmitsAtTheRateDiesAtItsLifetimeAndTakesTheStartColour) {
  auto* spawned = Spawn<ParticleSystem>("Templates/Wave", R"({"name": "Wave", "components": [
    {"type": "ParticleSystem", "_emissionRate": 10, "_startLifetime": 1.5, "_startSpeed": 2}]})");
  ASSERT_TRUE(spawned);
  ParticleSystem& effect = *spawned;
  // Set before the first step, so that every particle counted below is born with it.
  effect.SetStartColor({0, 1, 0, 1});
  ASSERT_TRUE(effect.IsPlaying()) << "plays on awake";

  // Counted between births and deaths, so that no step lands on one.
  Run(0.55);
  EXPECT_EQ(effect.ParticleCount(), 5);
  Run(1.5);
  // At 2.05 s twenty have been born, at 0.1 to 2.0 s; the five born by 0.5 s are past 1.5 s, which
  // leaves 15.
  EXPECT_EQ(effect.ParticleCount(), 15) << "as many die each second as are born";
  for (const Particle& particle : effect.Particles()) {
    EXPECT_EQ(particle.color, glm::vec4(0, 1, 0, 1));
    EXPECT_LT(particle.age, 1.5f);
    EXPECT_NEAR(glm::length(particle.velocity), 2.0f, 1e-4f);
  }

  effect.Stop();
  Run(0.5);
  // At 2.55 s only those born from 1.1 to 2.0 s remain; the last dies at 3.5 s, before the check
  // at 3.56 s.
  EXPECT_EQ(effect.ParticleCount(), 10) << "stopping lets the ones out live on";
  Run(1.01);
  EXPECT_EQ(effect.ParticleCount(), 0);
  EXPECT_FALSE(effect.IsAlive());
}

TEST_F(ParticleSystemTest, ParticlesStayInWorldSpaceAndFall) {
  ParticleSystem& effect = Effect();
  Run(0.1);
  ASSERT_EQ(effect.ParticleCount(), 1);
  const glm::vec3 born = effect.Particles()[0].position;
  effect.Transform().SetPosition({100, 0, 0});
  Run(0.1);
  EXPECT_LT(glm::distance(effect.Particles()[0].position, born), 1.0f) << "the emitter moved, not the particle";

  effect.Stop();
  effect.Clear();
  auto* burst = Spawn<ParticleSystem>("Templates/Rain", R"({"name": "Rain", "components": [{"type": "ParticleSystem", "_emissionRate": 0,
    "_startSpeed": 0, "_gravityModifier": 1, "_looping": false, "_duration": 1,
    "_bursts": [{"time": 0, "count": 3}, {"time": 0.5, "count": 2}]}]})");
  ASSERT_TRUE(burst);
  Run(0.01);
  EXPECT_EQ(burst->ParticleCount(), 3);
  Run(1.0);
  EXPECT_EQ(burst->ParticleCount(), 5);
  EXPECT_FALSE(burst->IsPlaying()) << "a one-shot effect stops after its duration";
  // With no start speed the fall is gravity's alone; a particle of the 0.5 s burst would be down
  // only about 1.3.
  EXPECT_LT(burst->Particles()[0].position.y, -4.0f) << "about g/2 after a second";
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
  ParticleSystem& effect = Effect();
  auto* full = Spawn<ParticleSystem>("Templates/Capped", R"({"name": "Capped", "components": [
    {"type": "ParticleSystem", "_emissionRate": 1000, "_maxParticles": 4}]})");
  ASSERT_TRUE(full);
  Run(0.5);
  EXPECT_EQ(full->ParticleCount(), 4);
  // The uncapped neighbour still reaches 0.5 s * 10 = 5, so the cap of 4 is not shared.
  EXPECT_EQ(effect.ParticleCount(), 5);
}

TEST_F(ParticleSystemTest, InactiveEffectsDoNotAdvance) {
  ParticleSystem& effect = Effect();
  effect.Object().SetActive(false);
  Run(0.5);
  EXPECT_EQ(effect.ParticleCount(), 0);
}

}  // namespace
}  // namespace engine

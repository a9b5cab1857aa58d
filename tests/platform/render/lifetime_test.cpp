/*
 * Checks that a Lifetime component counts scaled game time rather than run time, watched through a
 * Ref that reads null once the component is gone.
 */
#include "platform/render/lifetime.h"

#include <gtest/gtest.h>

#include "platform/time/clock.h"
#include "tests/platform/render/render_fixture.h"

namespace engine::testing {
namespace {

TEST_F(RenderTest, AnEffectEndsItselfAfterItsGameTimeAndWaitsWhileTheGameIsFrozen) {
  Lifetime* effect = Spawn<Lifetime>("Fx.json", R"({"name": "Fx", "components": [{"type": "Lifetime", "seconds": 0.5}]})");
  ASSERT_TRUE(effect);
  const Ref<Lifetime> handle = effect;

  ClockOf(GetScene()).SetTimeScale(0.0f);
  world.RunSeconds(2.0);
  EXPECT_TRUE(handle) << "no game time has passed";

  ClockOf(GetScene()).SetTimeScale(1.0f);
  world.RunSeconds(0.4);
  EXPECT_TRUE(handle);
  // 0.4 s and 0.2 s pass the 0.5 s limit together; neither does alone.
  world.RunSeconds(0.2);
  EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace engine::testing

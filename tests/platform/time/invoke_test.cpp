/*
 * Checks that InvokeByName runs a component's operation once, after a delay counted in scaled
 * time, and drops the call when its target goes away first or has no such operation. Describe
 * offers the operations under string names, a test schedules one by name, steps the world frame by
 * frame and then reads the counters the operations raise. The component type must be registered
 * before a name can be looked up, which SetUp does.
 */
#include "platform/time/invoke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/data/component_types.h"
#include "platform/time/routine_scheduler.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;

int lightCalls = 0;  // survives the lamps, which tests destroy

class Lamp : public Component {
 public:
  int lit = 0;
  int dimmed = 0;

  void Describe(auto& fields) {
    fields.Operation("Light", &Lamp::Light);
    fields.Operation("Dim", &Lamp::Dim);
  }
  void Light() {
    ++lit;
    ++lightCalls;
  }
  void Dim() { ++dimmed; }
};

// Has the same operation but was never registered, so nothing can find it by name.
class Stranger : public Component {
 public:
  void Describe(auto& fields) { fields.Operation("Light", &Stranger::Light); }
  void Light() { ++lit; }
  int lit = 0;
};

class InvokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentTypes::Register<Lamp>("Lamp");
    // The counter is global and keeps its value from test to test, so each one starts it from
    // zero.
    lightCalls = 0;
  }

  // Rounds instead of truncating: a quotient of 59.999 must give 60 frames, not 59.
  int Frames(double seconds) { return static_cast<int>(std::llround(seconds / TestWorld::kFrameSeconds)); }

  TestWorld world;
  // Declared after the world because its initializer uses it, and members are initialized in order
  // of declaration.
  Lamp& lamp = world.GetScene().CreateObject("Lamp").AddComponent<Lamp>();
};

TEST_F(InvokeTest, CallsTheNamedOperationOnceAfterTheScaledDelay) {
  world.GetClock().SetTimeScale(0.5f);
  ASSERT_TRUE(InvokeByName(lamp, "Light", 1.0f));

  // Stopping one frame short and then running a single frame pins the call to its exact frame.
  world.RunFrames(Frames(2.0) - 1);
  EXPECT_EQ(lamp.lit, 0) << "one second of scaled time at half speed is two real seconds";
  world.RunFrames(1);
  EXPECT_EQ(lamp.lit, 1);
  // Longer than the two-second delay, so a call that repeated itself would show up here.
  world.RunSeconds(3.0);
  EXPECT_EQ(lamp.lit, 1);
  EXPECT_EQ(lamp.dimmed, 0) << "only the named operation runs";
  EXPECT_EQ(RoutinesOf(lamp).RunningCount(), 0u);
}

TEST_F(InvokeTest, TimeScaleZeroHoldsTheCall) {
  world.GetClock().SetTimeScale(0.0f);
  InvokeByName(lamp, "Light", 0.1f);
  world.RunSeconds(2.0);
  EXPECT_EQ(lamp.lit, 0);
  world.GetClock().SetTimeScale(1.0f);
  world.RunSeconds(0.2);
  EXPECT_EQ(lamp.lit, 1);
}

TEST_F(InvokeTest, NeverCalledWhenTheTargetGoesFirst) {
  enum class Gone { DestroyObject, DestroyComponent, DeactivateAndReactivate };
  for (const Gone gone : {Gone::DestroyObject, Gone::DestroyComponent, Gone::DeactivateAndReactivate}) {
    SCOPED_TRACE(static_cast<int>(gone));
    lightCalls = 0;
    // Each pass needs a fresh lamp, since two of the three cases destroy theirs.
    Lamp& target = world.GetScene().CreateObject("Doomed").AddComponent<Lamp>();
    ASSERT_TRUE(InvokeByName(target, "Light", 0.5f));

    // Gone one frame before the call is due; a destruction itself lands at the end of that frame.
    world.RunFrames(Frames(0.5) - 1);
    switch (gone) {
      case Gone::DestroyObject: world.GetScene().Destroy(target.Object()); break;
      case Gone::DestroyComponent: world.GetScene().Destroy(target); break;
      case Gone::DeactivateAndReactivate:
        // No frame runs between the two calls, so the deactivation itself has to drop the pending
        // call. Looking at the active flag when the call is due would let it through.
        target.Object().SetActive(false);
        target.Object().SetActive(true);
        break;
    }
    world.RunSeconds(1.0);
    // The global counter is read because the target reference may dangle by now.
    EXPECT_EQ(lightCalls, 0);
  }
}

TEST_F(InvokeTest, UnknownOperationIsOneLogLineNamingItAndNothingIsScheduled) {
  Stranger& stranger = world.GetScene().CreateObject("Stranger").AddComponent<Stranger>();
  struct Case {
    Component* target;
    const char* operation;
    const char* typeNamed;
  };
  // An absent name, a name that differs only in case, and an unregistered type, which has no type
  // name to look for in the log.
  const Case cases[] = {{&lamp, "Explode", "Lamp"}, {&lamp, "light", "Lamp"}, {&stranger, "Light", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    world.Logs().Clear();
    EXPECT_FALSE(InvokeByName(*c.target, c.operation, 0.1f));
    ASSERT_EQ(world.Logs().Lines().size(), 1u);
    const LogLine& line = world.Logs().Lines().front();
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find(std::string("\"") + c.operation + "\""), std::string::npos) << line.text;
    if (c.typeNamed) {
      EXPECT_NE(line.text.find(c.typeNamed), std::string::npos) << line.text;
    }
    EXPECT_EQ(line.context, c.target->Object().Name());
  }
  world.RunSeconds(1.0);
  EXPECT_EQ(lamp.lit, 0);
  EXPECT_EQ(stranger.lit, 0);
  EXPECT_EQ(world.Logs().Lines().size(), 1u) << "nothing more is said later";
}

}  // namespace
}  // namespace engine

/*
 * Checks the shared base class of the game's components against a live world: its readiness test,
 * delayed callbacks, teardown hook, screen scale and keyboard request. Each test gets its own
 * world from the fixture and attaches a Probe, a thin subclass that makes the protected parts
 * reachable. Nothing happens until the test moves the world on with RunFrames or RunSeconds, so
 * the tests follow one path: act, advance, then look at a counter or a list of received texts.
 * Those counters and lists are locals of the test, filled through captured references or a plain
 * pointer.
 */
#include "game/core/ov_behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/core/resources_manager.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "services/core/ov_manager.h"
#include "tests/game/core/game_core_fixture.h"

namespace Orvane {
namespace {

using testing::GameCoreWorld;

engine::KeyboardRequest Opening(std::string text) {
  engine::KeyboardRequest request;
  request.text = std::move(text);
  return request;
}

// Counts what the base does for it and opens its protected parts to the test.
class Probe : public OVBehaviour {
 public:
  using OVBehaviour::IsInit;
  // Null for a probe whose teardown is not being counted. The counter belongs to the test, so it
  // can still be read once the probe is gone.
  int* teardowns = nullptr;

 protected:
  void OnTeardownNotQuitting() override {
    if (teardowns) ++*teardowns;
  }
};

class OVBehaviourTest : public ::testing::Test {
 protected:
  // Each call makes a separate object, though all share one name. The returned reference is good
  // only while that object lives, so a test must not use it after destroying the object and
  // running a frame.
  Probe& MakeProbe() { return world_.GetScene().CreateObject("Probe").AddComponent<Probe>(); }

  GameCoreWorld world_;
};

TEST_F(OVBehaviourTest, IsInitNeedsEachOfTheFiveSingletonsButNotTheServicesRoot) {
  Probe& probe = MakeProbe();
  EXPECT_FALSE(probe.IsInit());

  using Make = void (*)(engine::SceneObject&);
  const std::vector<std::pair<std::string, Make>> singletons = {
      {"Game", [](engine::SceneObject& o) { o.AddComponent<Game>(); }},
      {"DataManager", [](engine::SceneObject& o) { o.AddComponent<DataManager>(); }},
      {"ResourcesManager", [](engine::SceneObject& o) { o.AddComponent<ResourcesManager>(); }},
      {"Player", [](engine::SceneObject& o) { o.AddComponent<Player>(); }},
      {"Cam", [](engine::SceneObject& o) { o.AddComponent<Cam>(); }},
  };
  // Each round builds all five, takes one away and then clears the other four, so the next round
  // again starts with none. With "Player" as the missing one, for example, the other four are
  // still there when IsInit turns false.
  for (const auto& [missing, unused] : singletons) {
    SCOPED_TRACE(missing);
    std::vector<engine::SceneObject*> made;
    for (const auto& [name, make] : singletons) {
      made.push_back(&world_.GetScene().CreateObject(name));
      make(*made.back());
    }
    // The services root is absent here, so the true answer on the next line shows that IsInit does
    // not ask for it.
    ASSERT_FALSE(OVBehaviour::OVMANAGER);
    EXPECT_TRUE(probe.IsInit());

    // Chosen by the table's names, not the objects': the missing one is freed in between.
    for (size_t i = 0; i < made.size(); ++i) {
      if (singletons[i].first == missing) world_.GetScene().Destroy(*made[i]);
    }
    // Destroy takes effect as the frame ends, so the check has to wait for one frame.
    world_.RunFrames(1);
    EXPECT_FALSE(probe.IsInit());
    for (size_t i = 0; i < made.size(); ++i) {
      if (singletons[i].first != missing) world_.GetScene().Destroy(*made[i]);
    }
    // Lets the remaining four go before the next round adds its own; a leftover would hide the one
    // meant to be missing.
    world_.RunFrames(1);
  }
}

TEST_F(OVBehaviourTest, InvokeCallbackWaitsInGameTimeOrRealTime) {
  struct Case {
    bool unscaleTime;
    double realSecondsDue;
  };
  // At half speed, 1.5 s of game time take 3 s of real time.
  for (const Case& c : {Case{false, 3.0}, Case{true, 1.5}}) {
    SCOPED_TRACE(c.unscaleTime ? "real time" : "game time");
    world_.GetClock().SetTimeScale(0.5f);
    int calls = 0;
    MakeProbe().InvokeCallback(1.5f, [&] { ++calls; }, c.unscaleTime);
    // Stops 0.1 s short and then steps 0.1 s past the due time. In game time the checks fall at
    // 2.9 s and 3.1 s, in real time at 1.4 s and 1.6 s.
    world_.RunSeconds(c.realSecondsDue - 0.1);
    EXPECT_EQ(calls, 0);
    world_.RunSeconds(0.2);
    EXPECT_EQ(calls, 1);
    // Longer than either wait, so a callback that repeated itself would be counted again.
    world_.RunSeconds(5.0);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(OVBehaviourTest, InvokeCallbackDiesWithItsOwner) {
  int calls = 0;
  Probe& destroyed = MakeProbe();
  destroyed.InvokeCallback(0.5f, [&] { ++calls; });
  Probe& deactivated = MakeProbe();
  deactivated.InvokeCallback(0.5f, [&] { ++calls; });

  // Puts both waits under way before their owners are destroyed or switched off.
  world_.RunFrames(1);
  world_.GetScene().Destroy(destroyed.Object());
  deactivated.Object().SetActive(false);
  world_.RunSeconds(1.0);
  // Switching the object on again must not resume the old wait: the second that follows is twice
  // its 0.5 s.
  deactivated.Object().SetActive(true);
  world_.RunSeconds(1.0);
  EXPECT_EQ(calls, 0);
}

TEST_F(OVBehaviourTest, TeardownHookRunsInPlayButNotWhenQuitting) {
  int teardowns = 0;
  Probe& destroyed = MakeProbe();
  destroyed.teardowns = &teardowns;
  // A second probe that stays alive until Quit. If the hook also ran on quitting, the count would
  // go from 1 to 2.
  MakeProbe().teardowns = &teardowns;

  world_.GetScene().Destroy(destroyed.Object());
  world_.RunFrames(1);
  EXPECT_EQ(teardowns, 1);

  world_.GetEngine().Quit();
  EXPECT_EQ(teardowns, 1);
}

TEST_F(OVBehaviourTest, ScreenScaleIsAgainstTheReferenceLayout) {
  struct Case {
    glm::ivec2 screen;
    float w, h;
  };
  Probe& probe = MakeProbe();
  // Width and height scale apart: 1080 / 1248 is about 0.865 and 2340 / 2688 about 0.871. The same
  // probe answers for both screens, so a scale kept from the first size would fail the second
  // case.
  for (const Case& c : {Case{{1080, 2340}, 1080.0f / 1248.0f, 2340.0f / 2688.0f}, Case{{1248, 2688}, 1.0f, 1.0f}}) {
    world_.GetEngine().Device().SetScreenSize(c.screen);
    EXPECT_FLOAT_EQ(probe.ScreenScaleW(), c.w);
    EXPECT_FLOAT_EQ(probe.ScreenScaleH(), c.h);
  }
}

TEST_F(OVBehaviourTest, KeyboardCallsBackOnceWithTheTextOnlyWhenDone) {
  auto& keyboard = world_.GetEngine().Keyboard();
  struct Case {
    const char* name;
    void (*close)(engine::DesktopKeyboard&);
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"done", [](engine::DesktopKeyboard& k) { k.PressEnter(); }, {"Annabel"}},
      {"canceled", [](engine::DesktopKeyboard& k) { k.PressEscape(); }, {}},
      {"lost focus", [](engine::DesktopKeyboard& k) { k.LoseFocus(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> received;
    Probe& probe = MakeProbe();
    // The typed "abel" goes after the opening "Ann", which is why a finished entry arrives as
    // "Annabel" and not as the typed part alone.
    probe.OpenKeyboard([&](const std::string& text) { received.push_back(text); }, Opening("Ann"));
    world_.RunFrames(2);
    keyboard.TypeText("abel");
    world_.RunFrames(2);
    EXPECT_TRUE(received.empty());
    c.close(keyboard);
    world_.RunFrames(3);
    EXPECT_EQ(received, c.expected);
  }
}

TEST_F(OVBehaviourTest, ReopenedKeyboardAnswersOnlyOnce) {
  std::vector<std::string> received;
  Probe& probe = MakeProbe();
  const auto record = [&](const std::string& text) { received.push_back(text); };
  probe.OpenKeyboard(record, Opening("first"));
  world_.RunFrames(1);
  // Asks again while the first request is still open. The single Enter below must answer the later
  // request, so neither "first" nor a second copy of "second" may arrive.
  probe.OpenKeyboard(record, Opening("second"));
  world_.RunFrames(1);
  world_.GetEngine().Keyboard().PressEnter();
  world_.RunFrames(3);
  EXPECT_EQ(received, std::vector<std::string>{"second"});
}

TEST_F(OVBehaviourTest, NoKeyboardMeansNoCallback) {
  // Without a keyboard the request is dropped with a log line. The callback is not run with an
  // empty text, so a caller cannot wait for an answer.
  world_.GetEngine().Keyboard().SetAvailable(false);
  bool called = false;
  MakeProbe().OpenKeyboard([&](const std::string&) { called = true; });
  world_.RunFrames(3);
  EXPECT_FALSE(called);
  EXPECT_TRUE(world_.Logs().Contains("no on-screen keyboard"));
}

}  // namespace
}  // namespace Orvane

/*
 * Checks that an Event calls its listeners in the order they were added and stays sound when they
 * change the list during a call. Listeners record their calls in local variables, which the tests
 * compare after each Invoke. A listener may also be tied to a component and then goes away with
 * it.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/event.h"
#include "platform/scene/scene.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

TEST(EventTest, ListenersRunInSubscriptionOrderAndChangesDuringACallWaitForTheNext) {
  Event<int> event;
  std::vector<std::string> calls;
  // Both ids are declared ahead of the first listener because it captures them by reference;
  // second gets its value only later.
  ListenerId second;
  ListenerId added;
  event.Add([&](int value) {
    calls.push_back("first " + std::to_string(value));
    // The guard adds the listener once; without it the second Invoke would subscribe another.
    if (!added) added = event.Add([&](int v) { calls.push_back("added " + std::to_string(v)); });
    event.Remove(second);
  });
  second = event.Add([&](int value) { calls.push_back("second " + std::to_string(value)); });

  event.Invoke(1);
  EXPECT_THAT(calls, ElementsAre("first 1", "second 1")) << "removal and addition take effect after the call";
  calls.clear();
  event.Invoke(2);
  EXPECT_THAT(calls, ElementsAre("first 2", "added 2"));
}

TEST(EventTest, RemoveAllAndListenerCount) {
  Event<> event;
  int calls = 0;
  event.Add([&] { ++calls; });
  event.Add([&] { ++calls; });
  EXPECT_EQ(event.ListenerCount(), 2u);
  event.RemoveAll();
  event.Invoke();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST(EventTest, ListenerOwnedByADestroyedComponentIsDropped) {
  class Listener : public Component {};
  Scene scene;
  Listener& owner = scene.CreateObject("owner").AddComponent<Listener>();
  Event<> event;
  int calls = 0;
  event.Add(owner, [&] { ++calls; });
  event.Invoke();
  scene.Destroy(owner.Object());
  // Destroy only marks the object; this call really removes it, so the next Invoke meets an owner
  // that is gone.
  scene.DestroyPending();
  event.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.ListenerCount(), 0u);
}

}  // namespace
}  // namespace engine

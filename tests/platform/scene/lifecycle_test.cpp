/*
 * Checks when and in what order a Scene calls the hooks of its components, and which objects and
 * references remain afterwards. Recorder components append each hook to one shared journal, and
 * tests compare it with the expected sequence, clearing it first when the setup's own hooks are of
 * no interest. Frame stands for one engine frame: pending starts, then updates, then destruction.
 * Later tests cover the scene's component lists and searches, which must follow each change of the
 * tree.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/log.h"
#include "platform/scene/scene.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every hook call of every Recorder, as "name.Hook", in the order they happened.
std::vector<std::string> journal;

// Notes its hooks under label, or under its object's name while label is empty. The
// activateOnAwake and onDisable members let a test change the scene from inside a running hook.
class Recorder : public Component {
 public:
  std::string label;
  SceneObject* activateOnAwake = nullptr;
  std::function<void()> onDisable;

 protected:
  void Awake() override {
    Note("Awake");
    // Noted before the other object is activated, so the journal shows that object's hooks nested
    // after this Awake.
    if (activateOnAwake) activateOnAwake->SetActive(true);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override {
    Note("OnDisable");
    if (onDisable) onDisable();
  }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnDestroy() override { Note(GetScene().IsQuitting() ? "OnDestroy(quit)" : "OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  void Note(const char* hook) { journal.push_back((label.empty() ? Object().Name() : label) + "." + hook); }
};

class Early : public Recorder {
 public:
  // Runs ahead of a plain Recorder, whatever their places in the tree.
  static constexpr int kExecutionOrder = -5;
};

class LifecycleTest : public ::testing::Test {
 protected:
  // The journal is global and would otherwise carry over the hooks of the test before.
  void SetUp() override { journal.clear(); }

  // What a frame does to the lifecycle, without the time systems.
  void Frame() {
    // Starts come first so that a new component has started before its first update; destruction
    // comes last so that references stay valid throughout the frame.
    scene.FlushPendingStarts();
    scene.RunUpdates();
    scene.DestroyPending();
  }
  // On an active object outside a batch, Awake and OnEnable have already run when this returns;
  // Start waits for the next Frame. The reference is valid until the object is really destroyed.
  template <class T = Recorder>
  T& Make(const std::string& name, SceneObject* parent = nullptr) {
    return scene.CreateObject(name, parent).AddComponent<T>();
  }

  Scene scene;
};

TEST_F(LifecycleTest, NewTreeAwakensInExecutionOrderBeforeAnyStart) {
  {
    // Closing this scope is what wakes the tree, so the first check has to stand inside it and the
    // next one outside.
    Scene::ConstructionBatch batch(scene);
    SceneObject& root = scene.CreateObject("root");
    root.AddComponent<Recorder>();
    SceneObject& child = scene.CreateObject("child", &root);
    child.AddComponent<Early>();
    scene.CreateObject("grandchild", &child).AddComponent<Recorder>();
    EXPECT_THAT(journal, IsEmpty()) << "nothing wakes while the batch is open";
  }
  // The child wakes before its own parent because execution order goes before hierarchy. Each
  // component is enabled right after its Awake, not after everyone's.
  EXPECT_THAT(journal, ElementsAre("child.Awake", "child.OnEnable", "root.Awake", "root.OnEnable",
                                   "grandchild.Awake", "grandchild.OnEnable"));
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre("child.Start", "root.Start", "grandchild.Start", "child.Update", "root.Update",
                                   "grandchild.Update"));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationToAwake) {
  SceneObject& holder = scene.CreateObject("holder");
  // Deactivated before the component is added, which would otherwise wake at once.
  holder.SetActive(false);
  Make("inside", &holder);
  Frame();
  EXPECT_THAT(journal, IsEmpty());

  holder.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("inside.Awake", "inside.OnEnable"));
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre("inside.Start", "inside.Update"));
}

TEST_F(LifecycleTest, DeactivationDisablesAndReactivationDoesNotAwakeOrStartAgain) {
  Recorder& recorder = Make("a");
  Frame();
  journal.clear();

  recorder.Object().SetActive(false);
  Frame();
  EXPECT_THAT(journal, ElementsAre("a.OnDisable"));
  journal.clear();

  recorder.Object().SetActive(true);
  Frame();
  // Only OnEnable comes back: Awake and Start ran in the first Frame's time and are not repeated.
  EXPECT_THAT(journal, ElementsAre("a.OnEnable", "a.Update"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
  Recorder& recorder = Make("a");
  // No Frame has run yet, so Start is still pending when the component is disabled, and it stays
  // pending until it is enabled again.
  recorder.SetEnabled(false);
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre()) << "Awake ran, but no Start and no Update while disabled";
  EXPECT_FALSE(recorder.IsActiveAndEnabled());

  recorder.SetEnabled(true);
  Frame();
  EXPECT_THAT(journal, ElementsAre("a.OnEnable", "a.Start", "a.Update"));
}

TEST_F(LifecycleTest, AwakeThatActivatesAnotherObjectWakesIt) {
  SceneObject& sleeper = scene.CreateObject("sleeper");
  sleeper.SetActive(false);
  sleeper.AddComponent<Recorder>();
  {
    Scene::ConstructionBatch batch(scene);
    Make("waker").activateOnAwake = &sleeper;
  }
  // Activation wakes the sleeper at once, even while the closing batch is still between the
  // waker's Awake and its OnEnable.
  EXPECT_THAT(journal, ElementsAre("waker.Awake", "sleeper.Awake", "sleeper.OnEnable", "waker.OnEnable"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndWeakReferencesThenReadNull) {
  Recorder& parent = Make("parent");
  Recorder& child = Make("child", &parent.Object());
  Ref<SceneObject> parentRef = parent.Object();
  Ref<Recorder> childRef = child;
  Frame();
  journal.clear();
  // Counted while everything is alive, so that the difference below is exactly what the
  // destruction gives back.
  const uint32_t liveBefore = handles::LiveCount();

  scene.Destroy(parent.Object());
  EXPECT_TRUE(parentRef) << "still there until the end of the frame";
  EXPECT_TRUE(parent.Object().IsBeingDestroyed());
  // The steps of Frame are called one by one here, to look at the journal before the last of them
  // destroys anything.
  scene.FlushPendingStarts();
  scene.RunUpdates();
  EXPECT_THAT(journal, IsEmpty()) << "no hooks for objects being destroyed";
  scene.DestroyPending();

  // The whole subtree is disabled before any of it is destroyed, parent before child in both
  // rounds.
  EXPECT_THAT(journal, ElementsAre("parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"));
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(childRef.IsDestroyed());
  EXPECT_EQ(handles::LiveCount(), liveBefore - 4) << "two objects and two components give their handles back";
  EXPECT_EQ(scene.RootCount(), 0);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  Recorder& recorder = Make("a");
  Ref<Recorder> ref = recorder;
  Frame();
  journal.clear();
  // Given a component instead of an object, Destroy takes away only that component.
  scene.Destroy(recorder);
  Frame();
  EXPECT_THAT(journal, ElementsAre("a.OnDisable", "a.OnDestroy"));
  EXPECT_FALSE(ref);
  ASSERT_EQ(scene.RootCount(), 1);
  EXPECT_EQ(scene.Root(0).ComponentCount(), 0);
}

TEST_F(LifecycleTest, NeverActiveObjectIsDestroyedWithoutHooks) {
  SceneObject& holder = scene.CreateObject("holder");
  holder.SetActive(false);
  Make("inside", &holder);
  scene.Destroy(holder);
  Frame();
  // The component never woke, so it has nothing to disable or destroy and gets neither hook.
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(LifecycleTest, UnloadSceneKeepsRootsMarkedToSurvive) {
  Recorder& kept = Make("kept");
  Make("dropped");
  // Without this mark the root would go at the end of the frame like the other one.
  scene.KeepAcrossScenes(kept.Object());
  scene.UnloadScene();
  Frame();
  ASSERT_EQ(scene.RootCount(), 1);
  EXPECT_EQ(scene.Root(0).Name(), "kept");
}

TEST_F(LifecycleTest, QuitRunsQuitHooksThenDestroysEverythingAsQuitting) {
  Make("a");
  SceneObject& hidden = scene.CreateObject("hidden");
  Recorder& sleeping = hidden.AddComponent<Recorder>();
  Frame();
  // Deactivated only after it woke, which is why it still gets the quit and destroy hooks below.
  // Its OnDisable came here, before the journal is cleared, and is not repeated.
  hidden.SetActive(false);
  (void)sleeping;
  journal.clear();

  scene.Quit();
  EXPECT_THAT(journal, ElementsAre("a.OnApplicationQuit", "hidden.OnApplicationQuit", "a.OnDisable",
                                   "a.OnDestroy(quit)", "hidden.OnDestroy(quit)"));
  // Quit destroys at once and does not wait for the end of a frame.
  EXPECT_EQ(scene.RootCount(), 0);
}

TEST_F(LifecycleTest, EveryPerFrameBatchRunsInExecutionOrderThenHierarchyOrder) {
  Make("first");
  Make<Early>("early");
  Make("second");
  // Gets the Start hooks out of the way, so that each batch below notes only its own hook.
  Frame();
  const struct {
    // The batches are called through member pointers, so one loop holds all three to the same
    // order.
    void (Scene::*run)();
    std::string hook;
  } batches[] = {{&Scene::RunFixedUpdates, "FixedUpdate"}, {&Scene::RunUpdates, "Update"},
                 {&Scene::RunLateUpdates, "LateUpdate"}};
  for (const auto& batch : batches) {
    SCOPED_TRACE(batch.hook);
    journal.clear();
    (scene.*batch.run)();
    EXPECT_THAT(journal, ElementsAre("early." + batch.hook, "first." + batch.hook, "second." + batch.hook));
  }
}

// Components of a screen kept hidden since it was made start only when it shows, long after the
// per-frame lists were last built: they take the place the tree and their order give them.
TEST_F(LifecycleTest, ComponentsFirstShownLaterRunInExecutionOrderThenHierarchyOrder) {
  Make("first");
  SceneObject& hidden = scene.CreateObject("hidden");
  hidden.SetActive(false);
  // Two recorders share this object, so labels must tell them apart. Setting them after
  // AddComponent is early enough, since the inactive object has noted nothing yet.
  hidden.AddComponent<Recorder>().label = "hidden";
  hidden.AddComponent<Early>().label = "hiddenEarly";
  Make("last");
  Frame();
  Frame();  // the lists are built without the hidden ones and nothing changes after

  hidden.SetActive(true);
  journal.clear();
  Frame();
  // The early one updates before even the first root, while the plain one slots in between its
  // neighbours in the tree.
  EXPECT_THAT(journal, ElementsAre("hiddenEarly.Start", "hidden.Start", "hiddenEarly.Update", "first.Update",
                                   "hidden.Update", "last.Update"));
}

// What is destroyed leaves the per-frame lists (the sanitizer build sees it if it stays) without
// disturbing the order of the rest, which a component shown afterwards still joins at its place.
TEST_F(LifecycleTest, ComponentsShownAfterOthersAreDestroyedStillRunInHierarchyOrder) {
  Make("first");
  Recorder& doomed = Make("doomed");
  SceneObject& hidden = scene.CreateObject("hidden");
  hidden.SetActive(false);
  hidden.AddComponent<Recorder>();
  Make("last");
  Frame();
  Frame();

  // The destroyed object stands just before the hidden one, so the place the hidden one must take
  // has shifted by the time it is shown.
  scene.Destroy(doomed.Object());
  Frame();
  hidden.SetActive(true);
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre("hidden.Start", "first.Update", "hidden.Update", "last.Update"));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDeactivates) {
  SceneObject& inactive = scene.CreateObject("inactive");
  inactive.SetActive(false);
  Recorder& moved = Make("moved");
  Frame();
  journal.clear();
  // Moving under an inactive parent disables at once, without waiting for a frame.
  moved.Object().SetParent(&inactive);
  EXPECT_THAT(journal, ElementsAre("moved.OnDisable"));
  EXPECT_FALSE(moved.Object().ActiveInHierarchy());
  EXPECT_EQ(moved.Object().Parent(), &inactive);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrameBeforeTheirUpdate) {
  class Spawner : public Component {
   protected:
    void Update() override {
      // Limits the spawner to one object; otherwise the second frame would create another and add
      // its hooks to the journal.
      if (spawned) return;
      spawned = true;
      GetScene().CreateObject("spawned").AddComponent<Recorder>();
    }
    bool spawned = false;
  };
  Make<Recorder>("before");
  scene.CreateObject("spawner").AddComponent<Spawner>();
  // In this frame the spawner creates its object after the starts were flushed, so that object's
  // Start is left for the next frame. Its Awake is cleared with the journal.
  Frame();
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre("spawned.Start", "before.Update", "spawned.Update"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(LifecycleTest, AllComponentsFollowsEveryChangeOfTheTreeInHierarchyOrder) {
  Recorder& a = Make("A");
  Recorder& b = Make("B", &a.Object());
  EXPECT_THAT(scene.AllComponents<Recorder>(), ElementsAre(&a, &b));

  Recorder& c = Make("C");
  b.Object().SetActive(false);  // inactive ones stay listed: callers test activity themselves
  EXPECT_THAT(scene.AllComponents<Recorder>(), ElementsAre(&a, &b, &c));

  c.Object().SetParent(&a.Object());
  // SetParent alone would leave C after B; index 0 puts it first among A's children.
  c.Object().SetSiblingIndex(0);
  EXPECT_THAT(scene.AllComponents<Recorder>(), ElementsAre(&a, &c, &b));

  scene.Destroy(b.Object());
  Frame();
  EXPECT_THAT(scene.AllComponents<Recorder>(), ElementsAre(&a, &c));
  EXPECT_THAT(scene.AllComponents<Early>(), IsEmpty());
}

// Each kind's list is kept apart, so a change must reach every list that holds the component,
// through its base classes and through bare objects above it that hold nothing themselves.
TEST_F(LifecycleTest, AllComponentsOfEachKindFollowChangesBelowBareObjects) {
  Recorder& a = Make("A");
  SceneObject& bare = scene.CreateObject("bare");
  Early& early = Make<Early>("E", &scene.CreateObject("holder", &bare));
  // The list follows the tree and not the execution order: the early one comes second here
  // although its hooks would run first.
  EXPECT_THAT(scene.AllComponents<Recorder>(), ElementsAre(&a, &early));
  EXPECT_THAT(scene.AllComponents<Early>(), ElementsAre(&early));

  // Moving the bare root carries along a component two levels below it, so the order of the list
  // must change although no listed object moved itself.
  bare.SetSiblingIndex(0);
  EXPECT_THAT(scene.AllComponents<Recorder>(), ElementsAre(&early, &a));
  bare.SetParent(&a.Object());
  EXPECT_THAT(scene.AllComponents<Recorder>(), ElementsAre(&a, &early));

  Early& second = bare.AddComponent<Early>();
  // The new component sits on the bare object itself, above the holder, and so comes before the
  // older one.
  EXPECT_THAT(scene.AllComponents<Early>(), ElementsAre(&second, &early));
  scene.Destroy(second);
  Frame();
  EXPECT_THAT(scene.AllComponents<Early>(), ElementsAre(&early));

  // Takes the holder and the component below it along, so both lists must lose that entry.
  scene.Destroy(bare);
  Frame();
  EXPECT_THAT(scene.AllComponents<Recorder>(), ElementsAre(&a));
  EXPECT_THAT(scene.AllComponents<Early>(), IsEmpty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The scene's typed search of a subtree finds what the object's own search finds, for a base
// class and a derived one, with and without the inactive part, and again once a kind is known.
TEST_F(LifecycleTest, TypedSearchBelowAnObjectFindsWhatItsOwnSearchFinds) {
  SceneObject& top = scene.CreateObject("top");
  Recorder& plain = top.AddComponent<Recorder>();
  SceneObject& hidden = scene.CreateObject("hidden", &top);
  Early& early = Make<Early>("early", &hidden);
  Recorder& below = Make("below", &scene.CreateObject("middle", &top));
  hidden.SetActive(false);
  Make("outside");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    // The search includes the top object itself, leaves out the inactive branch and does not reach
    // objects outside the subtree.
    EXPECT_THAT(scene.ComponentsBelow<Recorder>(top), ElementsAre(&plain, &below));
    EXPECT_THAT(scene.ComponentsBelow<Recorder>(top, Search::IncludeInactive), ElementsAre(&plain, &early, &below));
    EXPECT_THAT(scene.ComponentsBelow<Early>(top, Search::IncludeInactive), ElementsAre(&early));
    EXPECT_EQ(scene.ComponentsBelow<Recorder>(top), top.GetComponentsInChildren<Recorder>());
  }
}

TEST_F(LifecycleTest, OnDisableThatCreatesSiblingsDisablesEachOriginalOnce) {
  SceneObject& parent = scene.CreateObject("parent");
  Recorder& first = Make("first", &parent);
  Make("second", &parent);
  // Enough new siblings to move the child list while deactivation is walking it.
  first.onDisable = [&] {
    for (int i = 0; i < 64; ++i) scene.CreateObject("late" + std::to_string(i), &parent);
  };
  journal.clear();
  parent.SetActive(false);
  EXPECT_THAT(journal, ElementsAre("first.OnDisable", "second.OnDisable"));
  // The two originals and 64 new ones; the new objects have no components and so add nothing to
  // the journal.
  EXPECT_EQ(parent.ChildCount(), 66);
}

TEST_F(LifecycleTest, WeakReferenceStaysNullWhenItsSlotIsReused) {
  Recorder& gone = Make("gone");
  Ref<SceneObject> object = &gone.Object();
  Ref<Recorder> component = &gone;
  // The object is reached through its weak reference, which still reads as alive before the Frame
  // below.
  scene.Destroy(*object);
  Frame();
  // Freed slots are handed out again; the old references must not see the new owners.
  for (int i = 0; i < 16; ++i) Make("reuse" + std::to_string(i));
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
}

TEST_F(LifecycleTest, ApplicationPauseReachesEveryAwokenActiveComponent) {
  Make("awake");
  SceneObject& asleep = scene.CreateObject("asleep");
  asleep.SetActive(false);
  Make("inside", &asleep);
  Recorder& leaving = Make("leaving");
  // Only marked for destruction, with no Frame to finish it, and yet it must get no pause hook.
  scene.Destroy(leaving.Object());
  journal.clear();
  scene.SendApplicationPause(true);
  scene.SendApplicationPause(false);
  EXPECT_THAT(journal, ElementsAre("awake.Pause", "awake.Resume"));
}

TEST_F(LifecycleTest, ReplacedSceneIsNotFoundByPathBeforeItIsDestroyed) {
  SceneObject& kept = scene.CreateObject("Services");
  scene.KeepAcrossScenes(kept);
  scene.CreateObject("Home", &scene.CreateObject("Canvas"));
  // The old Canvas stays in the tree, since nothing here finishes the destruction. For a while two
  // roots share the name.
  scene.UnloadScene();
  SceneObject& canvas = scene.CreateObject("Canvas");
  EXPECT_EQ(scene.FindObject("Canvas"), &canvas) << "the old root waits for the end of the frame";
  // The old Canvas had a Home and the new one has none, so finding one would mean the search had
  // entered the old tree.
  EXPECT_EQ(scene.FindObject("Canvas/Home"), nullptr);
  EXPECT_EQ(scene.FindObject("Services"), &kept);
}

TEST_F(LifecycleTest, StartChainLongerThanOneFlushSaysSoAndFinishesNextFrame) {
  // Each Start makes the next link, so one flush cannot settle the chain.
  class Link : public Component {
   public:
    // All links count down the same integer, which belongs to the test and outlives them during
    // both flushes.
    int* remaining = nullptr;

   protected:
    void Start() override {
      // The link that brings the counter to 0 creates no successor, so 20 links start in all.
      if (--*remaining > 0) GetScene().CreateObject("link").AddComponent<Link>().remaining = remaining;
    }
  };
  LogCapture capture;
  log::AddSink(capture);
  int remaining = 20;
  scene.CreateObject("link").AddComponent<Link>().remaining = &remaining;
  scene.FlushPendingStarts();
  // One flush gives up after 16 rounds with one link started in each: 20 - 16 = 4.
  EXPECT_EQ(remaining, 4);
  EXPECT_TRUE(capture.Contains("starts still pending after 16 rounds"));
  scene.FlushPendingStarts();
  // The capture is a local variable, so it is taken out of the log before it goes out of scope.
  log::RemoveSink(capture);
  EXPECT_EQ(remaining, 0);
}

}  // namespace
}  // namespace engine

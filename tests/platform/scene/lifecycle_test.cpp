#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/scene.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every hook call of every Recorder, as "name.Hook", in the order they happened.
std::vector<std::string> journal;

class Recorder : public Component {
 public:
  std::string label;
  SceneObject* activateOnAwake = nullptr;

 protected:
  void Awake() override {
    Note("Awake");
    if (activateOnAwake) activateOnAwake->SetActive(true);
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note(GetScene().IsQuitting() ? "OnDestroy(quit)" : "OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  void Note(const char* hook) { journal.push_back((label.empty() ? Object().Name() : label) + "." + hook); }
};

class Early : public Recorder {
 public:
  static constexpr int kExecutionOrder = -5;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }

  // What a frame does to the lifecycle, without the time systems.
  void Frame() {
    scene.FlushPendingStarts();
    scene.RunUpdates();
    scene.DestroyPending();
  }
  template <class T = Recorder>
  T& Make(const std::string& name, SceneObject* parent = nullptr) {
    return scene.CreateObject(name, parent).AddComponent<T>();
  }

  Scene scene;
};

TEST_F(LifecycleTest, NewTreeAwakensInExecutionOrderBeforeAnyStart) {
  {
    Scene::ConstructionBatch batch(scene);
    SceneObject& root = scene.CreateObject("root");
    root.AddComponent<Recorder>();
    SceneObject& child = scene.CreateObject("child", &root);
    child.AddComponent<Early>();
    scene.CreateObject("grandchild", &child).AddComponent<Recorder>();
    EXPECT_THAT(journal, IsEmpty()) << "nothing wakes while the batch is open";
  }
  EXPECT_THAT(journal, ElementsAre("child.Awake", "child.OnEnable", "root.Awake", "root.OnEnable",
                                   "grandchild.Awake", "grandchild.OnEnable"));
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre("child.Start", "root.Start", "grandchild.Start", "child.Update", "root.Update",
                                   "grandchild.Update"));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationToAwake) {
  SceneObject& holder = scene.CreateObject("holder");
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
  EXPECT_THAT(journal, ElementsAre("a.OnEnable", "a.Update"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
  Recorder& recorder = Make("a");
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
  EXPECT_THAT(journal, ElementsAre("waker.Awake", "sleeper.Awake", "sleeper.OnEnable", "waker.OnEnable"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndWeakReferencesThenReadNull) {
  Recorder& parent = Make("parent");
  Recorder& child = Make("child", &parent.Object());
  Ref<SceneObject> parentRef = parent.Object();
  Ref<Recorder> childRef = child;
  Frame();
  journal.clear();
  const uint32_t liveBefore = handles::LiveCount();

  scene.Destroy(parent.Object());
  EXPECT_TRUE(parentRef) << "still there until the end of the frame";
  EXPECT_TRUE(parent.Object().IsBeingDestroyed());
  scene.FlushPendingStarts();
  scene.RunUpdates();
  EXPECT_THAT(journal, IsEmpty()) << "no hooks for objects being destroyed";
  scene.DestroyPending();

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
  EXPECT_THAT(journal, IsEmpty());
}

TEST_F(LifecycleTest, UnloadSceneKeepsRootsMarkedToSurvive) {
  Recorder& kept = Make("kept");
  Make("dropped");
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
  hidden.SetActive(false);
  (void)sleeping;
  journal.clear();

  scene.Quit();
  EXPECT_THAT(journal, ElementsAre("a.OnApplicationQuit", "hidden.OnApplicationQuit", "a.OnDisable",
                                   "a.OnDestroy(quit)", "hidden.OnDestroy(quit)"));
  EXPECT_EQ(scene.RootCount(), 0);
}

TEST_F(LifecycleTest, UpdatesRunInExecutionOrderThenHierarchyOrder) {
  Make("first");
  Make<Early>("early");
  Make("second");
  journal.clear();
  Frame();
  journal.clear();
  Frame();
  EXPECT_THAT(journal, ElementsAre("early.Update", "first.Update", "second.Update"));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDeactivates) {
  SceneObject& inactive = scene.CreateObject("inactive");
  inactive.SetActive(false);
  Recorder& moved = Make("moved");
  Frame();
  journal.clear();
  moved.Object().SetParent(&inactive);
  EXPECT_THAT(journal, ElementsAre("moved.OnDisable"));
  EXPECT_FALSE(moved.Object().ActiveInHierarchy());
  EXPECT_EQ(moved.Object().Parent(), &inactive);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateStartNextFrameBeforeTheirUpdate) {
  class Spawner : public Component {
   protected:
    void Update() override {
      if (spawned) return;
      spawned = true;
      GetScene().CreateObject("spawned").AddComponent<Recorder>();
    }
    bool spawned = false;
  };
  Make<Recorder>("before");
  scene.CreateObject("spawner").AddComponent<Spawner>();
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
  c.Object().SetSiblingIndex(0);
  EXPECT_THAT(scene.AllComponents<Recorder>(), ElementsAre(&a, &c, &b));

  scene.Destroy(b.Object());
  Frame();
  EXPECT_THAT(scene.AllComponents<Recorder>(), ElementsAre(&a, &c));
  EXPECT_THAT(scene.AllComponents<Early>(), IsEmpty());
}

}  // namespace
}  // namespace engine

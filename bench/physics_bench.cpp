// Benchmarks of platform/physics: one physics step of a level-sized scene.

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include <glm/vec3.hpp>

#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Collision;
using engine::Component;
using engine::RigidBody;
using engine::SceneObject;

class ContactCounter : public Component {
 public:
  explicit ContactCounter(int& count) : count_(count) {}

 protected:
  void OnTriggerEnter(Collider&) override { ++count_; }
  void OnCollisionEnter(Collision&) override { ++count_; }

 private:
  int& count_;
};

// A track 300 m long: 100 rows of three static boxes (walls and obstacles), a static trigger
// (a door) every 10 m, and a kinematic character capsule walking down the middle at 22.5 m/s,
// hitting the middle box of each row and every door; it starts over at the end.
void BM_StepLevel(benchmark::State& state) {
  engine::PhysicsWorld physics;
  engine::Scene scene;
  scene.Services().Provide(physics);
  int contacts = 0;
  constexpr float kTrackLength = 300.0f;
  for (int row = 0; row < 100; ++row) {
    for (int column = -1; column <= 1; ++column) {
      SceneObject& box = scene.CreateObject("Obstacle");
      box.Transform().SetLocalPosition({4.0f * column, 0.5f, 3.0f * row + 1.5f});
      box.AddComponent<BoxCollider>().SetSize({1.5f, 1.0f, 0.5f});
      box.AddComponent<ContactCounter>(contacts);
    }
  }
  for (int door = 0; door < 30; ++door) {
    SceneObject& object = scene.CreateObject("Door");
    object.Transform().SetLocalPosition({0.0f, 2.0f, 10.0f * door + 5.0f});
    BoxCollider& trigger = object.AddComponent<BoxCollider>();
    trigger.SetTrigger(true);
    trigger.SetSize({6.0f, 4.0f, 0.5f});
    object.AddComponent<ContactCounter>(contacts);
  }
  SceneObject& character = scene.CreateObject("Character");
  character.Transform().SetLocalPosition({0.0f, 2.5f, -2.0f});
  RigidBody& body = character.AddComponent<RigidBody>();
  body.SetKinematic(true);
  CapsuleCollider& capsule = character.AddComponent<CapsuleCollider>();
  capsule.SetRadius(1.3f);
  capsule.SetHeight(5.0f);
  character.AddComponent<ContactCounter>(contacts);
  physics.Step();  // builds every Bullet object once, outside the timing

  const glm::vec3 stride(0.0f, 0.0f, 22.5f * engine::Clock::kFixedStep);
  for (auto _ : state) {
    glm::vec3 next = body.Position() + stride;
    if (next.z > kTrackLength) next.z = -2.0f;
    body.MovePosition(next);
    physics.Step();
  }
  state.counters["contacts/step"] = benchmark::Counter(contacts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StepLevel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The cost a kind of obstacle adds to a step, by count: the argument is how many stand on an
// otherwise empty track, each 4 m from the next. Animated ones are a kinematic body whose solid
// child swings about it, moved by its local placement on every step as an animator moves it;
// static ones are a plain box collider. The per-obstacle cost is the slope over the counts.
enum class Obstacles { Static, Animated };

void StepObstacles(benchmark::State& state, Obstacles kind) {
  engine::PhysicsWorld physics;
  engine::Scene scene;
  scene.Services().Provide(physics);
  const int count = static_cast<int>(state.range(0));
  std::vector<engine::Node*> swinging;
  for (int i = 0; i < count; ++i) {
    SceneObject& obstacle = scene.CreateObject("Obstacle");
    obstacle.Transform().SetLocalPosition({0.0f, 0.5f, 4.0f * static_cast<float>(i)});
    if (kind == Obstacles::Static) {
      obstacle.AddComponent<BoxCollider>();
      continue;
    }
    obstacle.AddComponent<RigidBody>().SetKinematic(true);
    SceneObject& blade = scene.CreateObject("Blade", &obstacle);
    blade.AddComponent<BoxCollider>().SetSize({2.0f, 0.2f, 0.2f});
    swinging.push_back(&blade.Transform());
  }
  physics.Step();
  float angle = 0.0f;
  for (auto _ : state) {
    angle += 0.05f;
    const glm::vec3 at(std::sin(angle), 1.0f, 0.0f);
    for (engine::Node* node : swinging) node->SetLocalPosition(at);
    physics.Step();
  }
  state.counters["obstacles"] = count;
}

void BM_StepStaticObstacles(benchmark::State& state) { StepObstacles(state, Obstacles::Static); }
void BM_StepAnimatedObstacles(benchmark::State& state) { StepObstacles(state, Obstacles::Animated); }
BENCHMARK(BM_StepStaticObstacles)->Arg(0)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAnimatedObstacles)->Arg(0)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

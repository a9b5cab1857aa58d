// Benchmarks of platform/physics: one physics step of a level-sized scene.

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

}  // namespace

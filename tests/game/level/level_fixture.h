#pragma once
// The shipped game scene with a map of the test's own in place of the shipped one, and a runner
// that counts what the level objects ask of the character.

#include <string>
#include <string_view>
#include <vector>

#include "game/level/map.h"
#include "game/player/character.h"
#include "platform/data/template_loader.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "tests/game/core/game_scene_fixture.h"

namespace Orvane::testing {

class CountingCharacter : public Character {
 public:
  std::vector<Power_e> taken;
  int losses = 0;
  void TakePower(Power_e power) override { taken.push_back(power); }
  void Lose() override { ++losses; }
};

class LevelTest : public GameSceneTest {
 protected:
  // The map parts every level needs, to put around what a test is about.
  static constexpr std::string_view kGround = R"({"name": "Ground", "components": [{"type": "Ground"}]})";
  static constexpr std::string_view kEnd = R"({"name": "End", "components": [{"type": "EndManager"}]})";

  void SetUp() override { StartGame(); }

  // Replaces the shipped map copy by `children` (JSON objects, comma-separated) under a Map.
  Map& UseMap(std::string_view children, std::string_view name = "TestMap") {
    if (Map* shipped = game().map.Get()) world.GetScene().Destroy(shipped->Object());
    const std::string text = R"({"name": ")" + std::string(name) + R"(", "components": [{"type": "Map"}], "children": [)" +
                             std::string(children) + "]}";
    engine::LoadErrors errors;
    const auto source = engine::ParseTemplate(world.GetResources(), "TestMap", text, errors);
    if (!source) {
      ADD_FAILURE() << (errors.Lines().empty() ? "template" : errors.Lines().front());
      std::abort();
    }
    engine::SceneObject& copy = engine::Instantiate(world.GetScene(), *source, &game().Object());
    game().map = copy.GetComponent<Map>();
    return Live(game().map.Get());
  }

  // A runner tagged "Player" that the player now calls its character.
  CountingCharacter& UseCountingRunner() {
    engine::SceneObject& runner = world.GetScene().CreateObject("Runner");
    runner.SetTag("Player");
    runner.Transform().SetPosition(kAside);
    auto& counting = runner.AddComponent<CountingCharacter>();
    runnerCollider = &runner.AddComponent<engine::CapsuleCollider>();
    player().character = &counting;
    return counting;
  }

  // What the physics step reports when a body enters `target`'s trigger.
  void Enter(engine::Component& target, engine::Collider& other) { engine::ComponentHooks::TriggerEnter(target, other); }

  // An object of the map by slash-separated child names.
  engine::SceneObject& At(std::string_view path) {
    engine::SceneObject* object = &Live(game().map.Get()).Object();
    while (object && !path.empty()) {
      const size_t slash = path.find('/');
      object = object->FindChild(path.substr(0, slash));
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return Live(object);
  }
  template <class T>
  T& Find(std::string_view path) {
    return Live(At(path).GetComponent<T>());
  }
  // A collider on a new object with `tag`, to stand for a body of that kind.
  engine::BoxCollider& Body(const std::string& tag) {
    engine::SceneObject& object = world.GetScene().CreateObject(tag + " Body");
    object.SetTag(tag);
    object.Transform().SetPosition(kAside);
    return object.AddComponent<engine::BoxCollider>();
  }

  engine::CapsuleCollider* runnerCollider = nullptr;

 private:
  // Far from the test's map, so that only the contacts a test reports take place.
  static constexpr glm::vec3 kAside{500.0f, 0.0f, -500.0f};
};

}  // namespace Orvane::testing

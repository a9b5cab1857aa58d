/*
 * Checks doors and switches on small maps whose text each test puts together from the shipped
 * level templates. Most tests hand a collider to a door or switch through Enter, then run frames
 * or seconds and look at the powers taken, the map's list of doors, the scene parts and the
 * recorded sounds. A counting character stands in where the powers given matter, while one test
 * moves the real character's body into a door instead. Sounds are cleared after the set-up, so
 * that only those of the tested contact are counted.
 */
#include "game/level/door.h"

#include <string>

#include <gtest/gtest.h>

#include "game/level/activable_button.h"
#include "game/level/activable_door.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/world_text.h"
#include "tests/game/level/level_fixture.h"

namespace Orvane::testing {
namespace {

// Scene text for one door on the ground at x and z. The power is written as its enum number and
// overrides the one in the door's template; the name goes in unescaped, so it must hold no quotes
// or backslashes.
std::string DoorAt(const std::string& name, float x, float z, Power_e power) {
  return R"({"template": "Templates/Level/Door", "name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0, " +
         std::to_string(z) + R"(], "components": [{"type": "Door", "_power": )" +
         std::to_string(static_cast<int>(power)) + "}]}";
}

// Compares addresses, so a door counts as listed only when the map refers to this very object, not
// to another with the same name or power.
bool Listed(const Map& map, const Door& door) {
  for (const engine::Ref<Door>& entry : map.doors) {
    if (entry.Get() == &door) return true;
  }
  return false;
}

TEST_F(LevelTest, APassedSingleDoorFoldsAwayAndGivesItsPowerWhileTheNextDoorWaits) {
  Map& map = UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + DoorAt("First", 0, 10, Power_e::Reality) + "," +
                    DoorAt("Next", 0, 30, Power_e::Mind));
  CountingCharacter& runner = UseCountingRunner();
  Door& first = Find<Door>("First");
  Door& next = Find<Door>("Next");
  // The whole pickup, orb and label included, so that nothing is left floating on the track.
  std::vector<engine::Ref<engine::SceneObject>> parts;
  // Held as Refs and not as plain pointers, because these objects are destroyed during the test: a
  // Ref to a destroyed object tests false, where a pointer would dangle.
  for (const char* part : {"Panel", "Arch", "Stone", "Label"}) parts.emplace_back(&At(std::string("First/") + part));
  // The post outlives the fold: it is flattened and switched off, not destroyed, so plain
  // references to it stay usable to the end of the test.
  engine::SceneObject& postObject = At("First/Post Left");
  engine::Node& post = postObject.Transform();
  world.RunFrames(1);
  sounds.Clear();

  Enter(first, *runnerCollider);
  world.RunFrames(1);

  EXPECT_EQ(runner.taken, std::vector<Power_e>{Power_e::Reality});
  EXPECT_EQ(Plays("DoorPassed"), 1);
  EXPECT_TRUE(first.used());
  EXPECT_FALSE(Listed(map, first));
  for (const auto& part : parts) EXPECT_FALSE(part) << "the parts to remove go at the end of the frame";
  EXPECT_GT(post.LocalScale().y, 0.0f) << "the posts fold over half a second";

  // Together with the frame before it, this runs just past the half second of the fold, so the
  // post must have reached exactly zero height.
  world.RunSeconds(0.55);
  EXPECT_FLOAT_EQ(post.LocalScale().y, 0.0f);
  EXPECT_FLOAT_EQ(post.LocalScale().x, 1.0f) << "only the height folds";
  EXPECT_FALSE(postObject.ActiveSelf()) << "a post flat to nothing is not drawn";
  EXPECT_FALSE(next.used()) << "a single door hides only itself";
  EXPECT_TRUE(Listed(map, next));

  // The door object itself is still there after folding and can be touched again, so it is its
  // used state that has to stop a second pickup.
  Enter(first, *runnerCollider);
  EXPECT_EQ(runner.taken.size(), 1u) << "a used door gives nothing more";
  EXPECT_EQ(Plays("DoorPassed"), 1);
}

TEST_F(LevelTest, OnlyThePlayerPassesADoor) {
  UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + DoorAt("Door", 0, 10, Power_e::Time));
  CountingCharacter& runner = UseCountingRunner();
  Door& door = Find<Door>("Door");
  sounds.Clear();

  // Bodies with three other tags touch the door in turn. None may use it up, play its sound or
  // start the fold, which the Panel still being there shows.
  for (const char* tag : {"Projectile", "Untagged", "Destroyer"}) Enter(door, Body(tag));
  world.RunFrames(1);

  EXPECT_TRUE(runner.taken.empty());
  EXPECT_FALSE(door.used());
  EXPECT_EQ(Plays("DoorPassed"), 0);
  EXPECT_TRUE(At("Door").FindChild("Panel"));
}

TEST_F(LevelTest, BothDoorsOfAPairTouchedInOneStepGiveOnlyTheFirstPower) {
  Map& map = UseMap(std::string(kGround) + "," + std::string(kEnd) +
                    R"(, {"template": "Templates/Level/DoorPair", "position": [0, 0, 10]})");
  CountingCharacter& runner = UseCountingRunner();
  Door& left = Find<Door>("Door Pair/Door Left");
  Door& right = Find<Door>("Door Pair/Door Right");
  // Both doors must be listed at the start, otherwise the empty list checked later would prove
  // nothing.
  ASSERT_EQ(map.doors.size(), 2u);
  sounds.Clear();

  // The right door is touched first and the left one before any frame has run. The first contact
  // must therefore mark its partner as used at once; waiting for the next frame would let the left
  // door give its power too.
  Enter(right, *runnerCollider);
  Enter(left, *runnerCollider);
  world.RunFrames(1);

  EXPECT_EQ(runner.taken, std::vector<Power_e>{right.Power()});
  EXPECT_TRUE(left.used());
  EXPECT_TRUE(map.doors.empty());
  EXPECT_EQ(Plays("DoorPassed"), 1);
  EXPECT_FALSE(At("Door Pair/Door Left").FindChild("Panel")) << "the other door folds too";
}

TEST_F(LevelTest, ADoorShowsItsPowerWhenMadeAndWhenItChanges) {
  UseMap(std::string(kGround) + "," + std::string(kEnd) +
         R"(, {"template": "Templates/Level/DoorPair", "position": [0, 0, 10]})");
  Door& right = Find<Door>("Door Pair/Door Right");
  Door& left = Find<Door>("Door Pair/Door Left");
  auto& rightLabel = Find<engine::WorldText>("Door Pair/Door Right/Label");
  auto& rightStone = Find<engine::MeshRenderer>("Door Pair/Door Right/Stone");
  auto& leftStone = Find<engine::MeshRenderer>("Door Pair/Door Left/Stone");
  const auto reality = world.GetResources().Load<engine::Material>("Materials/PowerReality");
  const auto soul = world.GetResources().Load<engine::Material>("Materials/PowerSoul");
  ASSERT_TRUE(reality && soul);
  // The label and colour checks below rest on this power, so the test stops here if the template
  // gives another.
  ASSERT_EQ(right.Power(), Power_e::Reality) << "the pair's template gives this door Reality";

  // The door's own template shows Time: the pair only overrides the power.
  EXPECT_EQ(rightLabel.Text(), "Reality");
  EXPECT_EQ(rightLabel.Color(), reality->Color());
  EXPECT_EQ(Live(rightStone.SharedMaterial()).Color(), reality->Color());

  // Taken before the right door changes, to show that recolouring one stone leaves the other door
  // of the pair alone.
  const glm::vec4 leftBefore = Live(leftStone.SharedMaterial()).Color();
  right.SetPowerAtRuntime(Power_e::Soul);
  EXPECT_EQ(right.Power(), Power_e::Soul);
  EXPECT_EQ(rightLabel.Text(), "Soul");
  EXPECT_EQ(rightLabel.Color(), soul->Color());
  EXPECT_EQ(Live(rightStone.SharedMaterial()).Color(), soul->Color());
  EXPECT_EQ(Live(leftStone.SharedMaterial()).Color(), leftBefore) << "each stone has its own material";
  EXPECT_EQ(soul->Color(), world.GetResources().Load<engine::Material>("Materials/PowerSoul")->Color())
      << "the shared material stays as loaded";
  EXPECT_EQ(left.Power(), Power_e::Time);
}

TEST_F(LevelTest, TheRealCharacterRunningThroughADoorPassesIt) {
  UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + DoorAt("Door", 0, 12, Power_e::Space));
  Door& door = Find<Door>("Door");
  world.RunFrames(1);
  sounds.Clear();

  // Moves the physics body itself to 1.5 above the door's origin, so the contact comes from the
  // simulation and not from Enter. The frames that follow give it time to be noticed and handled.
  Live(player().rbCharacter.Get()).MovePosition(door.Object().Transform().Position() + glm::vec3(0, 1.5f, 0));
  world.RunFrames(3);

  EXPECT_TRUE(door.used());
  EXPECT_EQ(Plays("DoorPassed"), 1);
}

// The steps follow one timeline from the press: at 0.1 s the cap is not yet green and the gate has
// not moved, at 0.25 s the button is down and green, and at 1.3 s the leaf has drawn in to its
// open width.
TEST_F(LevelTest, ASwitchPressedTwiceOpensItsGateOnceWithItsTwoSoundsOnce) {
  UseMap(std::string(kGround) + "," + std::string(kEnd) +
         R"(, {"template": "Templates/Level/SwitchGate", "position": [0, 0, 20]})");
  UseCountingRunner();
  world.RunFrames(1);  // the switch takes its pressed part when it first runs
  auto& button = Find<ActivableButton>("Switch Gate/Switch");
  engine::Node& pressed = At("Switch Gate/Switch/Button").Transform();
  auto& cap = Find<engine::MeshRenderer>("Switch Gate/Switch/Button/Cap");
  engine::Node& leaf = At("Switch Gate/Gate/Leaf Left").Transform();
  sounds.Clear();

  Enter(button, Body("Destroyer"));
  EXPECT_FALSE(button.activated()) << "only the player presses it";
  // Both presses arrive before a frame runs, so the first must mark the switch as activated at
  // once for the second to do nothing.
  Enter(button, *runnerCollider);
  Enter(button, *runnerCollider);
  world.RunSeconds(0.1);
  EXPECT_NE(Live(cap.SharedMaterial()).Color(), glm::vec4(0, 1, 0, 1)) << "green once the press is down";
  EXPECT_FLOAT_EQ(leaf.LocalScale().x, 1.0f);

  world.RunSeconds(0.15);
  EXPECT_FLOAT_EQ(pressed.LocalScale().y, 0.55f);
  EXPECT_EQ(Live(cap.SharedMaterial()).Color(), glm::vec4(0, 1, 0, 1));
  world.RunSeconds(1.05);
  // Only the width shrinks, from 1 to 0.13; the leaf keeps its height and depth.
  EXPECT_EQ(leaf.LocalScale(), glm::vec3(0.13f, 1.0f, 1.0f));

  // Exactly two plays, the push before the unlocking: a second press that got through would add
  // more.
  ASSERT_EQ(sounds.Plays().size(), 2u);
  EXPECT_EQ(sounds.Plays()[0].clip, "Sounds/Effects/ButtonPush");
  EXPECT_EQ(sounds.Plays()[1].clip, "Sounds/Effects/GatesUnlock");
  for (const engine::AudioPlayRecord& play : sounds.Plays()) {
    EXPECT_GE(play.pitch, 0.8f);
    EXPECT_LE(play.pitch, 1.2f);
  }
  EXPECT_NE(sounds.Plays()[0].pitch, sounds.Plays()[1].pitch) << "each sound draws its own pitch";
}

}  // namespace
}  // namespace Orvane::testing

/*
 * Checks what a map gathers from its children, when it counts as playable, and which powers its
 * doors offer to the game. Most maps are assembled from JSON fragments and put in place of the
 * current one by the fixture; the faulty one is handed to the resources instead, so that the game
 * makes its own copies and reports on them.
 */
#include "game/level/map.h"

#include <string>

#include <gtest/gtest.h>

#include "game/level/door.h"
#include "game/level/power_impacted.h"
#include "platform/data/template_loader.h"
#include "tests/game/level/level_fixture.h"

namespace Orvane::testing {
namespace {

// Members without the enclosing braces: it is pasted into an object after its name.
constexpr std::string_view kObstacle = R"("components": [{"type": "PowerImpacted"}, {"type": "Animator"}])";

std::string Door(const std::string& name, Power_e power) {
  return R"({"template": "Templates/Level/Door", "name": ")" + name + R"(", "components": [{"type": "Door", "_power": )" +
         std::to_string(static_cast<int>(power)) + "}]}";
}

// A dead reference becomes a readable entry in the list instead of a crash.
std::vector<std::string> Names(const auto& refs) {
  std::vector<std::string> names;
  for (const auto& ref : refs) {
    const auto* target = ref.Get();
    names.push_back(target ? target->Object().Name() : std::string("(gone)"));
  }
  return names;
}

TEST_F(LevelTest, AMapCollectsItsActiveGroundObstaclesAndDoorsInSceneOrder) {
  // Old Ground comes first but is inactive, so the map must go past it to the one in Block. H is
  // active itself but sits under an inactive parent, and is left out too.
  Map& map = UseMap(std::string(kEnd) + R"(,
      {"name": "Old Ground", "active": false, "components": [{"type": "Ground"}]},
      {"name": "Block", "children": [{"name": "A", )" + std::string(kObstacle) + R"(},
                                     {"name": "Ground", "components": [{"type": "Ground"}]}]},
      {"name": "Hidden", "active": false, "children": [{"name": "H", )" + std::string(kObstacle) + R"(}]},
      {"name": "B", )" + std::string(kObstacle) + "}," +
                    Door("D1", Power_e::Time) + "," + Door("D2", Power_e::Mind));

  EXPECT_EQ(map.ground.Get(), &At("Block/Ground"));
  EXPECT_EQ(Names(map.impacted), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Names(map.doors), (std::vector<std::string>{"D1", "D2"}));
  EXPECT_TRUE(map.Playable());
}

TEST_F(LevelTest, TheShippedMapsArePlayable) {
  for (int number = 0; number < resources().numberMaps(); ++number) {
    const auto map = world.GetResources().Load<engine::Template>("Maps/Map" + std::to_string(number));
    ASSERT_TRUE(map);
    engine::SceneObject& copy = engine::Instantiate(world.GetScene(), *map, &game().Object());
    EXPECT_TRUE(Live(copy.GetComponent<Map>()).Playable()) << number;
    EXPECT_TRUE(Live(copy.GetComponent<Map>()).ground) << number;
  }
}

TEST_F(LevelTest, ABadMapIsReportedOnceByNameAndTheGameStaysHome) {
  engine::LoadErrors errors;
  // Three faults: no Ground, no EndManager, and a door with materials for two powers only. The
  // door Fine is there to show that a complete one draws no error.
  const std::string text = R"({"name": "Broken", "components": [{"type": "Map"}], "children": [)" + Door("Fine", Power_e::Time) +
                           R"(, {"template": "Templates/Level/Door", "name": "Bare", "components": [{"type": "Door",
                           "_powers": ["Materials/PowerSoul", "Materials/PowerTime"]}]}]})";
  const auto bad = engine::ParseTemplate(world.GetResources(), "Maps/Broken", text, errors);
  ASSERT_TRUE(bad) << (errors.Lines().empty() ? "" : errors.Lines().front());
  resources().SetMapLast(bad);
  // Drops what was logged at start-up, so that the count below covers the bad map alone.
  world.Logs().Clear();

  game().Reset();  // as entering Home does
  world.RunFrames(1);
  world.Click(Live(Live(game().menuHome.Get()).Object().FindChild("Play Button")));
  world.RunSeconds(0.5);
  // After the button, the state is asked for directly: both ways into play must leave the game at
  // Home.
  game().SetState(Game::States::Playing);

  EXPECT_EQ(game().state(), Game::States::Home);
  EXPECT_EQ(ShownMenus(), std::vector<std::string>{"MenuHome"});
  EXPECT_FALSE(Live(game().map.Get()).Playable());
  std::vector<std::string> errorLines;
  for (const engine::LogLine& line : world.Logs().Lines()) {
    if (line.level == engine::LogLevel::Error) errorLines.push_back(line.text);
  }
  ASSERT_EQ(errorLines.size(), 3u) << "one line per fault, once over both copies";
  for (const std::string& line : errorLines) EXPECT_NE(line.find("Broken"), std::string::npos) << line;
  EXPECT_NE(errorLines[0].find("Ground"), std::string::npos);
  EXPECT_NE(errorLines[1].find("EndManager"), std::string::npos);
  EXPECT_NE(errorLines[2].find("\"Bare\""), std::string::npos);
  EXPECT_NE(errorLines[2].find("Reality, Space, Mind, Power"), std::string::npos);
}

TEST_F(LevelTest, MapPowerListsTheDistinctDoorPowersWithAnUpgradeEntry) {
  UseMap(std::string(kGround) + "," + std::string(kEnd) + "," + Door("A", Power_e::Space) + "," + Door("B", Power_e::Soul) +
         "," + Door("C", Power_e::Time) + "," + Door("D", Power_e::Space) + R"(,
         {"name": "Off", "active": false, "children": [)" + Door("E", Power_e::Mind) + "]}");
  // Lists Time before Space while the doors show Space first, so the result proves that door order
  // wins. The second Space door adds nothing.
  game().AllPowerLevel = {{Power_e::Time, 1}, {Power_e::Space, 0}, {Power_e::Mind, 2}};

  game().SetMapPower();

  EXPECT_EQ(game().PowerMap(), (std::vector<Power_e>{Power_e::Space, Power_e::Time}))
      << "in order of first appearance; Soul has no entry, the inactive Mind door is left out";
}

}  // namespace
}  // namespace Orvane::testing

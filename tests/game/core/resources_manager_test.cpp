/*
 * Checks which map the ResourcesManager picks for a saved level number, and what it logs when map
 * templates are missing or broken. A test first writes its MapN files to a temporary content
 * folder and then builds a Level, which spawns the save data and the loader in one object; the
 * files must come first, since the maps are already counted when Level is ready. MapFor stores a
 * level number and returns the number of the map GetMap answers with. Clearing mapLast between
 * questions makes the loader choose afresh instead of repeating its last random map.
 */
#include "game/core/resources_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/core/data_manager.h"
#include "tests/game/core/game_core_fixture.h"

namespace Orvane {
namespace {

using testing::GameCoreWorld;
using testing::MapContent;

// Maps 0 to count - 1, and the scene's save data and level loader.
class Level {
 public:
  explicit Level(const MapContent& content, int ignoreFirstMapRandom = 0) : world(content.Path()) {
    engine::SceneObject& root = world.Spawn(R"({"name": "Game", "components": [
        {"type": "DataManager"},
        {"type": "ResourcesManager", "ignoreFirstMapRandom": )" +
                                            std::to_string(ignoreFirstMapRandom) + "}]}");
    data = root.GetComponent<DataManager>();
    loader = root.GetComponent<ResourcesManager>();
  }

  // The map number GetMap chose for `level`, -1 for none.
  int MapFor(int level) {
    // Written straight to the store under the key the save data reads, so a test can jump to any
    // level, even unusable ones such as 0 or -4.
    world.GetEngine().Prefs()->SetInt("LEVEL1", level);
    return Chosen();
  }
  int Chosen() {
    const auto map = loader->GetMap();
    // The number is read from the root's name, "Map12" giving 12, so each map that can be chosen
    // must be named as AddMap names it; stoi throws on a name without digits after its third
    // character.
    return map ? std::stoi(map->Root().name.substr(3)) : -1;
  }

  GameCoreWorld world;
  DataManager* data = nullptr;
  ResourcesManager* loader = nullptr;
};

TEST(ResourcesManagerTest, LevelsPlayTheMapsInOrderThenAtRandomPastTheIgnoredOnes) {
  MapContent content;
  content.AddMaps(40);
  Level level(content, 3);
  ASSERT_EQ(OVBehaviour::RESOURCESMANAGER.Get(), level.loader);
  EXPECT_EQ(level.loader->numberMaps(), 40);
  EXPECT_EQ(level.loader->mapLast(), nullptr);

  // Level n plays map n - 1 while there are maps left, so level 40 is the last one in order and
  // gets Map39.
  for (int n : {1, 2, 40}) {
    level.loader->SetMapLast(nullptr);
    EXPECT_EQ(level.MapFor(n), n - 1);
  }

  std::set<int> drawn;
  for (int n = 41; n < 241; ++n) {
    level.loader->SetMapLast(nullptr);  // as a win or a skip does
    const int map = level.MapFor(n);
    ASSERT_GE(map, 3);
    ASSERT_LT(map, 40);
    drawn.insert(map);
  }
  // 200 draws fall on the 37 maps from 3 to 39. Over 20 different ones is a loose bound that an
  // even draw practically never misses, while a draw stuck on a few maps fails it.
  EXPECT_GT(drawn.size(), 20u);
  EXPECT_TRUE(level.world.Logs().Lines().empty());
}

TEST(ResourcesManagerTest, ARandomMapIsKeptUntilMapLastIsCleared) {
  MapContent content;
  content.AddMaps(5);
  Level level(content, 1);
  level.data->NextLevel();
  std::set<int> drawn;
  for (int attempt = 0; attempt < 30; ++attempt) {
    // Level 45 is far past the 5 maps, so the map is drawn at random, from Map1 to Map4 as the
    // first one is ignored.
    const int first = level.MapFor(45);
    // Retries and returns home ask again at the same level number.
    for (int again = 0; again < 3; ++again) EXPECT_EQ(level.Chosen(), first);
    drawn.insert(first);
    level.loader->SetMapLast(nullptr);
  }
  EXPECT_GT(drawn.size(), 1u);
}

TEST(ResourcesManagerTest, ATemplateIsLoadedOnlyOnce) {
  MapContent content;
  content.AddMaps(2);
  Level level(content);
  const auto first = level.loader->GetMap();
  ASSERT_NE(first, nullptr);

  // Gone from the disk and from the engine's cache: only the loader's own table still has it.
  std::filesystem::remove(content.File("Map0"));
  level.world.GetResources().ClearCache();
  level.loader->SetMapLast(nullptr);
  // With mapLast cleared and the file gone, a second load would fail, so getting the same template
  // back shows that the loader kept it.
  EXPECT_EQ(level.loader->GetMap(), first);
  EXPECT_TRUE(level.world.Logs().Lines().empty());
}

TEST(ResourcesManagerTest, MissingMapsAreNamedAndNothingBreaks) {
  struct Case {
    const char* name;
    std::vector<int> maps;
    const char* badMap0;  // Map0's text instead of a good map, when set
    // The maps counted from 0 up to the first missing number: files 0, 1 and 3 give 2, and files 1
    // and 2 give 0. A broken Map0 still counts, because its file is there.
    int count;
    std::vector<int> levels;
    // The map number wanted for the level at the same index in levels, with -1 for no map at all.
    std::vector<int> expected;
    const char* error;
  };
  // A broken map is passed over for the next one, so with a bad Map0 both level 1 and level 2 play
  // Map1. Levels below 1 are played as level 1, on Map0.
  const std::vector<Case> cases = {
      {"no maps", {}, nullptr, 0, {1, 5}, {-1, -1}, "Maps/Map0 is missing"},
      {"gap", {0, 1, 3}, nullptr, 2, {1, 2}, {0, 1}, "Maps/Map2 is missing"},
      {"gap at the start", {1, 2}, nullptr, 0, {1}, {-1}, "Maps/Map0 is missing"},
      {"unreadable", {1}, "{\"name\": ", 2, {1, 2}, {1, 1}, "Maps/Map0 cannot be loaded: Maps/Map1 is played in its place"},
      {"no Map component", {1}, R"({"name": "Map0"})", 2, {1, 2}, {1, 1},
       "Maps/Map0 has no Map at its root: Maps/Map1 is played in its place"},
      {"level below one", {0, 1, 2}, nullptr, 3, {0, -4}, {0, 0}, "LEVEL1 holds -4, below the least usable value 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapContent content;
    for (int map : c.maps) content.AddMap(map);
    if (c.badMap0) content.Write("Map0", c.badMap0);
    Level level(content);
    EXPECT_EQ(level.loader->numberMaps(), c.count);
    for (size_t i = 0; i < c.levels.size(); ++i) {
      level.loader->SetMapLast(nullptr);
      EXPECT_EQ(level.MapFor(c.levels[i]), c.expected[i]) << "level " << c.levels[i];
    }
    if (c.error) {
      EXPECT_TRUE(level.world.Logs().Contains(c.error));
    } else {
      EXPECT_TRUE(level.world.Logs().Lines().empty());
    }
  }
}

int ErrorLines(const engine::LogCapture& logs) {
  return static_cast<int>(std::count_if(logs.Lines().begin(), logs.Lines().end(),
                                        [](const engine::LogLine& line) { return line.level == engine::LogLevel::Error; }));
}

TEST(ResourcesManagerTest, AMapThatCannotBeBuiltIsReplacedByTheNextThatCanAndReportedOnce) {
  MapContent content;
  content.AddMaps(4);
  content.Write("Map1", "{\"name\": ");
  content.Write("Map3", R"({"name": "Map3"})");
  Level level(content);
  // Level 4's Map3 counts on past the last map to Map0; presses of Play over them read nothing again.
  for (int press = 0; press < 3; ++press) {
    // Level 2 wants Map1, which is unreadable, and gets Map2. Level 4 wants Map3, which has no
    // Map, and wraps round to Map0. Level 1 gets Map0 directly.
    for (const auto& [playedLevel, map] : {std::pair{2, 2}, std::pair{4, 0}, std::pair{1, 0}}) {
      level.loader->SetMapLast(nullptr);
      EXPECT_EQ(level.MapFor(playedLevel), map) << "level " << playedLevel;
    }
  }
  const engine::LogCapture& logs = level.world.Logs();
  EXPECT_EQ(logs.Count("Maps/Map1 cannot be loaded: Maps/Map2 is played in its place"), 1);
  EXPECT_EQ(logs.Count("Maps/Map3 has no Map at its root: Maps/Map0 is played in its place"), 1);
  // The template loader's line for Map1's text, and the one for Map3.
  EXPECT_EQ(ErrorLines(logs), 2);
  // The third line is the notice that Map2 stands in for Map1. It is logged below error level,
  // whereas the notice for Map3 is itself an error, as that text parses and the template loader
  // has nothing to report.
  EXPECT_EQ(logs.Lines().size(), 3u);
}

// Level 2 starts the search at Map1, which is why the line names Map1, Map2 and then Map0: each
// map is tried once, wrapping at the end. Three presses still leave a single line.
TEST(ResourcesManagerTest, WhenNoMapCanBeBuiltOneLineSaysSoAndPlayingAgainReadsNothing) {
  MapContent content;
  content.AddMaps(3);
  for (const char* map : {"Map0", "Map1", "Map2"}) content.Write(map, R"({"name": "Broken"})");
  Level level(content);
  for (int press = 0; press < 3; ++press) {
    level.loader->SetMapLast(nullptr);
    EXPECT_EQ(level.MapFor(2), -1);
  }
  ASSERT_EQ(level.world.Logs().Lines().size(), 1u);
  EXPECT_EQ(level.world.Logs().Lines().front().text,
            "[ResourcesManager] Maps/Map1 has no Map at its root; Maps/Map2 has no Map at its root; Maps/Map0 has no "
            "Map at its root: no map can be loaded, so no level can be built");
}

TEST(ResourcesManagerTest, RandomBeyondTheGapStaysInsideTheCountedMaps) {
  MapContent content;
  // Counting stops at the gap after Map2, so there are 3 maps. With the first ignored, levels from
  // 4 on can draw only Map1 or Map2, and never Map7.
  for (int map : {0, 1, 2, 7}) content.AddMap(map);
  Level level(content, 1);
  for (int n = 4; n < 40; ++n) {
    level.loader->SetMapLast(nullptr);
    const int map = level.MapFor(n);
    EXPECT_TRUE(map == 1 || map == 2) << map;
  }
}

TEST(ResourcesManagerTest, IgnoringEveryMapFallsBackToTheLastOne) {
  MapContent content;
  content.AddMaps(3);
  // Ignoring 5 of 3 maps would leave nothing to draw from, so each level past the third plays
  // Map2, the last. The setting is already reported once the scene is built.
  Level level(content, 5);
  EXPECT_TRUE(level.world.Logs().Contains("ignoreFirstMapRandom (5)"));
  for (int n = 4; n < 10; ++n) {
    level.loader->SetMapLast(nullptr);
    EXPECT_EQ(level.MapFor(n), 2);
  }
}

}  // namespace
}  // namespace Orvane

// The level builder against the committed maps: they are its output, and they keep the promises
// the blocks' authoring data asks for.

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "tools/level-builder/level_builder.h"

namespace Orvane::LevelBuilder {
namespace {

// Rebuilds the maps from the content folder's blocks and checks the JSON for exact text, for what
// lies before and after a door, and for rising difficulty. Small lookups turn an entry of a map's
// children array back into the block or door power it stands for. The tests walk that array from
// front to back and take earlier entries as the ones met first. Some tests read the committed
// files and others call the builder in memory; the exact comparison ties the two together, so a
// change in the builder's output needs regenerated maps.
const std::filesystem::path kContent = ORVANE_SOURCE_CONTENT;
constexpr int kMaps = 40;

// Binary mode keeps line endings as stored, so comparing two results compares the files byte for
// byte. A file that cannot be opened reads as an empty string.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A string member, or "" (json::value trips a false null warning in GCC 12).
std::string Str(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// An empty or malformed file makes parse throw, so a missing map fails the test instead of passing
// as one without entries.
nlohmann::json Map(int number) { return nlohmann::json::parse(Read(kContent / "Maps" / ("Map" + std::to_string(number) + ".json"))); }

std::vector<BlockInfo> Blocks() {
  std::vector<std::string> errors;
  std::vector<BlockInfo> blocks = ReadBlocks(kContent, errors);
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  return blocks;
}

// The result points into `blocks`, so that vector must outlive it unchanged. Null means the entry
// is not one of these blocks, as with a door.
const BlockInfo* BlockOf(const std::vector<BlockInfo>& blocks, const nlohmann::json& entry) {
  const std::string path = Str(entry, "template");
  for (const BlockInfo& block : blocks) {
    if (path == "Templates/Blocks/" + block.name) return &block;
  }
  return nullptr;
}

// Compares the whole path: "Templates/Level/Doors/DoorMind" gives Mind's flag and an unlisted path
// gives 0, so callers can use the result both as a condition and as a mask.
int DoorFlag(const std::string& templatePath) {
  static const std::pair<const char*, FlagPowerStone> kFlags[] = {
      {"Time", FlagPowerStone::Time}, {"Reality", FlagPowerStone::Reality}, {"Space", FlagPowerStone::Space},
      {"Mind", FlagPowerStone::Mind}, {"Power", FlagPowerStone::Power},     {"Soul", FlagPowerStone::Soul}};
  for (const auto& [name, flag] : kFlags) {
    if (templatePath == std::string("Templates/Level/Doors/Door") + name) return static_cast<int>(flag);
  }
  return 0;
}

TEST(LevelBuilder, RegeneratesTheCommittedMapsExactly) {
  engine::testing::TempDir temp;
  std::vector<std::string> errors;
  ASSERT_TRUE(BuildAll({kContent, temp.Path(), BuildSettings{}.seed, kMaps}, errors)) << errors.front();
  for (int number = 0; number < kMaps; ++number) {
    const std::string name = "Map" + std::to_string(number) + ".json";
    EXPECT_EQ(Read(temp / name), Read(kContent / "Maps" / name)) << name << " differs: run orvane-level-builder";
  }
  // Maps are numbered from 0, so Map39 is the last. The loop above would not notice a leftover
  // Map40.
  EXPECT_FALSE(std::filesystem::exists(kContent / "Maps" / ("Map" + std::to_string(kMaps) + ".json")));
}

TEST(LevelBuilder, TheSeedDecidesTheLayout) {
  const std::vector<BlockInfo> blocks = Blocks();
  // Equal arguments must give equal text, which would break if one call left state behind for the
  // next. The line after it changes only the seed.
  EXPECT_EQ(BuildMap(blocks, 7, 12), BuildMap(blocks, 7, 12));
  EXPECT_NE(BuildMap(blocks, 7, 12), BuildMap(blocks, 8, 12));
}

// A block that needs a power comes after a single door that gives it; a block that forbids one
// never comes after a door that offers it, nor forbids a power a variant starts with.
TEST(LevelBuilder, BlocksMeetTheirNecessaryAndForbiddenStones) {
  const std::vector<BlockInfo> blocks = Blocks();
  const int starting = static_cast<int>(FlagPowerStone::Mind) | static_cast<int>(FlagPowerStone::Space);
  int needing = 0;
  int forbidding = 0;
  for (int number = 0; number < kMaps; ++number) {
    SCOPED_TRACE("Map" + std::to_string(number));
    // Both masks start empty for each map and grow along it. A lone Time door adds Time to both,
    // while a pair of Time and Reality adds both powers to offered and neither to guaranteed,
    // since the player may end up without either one.
    int guaranteed = 0;
    int offered = 0;
    const nlohmann::json map = Map(number);
    for (const nlohmann::json& entry : map["children"]) {
      const int door = DoorFlag(Str(entry, "template"));
      if (door) {
        offered |= door;
        if (!entry.contains("components")) guaranteed |= door;  // a pair's doors carry their _other
      }
      const BlockInfo* block = BlockOf(blocks, entry);
      if (!block) continue;
      const int necessary = static_cast<int>(block->necessary);
      const int forbidden = static_cast<int>(block->forbidden);
      needing += necessary != 0;
      forbidding += forbidden != 0;
      // Needs are held against the narrow mask and bans against the wide one. A block needing Time
      // after a mere Time and Reality pair fails, because necessary & guaranteed is 0; a block
      // forbidding Time fails there too, because Time was offered.
      EXPECT_EQ(necessary & guaranteed, necessary) << block->name;
      EXPECT_EQ(forbidden & (offered | starting), 0) << block->name;
    }
  }
  // Without these counts the checks above would pass unnoticed on maps that use no such blocks.
  EXPECT_GT(needing, 0) << "no map uses a block that needs a power";
  EXPECT_GT(forbidding, 0) << "no map uses a block that forbids a power";
}

TEST(LevelBuilder, KnowsWhichBlocksHoldSomethingToFadeOrBreak) {
  const std::vector<BlockInfo> blocks = Blocks();
  const std::pair<const char*, bool> kCases[] = {
      {"CrateField", true}, {"BreakableWalls", true}, {"SlidingWalls", true}, {"RotatingBarsFast", true},
      {"SawPair", false},   {"HammerRun", false},     {"TrapdoorCentre", false} /* part of the ground */};
  for (const auto& [name, destroyable] : kCases) {
    const auto found = std::find_if(blocks.begin(), blocks.end(), [&](const BlockInfo& block) { return block.name == name; });
    // Ends the test here when the name is unknown, before found is dereferenced at the end of the
    // list.
    ASSERT_NE(found, blocks.end()) << name;
    EXPECT_EQ(found->destroyable, destroyable) << name;
  }
}

// Whether an obstacle placed on its own, outside a block, can be faded and broken.
bool LooseDestroyable(const nlohmann::json& entry) {
  const std::string path = Str(entry, "template");
  // Searching from position 0 only makes this a prefix test. Block templates live elsewhere and
  // are judged by BlockInfo instead.
  if (path.rfind("Templates/Level/", 0) != 0) return false;
  const nlohmann::json obstacle = nlohmann::json::parse(Read(kContent / (path + ".json")));
  for (const nlohmann::json& component : obstacle["components"]) {
    // The first PowerImpacted component decides. Absent members count as destroyable and not
    // ground, so one that sets neither gives true, and one with isGround set gives false.
    if (Str(component, "type") == "PowerImpacted") return component.value("canBeDestroyed", true) && !component.value("isGround", false);
  }
  return false;
}

// Over many layouts, not only the committed ones: the doors whose powers act on destroyable
// obstacles always have one ahead of them.
TEST(LevelBuilder, RealityAndPowerDoorsAlwaysHaveSomethingToActOnAhead) {
  const std::vector<BlockInfo> blocks = Blocks();
  int acting = 0;
  // Five seeds times 40 maps gives 200 layouts, built in memory rather than read from the content
  // folder.
  for (const uint64_t seed : {BuildSettings{}.seed, uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{99}}) {
    for (int number = 0; number < kMaps; ++number) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " Map" + std::to_string(number));
      // One flag covers several doors: door, door, crates ends false because the crates lie ahead
      // of both, while crates, door ends true and fails.
      bool waiting = false;
      const nlohmann::json map = nlohmann::json::parse(BuildMap(blocks, seed, number));
      for (const nlohmann::json& entry : map["children"]) {
        if (DoorFlag(Str(entry, "template")) & static_cast<int>(ACTS_ON_OBSTACLES)) {
          waiting = true;
          ++acting;
        }
        const BlockInfo* block = BlockOf(blocks, entry);
        if ((block && block->destroyable) || LooseDestroyable(entry)) waiting = false;
      }
      EXPECT_FALSE(waiting) << "a Reality or Power door with nothing destroyable after it";
    }
  }
  EXPECT_GT(acting, 0);
}

// Totals for one map, or for ten added up in the growth test. Doors are counted one by one, so a
// pair adds 2 to doors and 2 to pairedDoors.
struct Measure {
  int blocks = 0;
  int tiers = 0;
  int doors = 0;
  int pairedDoors = 0;
  double length = 0;
};

Measure MeasureMap(const std::vector<BlockInfo>& blocks, int number) {
  Measure measure;
  const nlohmann::json map = Map(number);
  for (const nlohmann::json& entry : map["children"]) {
    if (const BlockInfo* block = BlockOf(blocks, entry)) {
      measure.blocks += 1;
      // A negative tier adds nothing instead of lowering the sum.
      measure.tiers += std::max(block->tier, 0);
    }
    if (DoorFlag(Str(entry, "template"))) {
      measure.doors += 1;
      measure.pairedDoors += entry.contains("components");
    }
    // The Ground entry's third scale component is taken as the map's length, which stays 0 without
    // such an entry.
    if (Str(entry, "name") == "Ground") measure.length = entry["scale"][2].get<double>();
  }
  return measure;
}

TEST(LevelBuilder, MapsGrowHarderWithTheirNumber) {
  const std::vector<BlockInfo> blocks = Blocks();
  // The first levels forgive: single obstacles rather than blocks, and a single door of each power.
  for (int number = 0; number < 3; ++number) {
    const Measure forgiving = MeasureMap(blocks, number);
    EXPECT_EQ(forgiving.blocks, 0) << "Map" << number;
    EXPECT_EQ(forgiving.doors, 5) << "Map" << number;
    EXPECT_EQ(forgiving.pairedDoors, 0) << "Map" << number;
  }
  Measure early, late;
  // Sets Map1 to Map10 against Map30 to Map39, ten on each side so the totals compare directly.
  // The offset of 29 ends exactly on the last map.
  for (int number = 1; number <= 10; ++number) {
    const Measure a = MeasureMap(blocks, number);
    const Measure b = MeasureMap(blocks, number + 29);
    // The values are positional and must follow Measure's field order. Length is left at 0 because
    // it is checked map by map below.
    early = {early.blocks + a.blocks, early.tiers + a.tiers, early.doors + a.doors, early.pairedDoors + a.pairedDoors, 0};
    late = {late.blocks + b.blocks, late.tiers + b.tiers, late.doors + b.doors, late.pairedDoors + b.pairedDoors, 0};
    EXPECT_GE(a.length, 300) << "Map" << number;
    EXPECT_LE(b.length, 700) << "Map" << number + 29;
  }
  EXPECT_GT(late.blocks, early.blocks);
  // Strictly more than double: an early total of 10 needs at least 21 later.
  EXPECT_GT(late.tiers, 2 * early.tiers);
  EXPECT_GT(late.pairedDoors, 2 * early.pairedDoors) << "door pairs force more choices later";
}

}  // namespace
}  // namespace Orvane::LevelBuilder

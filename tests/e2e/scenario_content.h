#pragma once
// The shipped content with the small scenario maps of tests/e2e/maps in place of the shipped
// ones: every top folder of content/ is linked, except Maps, which holds links to the scenario
// maps. Map n is played at level n + 1, so a test picks its map through the saved level number.

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/support/test_world.h"

namespace Orvane::testing {

// Which scenario map a level number plays; the numbers are the file names in tests/e2e/maps.
enum class ScenarioMap : int {
  TimeDoor = 0,      // a Time door, then one obstacle of each kind, then the end row
  DoorPair = 1,      // a Time door (left) beside a Reality door (right)
  FivePowers = 2,    // Time, Reality, Space, Mind and Power doors, a pair, obstacles, an end saw
  Crate = 3,         // a crate across the track
  TimeAndSpace = 4,  // a Time door, a Space door, the end row
  Bare = 5,          // nothing between the start and the end row
  Showcase = 6,      // every power on one track, with obstacles each one overcomes
  FlyingDoors = 7,   // a Mind door first, then one door of every other power's own template
};

inline int LevelOf(ScenarioMap map) { return static_cast<int>(map) + 1; }

class ScenarioContent {
 public:
  ScenarioContent() {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(engine::testing::RepositoryContent())) {
      if (entry.path().filename() != "Maps") fs::create_directory_symlink(entry.path(), dir_ / entry.path().filename());
    }
    fs::create_directories(dir_ / "Maps");
    for (const auto& entry : fs::directory_iterator(ORVANE_SCENARIO_MAPS)) {
      fs::create_symlink(entry.path(), dir_ / "Maps" / entry.path().filename());
    }
  }
  const std::filesystem::path& Path() const { return dir_.Path(); }

 private:
  engine::testing::TempDir dir_;
};

}  // namespace Orvane::testing

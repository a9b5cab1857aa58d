// Who may include whom, read off the source tree: platform <- services <- game <- apps and
// tools, and inside the game core <- player <- level <- menus <- flow <- autoplay. An include that
// runs the other way is named with its file and line, so a cycle cannot creep back in.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace Orvane::testing {
namespace {

namespace fs = std::filesystem;

struct Include {
  std::string from;  // a path below the source root, with its line: "game/core/game.cpp:7"
  std::string to;    // the included path: "game/menus/coins.h"
};

std::vector<Include> IncludesUnder(const fs::path& root, const std::string& folder) {
  static const std::regex quoted(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::ifstream file(entry.path());
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, quoted)) continue;
      found.push_back({fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(number), match[1]});
    }
  }
  return found;
}

// The position of `path`'s folder among `layers` (the first path component or, with `depth` 2,
// the first two: "game/core"); -1 for a folder outside them.
int LayerOf(const std::string& path, const std::vector<std::string>& layers, int depth) {
  size_t end = 0;
  for (int i = 0; i < depth; ++i) {
    end = path.find('/', end == 0 ? 0 : end + 1);
    if (end == std::string::npos) return -1;
  }
  const auto at = std::find(layers.begin(), layers.end(), path.substr(0, end));
  return at == layers.end() ? -1 : static_cast<int>(at - layers.begin());
}

// Every include from a layer into one above it; folders of the same rank may not include each
// other either.
std::vector<std::string> UpwardIncludes(const std::vector<std::vector<std::string>>& ranks, int depth) {
  std::vector<std::string> layers;
  std::vector<int> rankOf;
  for (size_t rank = 0; rank < ranks.size(); ++rank) {
    for (const std::string& layer : ranks[rank]) {
      layers.push_back(layer);
      rankOf.push_back(static_cast<int>(rank));
    }
  }
  std::vector<std::string> upward;
  for (size_t i = 0; i < layers.size(); ++i) {
    for (const Include& include : IncludesUnder(ORVANE_SOURCE_DIR, layers[i])) {
      const int target = LayerOf(include.to, layers, depth);
      if (target < 0 || target == static_cast<int>(i)) continue;
      if (rankOf[target] >= rankOf[i]) upward.push_back(include.from + " includes " + include.to);
    }
  }
  return upward;
}

TEST(FolderLayers, NoLayerIncludesOneAboveIt) {
  EXPECT_EQ(UpwardIncludes({{"platform"}, {"services"}, {"game"}, {"apps", "tools"}}, 1), std::vector<std::string>{});
}

TEST(FolderLayers, NoFolderOfTheGameIncludesOneAboveIt) {
  EXPECT_EQ(UpwardIncludes({{"game/core"}, {"game/player"}, {"game/level"}, {"game/menus"}, {"game/flow"},
                            {"game/autoplay"}},
                           2),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace Orvane::testing

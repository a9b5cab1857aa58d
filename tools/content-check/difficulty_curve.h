#pragma once
// The difficulty curve the maps are designed to, held on the figures the balance report measured
// for new players (tools/balance: curve-new.json). The figures carry a hash of each map's file,
// so a map changed since it was measured is reported rather than judged on old figures.

#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/content-check/content_check.h"

namespace Orvane::ContentCheck {

// Every threshold of the curve. A map's "first-try rate" is the share of new players' plays
// that won it at their first attempt.
struct DifficultyCurve {
  // Levels 1 to 3 teach: most new players win each of them at the first try.
  int forgivingMaps = FORGIVING_MAPS;
  double forgivingFirstTryAtLeast = 0.6;
  // The later maps come in bands (levels 4-10, 11-20, 21-30, 31-40), each harder on average
  // than the ones before: no band's mean first-try rate above the band before it (the forgiving
  // maps first), give or take this much for the noise of the plays.
  std::vector<int> bandStarts{3, 10, 20, 30};
  double bandRiseAtMost = 0.05;
  // No map much harder than the ones after it: its first-try rate at most this far below the
  // median of the next few maps', or a player meets a wall and then an easy stretch. The median,
  // because a map whose first door gives flight is won by nearly everyone and would lift a mean.
  int followingMaps = 5;
  double dropBelowFollowingAtMost = 0.3;
  // Fewer plays of a map than this say nothing about it.
  int playsAtLeast = 30;
};

inline const DifficultyCurve kDifficultyCurve{};

// The problems of the figures against the curve and the maps of `contentRoot`.
std::vector<Problem> CheckCurve(const std::filesystem::path& contentRoot, const nlohmann::json& figures,
                                const DifficultyCurve& curve = kDifficultyCurve);

}  // namespace Orvane::ContentCheck

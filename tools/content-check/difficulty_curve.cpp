/*
 * Compares each map's measured first-try win rate with the intended course of difficulty.
 * CheckCurve indexes the figures by map name, then walks the map files in level order to build one
 * list of rates, reporting figures that are absent, stale or based on too few plays. Three tests
 * run over that list: a minimum for the opening maps, band averages that must not rise noticeably,
 * and single maps far harder than those right after them. The position in the list is the map's
 * number, which the tests and their messages rely on.
 */
#include "tools/content-check/difficulty_curve.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/scene/fnv1a.h"

namespace Orvane::ContentCheck {
namespace {

namespace fs = std::filesystem;

// Rounds to the nearest whole percent, 0.625 giving 62.5 + 0.5 = 63. The tests compare unrounded
// shares, so two values in a message can look alike.
std::string Percent(double share) { return std::to_string(static_cast<int>(share * 100.0 + 0.5)) + "%"; }

// Reads the raw bytes, so a change in whitespace or line endings alone already alters the hash.
// The result is compared as text, so the figures must hold the same form: 16 lower-case hex digits
// with leading zeros.
std::string FileHash(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  engine::Fnv1a hash;
  hash.Add(text.str());
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.Value()));
  return hex;
}

// A figure absent from the entry keeps an empty or zero value, so it shows up as stale or as too
// few plays.
struct Measured {
  std::string hash;
  int plays = 0;
  double firstTry = 0.0;
};

// Covers from up to but not including to; an empty range gives 0 instead of dividing by zero.
double Mean(const std::vector<double>& rates, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += rates[i];
  return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

double Median(const std::vector<double>& rates, size_t from, size_t to) {
  std::vector<double> sorted(rates.begin() + static_cast<std::ptrdiff_t>(from), rates.begin() + static_cast<std::ptrdiff_t>(to));
  std::sort(sorted.begin(), sorted.end());
  const size_t middle = sorted.size() / 2;
  return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

}  // namespace

std::vector<Problem> CheckCurve(const fs::path& contentRoot, const nlohmann::json& figures, const DifficultyCurve& curve) {
  std::vector<Problem> problems;
  const auto report = [&](const std::string& path, const std::string& message) { problems.push_back({path, message}); };
  std::map<std::string, Measured> measured;
  if (figures.is_object() && figures.contains("maps") && figures["maps"].is_array()) {
    for (const nlohmann::json& entry : figures["maps"]) {
      if (!entry.is_object() || !entry.contains("map") || !entry["map"].is_string()) continue;
      // If a map is listed twice, the later entry replaces the earlier.
      measured[entry["map"].get<std::string>()] = Measured{entry.value("hash", ""), entry.value("plays", 0),
                                                            entry.value("firstTryWinRate", 0.0)};
    }
  }
  // The level loader's maps: Map0, Map1 … up to the first gap.
  std::vector<double> rates;
  for (int number = 0; fs::exists(contentRoot / "Maps" / ("Map" + std::to_string(number) + ".json")); ++number) {
    const std::string map = "Map" + std::to_string(number);
    const std::string path = "Maps/" + map;
    const auto found = measured.find(map);
    if (found == measured.end()) {
      report(path, "has no balance figures: run tools/balance/balance_report.sh");
      // Keeps the list aligned with the map numbers. The zero takes part in the tests below, so an
      // unmeasured map can cause further reports.
      rates.push_back(0.0);
      continue;
    }
    if (found->second.hash != FileHash(contentRoot / (path + ".json"))) {
      report(path, "changed since its balance figures were measured: run tools/balance/balance_report.sh");
    }
    if (found->second.plays < curve.playsAtLeast) {
      report(path, "was measured over " + std::to_string(found->second.plays) + " plays, fewer than " +
                       std::to_string(curve.playsAtLeast));
    }
    rates.push_back(found->second.firstTry);
  }
  // With no maps there are no levels to average or name.
  if (rates.empty()) return problems;

  const size_t forgiving = std::min(rates.size(), static_cast<size_t>(curve.forgivingMaps));
  for (size_t i = 0; i < forgiving; ++i) {
    if (rates[i] < curve.forgivingFirstTryAtLeast) {
      report("Maps/Map" + std::to_string(i), "is won at the first try by " + Percent(rates[i]) + " of new players, fewer than " +
                                                 Percent(curve.forgivingFirstTryAtLeast));
    }
  }
  double before = Mean(rates, 0, forgiving);
  std::string beforeName = "levels 1-" + std::to_string(forgiving);
  for (size_t band = 0; band < curve.bandStarts.size(); ++band) {
    // Band starts are map numbers from zero while messages count levels from one: starts of 3 and
    // 8 make the band "levels 4-8". The last band runs to the final map, and bands beyond it are
    // skipped, which needs the starts in ascending order.
    const size_t from = static_cast<size_t>(curve.bandStarts[band]);
    const size_t to = band + 1 < curve.bandStarts.size() ? static_cast<size_t>(curve.bandStarts[band + 1]) : rates.size();
    if (from >= rates.size()) break;
    const double mean = Mean(rates, from, std::min(to, rates.size()));
    const std::string name = "levels " + std::to_string(from + 1) + "-" + std::to_string(std::min(to, rates.size()));
    // With 0.50 before and an allowed rise of 0.05, a mean of 0.56 is reported and 0.54 passes.
    if (mean > before + curve.bandRiseAtMost) {
      report("Maps", name + " are won at the first try by " + Percent(mean) + " of new players, more than " + beforeName +
                         " (" + Percent(before) + "): later maps must be harder");
    }
    // Moves on even after a report, so each band is judged against its direct predecessor.
    before = mean;
    beforeName = name;
  }
  for (size_t i = 0; i + 1 < rates.size(); ++i) {
    // The window shrinks near the end: with 10 maps and 3 to follow, map 8 is compared with map 9
    // alone. The last map has no followers and is not tested.
    const size_t to = std::min(rates.size(), i + 1 + static_cast<size_t>(curve.followingMaps));
    // With the median, one unusually easy map among several followers does not make this one look
    // too hard: 0.5, 0.5 and 0.9 give 0.5.
    const double following = Median(rates, i + 1, to);
    if (rates[i] < following - curve.dropBelowFollowingAtMost) {
      report("Maps/Map" + std::to_string(i), "is won at the first try by " + Percent(rates[i]) + " of new players, the next " +
                                                 std::to_string(to - i - 1) + " maps by " + Percent(following) +
                                                 ": much harder than the ones after it");
    }
  }
  return problems;
}

}  // namespace Orvane::ContentCheck

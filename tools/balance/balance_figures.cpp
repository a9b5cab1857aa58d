/*
 * Condenses the plays' records into figures and writes them as JSON and as Markdown tables. Gather
 * fills the per-map figures from the curve plays and the economy figures from a separate set of
 * plays, and neither set touches the other's part. CurveJson and Markdown then only read the
 * finished report. Rates and means are worked out from the stored counts when asked for, and give
 * 0 when there is nothing to divide by.
 */
#include "tools/balance/balance_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>
#include <tuple>

namespace Orvane::Balance {
namespace {

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Percent(double share) { return Fixed(100.0 * share, 0) + "%"; }

// Finds the map's figures or adds empty ones. The reference holds only until the next map is
// added, since growing the vector can move its elements.
MapFigures& FiguresOf(std::vector<MapFigures>& maps, const std::string& map) {
  for (MapFigures& figures : maps) {
    if (figures.map == map) return figures;
  }
  MapFigures& added = maps.emplace_back();
  added.map = map;
  return added;
}

// Works in two passes: the first sorts the records by map and play, the second counts each play's
// attempts. The groups point into `records`, which must stay unchanged meanwhile.
void GatherCurve(const std::vector<Record>& records, std::vector<MapFigures>& maps) {
  // One play's attempts on one level, in order.
  std::map<std::tuple<std::string, int, int>, std::vector<const AttemptRecord*>> plays;
  for (const Record& record : records) {
    if (const auto* track = std::get_if<TrackRecord>(&record)) {
      FiguresOf(maps, track->map).track = *track;
    } else if (const auto* obstacle = std::get_if<ObstacleRecord>(&record)) {
      MapFigures& figures = FiguresOf(maps, obstacle->map);
      // Every play of a map reports the same obstacles; one copy draws the strip.
      const bool known = std::any_of(figures.obstacles.begin(), figures.obstacles.end(), [&](const ObstacleRecord& seen) {
        // Exact comparison of floats works because the same text in two plays' lines is read back
        // as the same number.
        return seen.x0 == obstacle->x0 && seen.z0 == obstacle->z0 && seen.kind == obstacle->kind;
      });
      if (!known) figures.obstacles.push_back(*obstacle);
    } else if (const auto* attempt = std::get_if<AttemptRecord>(&record)) {
      // Attempts are kept in the order of the records, which makes the front one the first try.
      // Attempts with the same map, seed and level count as one play.
      plays[{attempt->map, attempt->run, attempt->level}].push_back(attempt);
    }
  }
  for (const auto& [key, attempts] : plays) {
    MapFigures& figures = FiguresOf(maps, std::get<0>(key));
    figures.plays += 1;
    if (attempts.front()->outcome == AttemptRecord::Outcome::Won) figures.firstTryWins += 1;
    // Lost, lost, won adds two deaths, one win and 3 to attemptsToWin. A stuck attempt adds to no
    // count here, though its play is still in `plays` and so lowers the rates.
    for (const AttemptRecord* attempt : attempts) {
      if (attempt->outcome == AttemptRecord::Outcome::Lost) {
        figures.deaths += 1;
        figures.deathsByKind[attempt->kind] += 1;
        figures.lost.push_back(*attempt);
      } else if (attempt->outcome == AttemptRecord::Outcome::Won) {
        figures.won += 1;
        figures.attemptsToWin += attempt->attempt;
        figures.winSeconds.push_back(attempt->seconds);
        // A win or a skip closes the play on this level; attempts after it are not counted.
        break;
      } else if (attempt->outcome == AttemptRecord::Outcome::Skipped) {
        figures.skipped += 1;
        break;
      }
    }
  }
  // Sorted by number, so that Map2 comes before Map10, which sorting by name would turn round.
  // Names without a number give -1 and come first.
  std::sort(maps.begin(), maps.end(), [](const MapFigures& a, const MapFigures& b) { return MapNumber(a.map) < MapNumber(b.map); });
}

void GatherEconomy(const std::vector<Record>& records, EconomyFigures& economy) {
  std::set<int> plays;
  std::set<int> afforded;
  for (const Record& record : records) {
    if (const auto* attempt = std::get_if<AttemptRecord>(&record)) {
      plays.insert(attempt->run);
      if (attempt->outcome == AttemptRecord::Outcome::Won) economy.wallsByLevel[attempt->level].push_back(attempt->walls);
    } else if (const auto* afford = std::get_if<AffordRecord>(&record)) {
      // Only a play's first afford record counts; insert reports false for a seed already seen.
      if (afforded.insert(afford->run).second) economy.affordAfterLevel[afford->level] += 1;
    }
  }
  economy.plays = static_cast<int>(plays.size());
  // With 20 seeds seen in attempts and 14 in afford records, 6 never covered the price.
  economy.never = economy.plays - static_cast<int>(afforded.size());
}

}  // namespace

int MapNumber(const std::string& map) {
  // rfind from position 0 tests only the start of the name. A bare "Map" has no digits and is
  // refused too.
  if (map.rfind("Map", 0) != 0 || map.size() == 3) return -1;
  int number = 0;
  for (size_t i = 3; i < map.size(); ++i) {
    if (map[i] < '0' || map[i] > '9') return -1;
    // "Map12" goes from 0 to 1 to 12.
    number = number * 10 + (map[i] - '0');
  }
  return number;
}

double MapFigures::MeanWinSeconds() const {
  if (winSeconds.empty()) return 0.0;
  return std::accumulate(winSeconds.begin(), winSeconds.end(), 0.0) / static_cast<double>(winSeconds.size());
}

// Cumulative: with 4 plays, of which 1 covered it after level 3 and 2 after level 5, level 4 gives
// 0.25 and level 5 gives 0.75.
double EconomyFigures::AffordedBy(int level) const {
  if (plays == 0) return 0.0;
  int count = 0;
  for (const auto& [after, playsThen] : affordAfterLevel) {
    if (after <= level) count += playsThen;
  }
  return static_cast<double>(count) / plays;
}

int EconomyFigures::MedianLevel() const {
  int count = 0;
  for (const auto& [after, playsThen] : affordAfterLevel) {
    count += playsThen;
    // The map runs by rising level, so the first level to reach half is the median. With 4 plays
    // and counts of 1 at level 3 and 2 at level 5, 2 is below 4 but 6 is not, so the answer is 5.
    // Plays that never covered it are part of `plays` and push the median up.
    if (2 * count >= plays) return after;
  }
  return 0;
}

Report Gather(const std::string& skill, const std::vector<Record>& curvePlays, const std::vector<Record>& economyPlays) {
  Report report{skill, {}, {}};
  GatherCurve(curvePlays, report.maps);
  GatherEconomy(economyPlays, report.economy);
  return report;
}

// Rates are rounded to three decimals, so 2 of 3 becomes 0.667, attempts to two and seconds to
// one. The ordered type keeps the keys as listed. A map without a known hash still gets its entry.
nlohmann::ordered_json CurveJson(const Report& report, const std::map<std::string, std::string>& mapHashes) {
  nlohmann::ordered_json maps = nlohmann::ordered_json::array();
  for (const MapFigures& figures : report.maps) {
    const auto hash = mapHashes.find(figures.map);
    maps.push_back({{"map", figures.map},
                    {"hash", hash == mapHashes.end() ? std::string() : hash->second},
                    {"plays", figures.plays},
                    {"firstTryWinRate", std::round(figures.FirstTryWinRate() * 1000.0) / 1000.0},
                    {"wonRate", std::round(figures.WonRate() * 1000.0) / 1000.0},
                    {"meanAttemptsToWin", std::round(figures.MeanAttemptsToWin() * 100.0) / 100.0},
                    {"meanWinSeconds", std::round(figures.MeanWinSeconds() * 10.0) / 10.0}});
  }
  return {{"skill", report.skill}, {"maps", std::move(maps)}};
}

std::string Markdown(const Report& report) {
  std::string text = "# Balance: " + report.skill + " players\n\n";
  text += "| map | plays | won first try | won | attempts to win | skipped | seconds per won level | deaths | most deaths |\n";
  text += "|---|---|---|---|---|---|---|---|---|\n";
  for (const MapFigures& figures : report.maps) {
    std::vector<std::pair<int, std::string>> kinds;
    for (const auto& [kind, count] : figures.deathsByKind) kinds.push_back({count, kind});
    // The count comes first in each pair and the reverse iterators put the largest first; equal
    // counts fall in reverse order of name.
    std::sort(kinds.rbegin(), kinds.rend());
    std::string most;
    for (size_t i = 0; i < std::min<size_t>(3, kinds.size()); ++i) {
      most += (most.empty() ? "" : ", ") + kinds[i].second + " " + std::to_string(kinds[i].first);
    }
    text += "| " + figures.map + " | " + std::to_string(figures.plays) + " | " + Percent(figures.FirstTryWinRate()) + " | " +
            Percent(figures.WonRate()) + " | " + Fixed(figures.MeanAttemptsToWin(), 2) + " | " +
            std::to_string(figures.skipped) + " | " + Fixed(figures.MeanWinSeconds(), 1) + " | " +
            std::to_string(figures.deaths) + " | " + most + " |\n";
  }
  const EconomyFigures& economy = report.economy;
  // Without economy plays the whole section is left out, so a report on the curve alone is valid.
  if (economy.plays > 0) {
    text += "\n## The first upgrade without videos\n\n";
    text += std::to_string(economy.plays) + " plays from a fresh install; the level last won when the balance first covered "
            "the first upgrade:\n\n| by level | share of plays |\n|---|---|\n";
    for (int level = 1; level <= 8; ++level) text += "| " + std::to_string(level) + " | " + Percent(economy.AffordedBy(level)) + " |\n";
    // MedianLevel returns 0 when half the plays never got there, which is written as "never".
    text += "\nMedian level: " + (economy.MedianLevel() ? std::to_string(economy.MedianLevel()) : std::string("never")) +
            "; never within the plays: " + std::to_string(economy.never) + ".\n\n| level | wins | mean walls per win |\n|---|---|---|\n";
    for (const auto& [level, walls] : economy.wallsByLevel) {
      // A level is in this map only once a win has been added to it, so the size is at least 1.
      const double mean = std::accumulate(walls.begin(), walls.end(), 0.0) / static_cast<double>(walls.size());
      text += "| " + std::to_string(level) + " | " + std::to_string(walls.size()) + " | " + Fixed(mean, 2) + " |\n";
    }
  }
  return text;
}

}  // namespace Orvane::Balance

#pragma once
// The balance report's figures, gathered from the plays' records: per map, how often a player
// wins it at the first try, how many tries a win takes, what kills them and where, and how long
// a won level lasts; over the plays from a fresh install without videos, the level whose reward
// first covers the first upgrade.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/balance/attempt_record.h"

namespace Orvane::Balance {

struct MapFigures {
  std::string map;
  int plays = 0;          // plays that started on it
  int firstTryWins = 0;
  int won = 0;            // plays that won it within their attempts
  int attemptsToWin = 0;  // summed over the plays that won it
  int skipped = 0;
  int deaths = 0;
  std::map<std::string, int> deathsByKind;
  std::vector<AttemptRecord> lost;  // where each death was
  std::vector<double> winSeconds;
  TrackRecord track;
  std::vector<ObstacleRecord> obstacles;

  double FirstTryWinRate() const { return plays ? static_cast<double>(firstTryWins) / plays : 0.0; }
  double WonRate() const { return plays ? static_cast<double>(won) / plays : 0.0; }
  double MeanAttemptsToWin() const { return won ? static_cast<double>(attemptsToWin) / won : 0.0; }
  double MeanWinSeconds() const;
};

struct EconomyFigures {
  int plays = 0;
  std::map<int, int> affordAfterLevel;  // plays by the level last won when the first upgrade was covered
  int never = 0;                        // plays that never covered it
  std::map<int, std::vector<int>> wallsByLevel;  // walls broken by each win, by level

  // Plays that covered the first upgrade by the end of `level`, of all plays.
  double AffordedBy(int level) const;
  // Half the plays covered it by then; 0 when half never did.
  int MedianLevel() const;
};

struct Report {
  std::string skill;
  std::vector<MapFigures> maps;  // by map number
  EconomyFigures economy;
};

// Curve plays start on one map each and play it until it is won or skipped; economy plays start
// from the first level.
Report Gather(const std::string& skill, const std::vector<Record>& curvePlays, const std::vector<Record>& economyPlays);

// The figures the content check holds the curve on, with a hash of each map's file so that it
// can tell figures of a map that has changed since.
nlohmann::ordered_json CurveJson(const Report& report, const std::map<std::string, std::string>& mapHashes);
// The report for people: a table of the curve, the deaths by kind, the economy.
std::string Markdown(const Report& report);

// Map number of "Map12": 12; -1 for any other name.
int MapNumber(const std::string& map);

}  // namespace Orvane::Balance

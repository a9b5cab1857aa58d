/*
 * Builds two tables from the summaries: the results of the test groups set against their version's
 * control, and the check of the groups' sizes. Both start from the same map of versions to groups,
 * whose lists are never empty and hold the control at the front. Retention is counted from the
 * cohort rows as successes out of n, while the other metrics come from stored sums and squares
 * over the group's players. The statistics may answer null, and the row helpers then write blank
 * cells so that rows keep the width of the header.
 */
#include "tools/dashboard/ab_tables.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "tools/dashboard/ab_statistics.h"
#include "tools/dashboard/calendar_days.h"
#include "tools/dashboard/filters.h"
#include "tools/dashboard/session_figures.h"

namespace dashboard {
namespace {

// The groups under test, by version, each version's control first.
std::map<std::string, std::vector<std::string>> Versions(const Summaries& summaries) {
  std::map<std::string, std::vector<std::string>> versions;
  for (const GroupTotals& g : summaries.groups) {
    // Players outside a test carry `kNoGroup` and belong to no version, so they get no row in
    // either table.
    if (g.group != kNoGroup) versions[TestVersionOf(g.group)].push_back(g.group);
  }
  for (auto& [version, groups] : versions) {
    std::sort(groups.begin(), groups.end(), [&](const std::string& a, const std::string& b) {
      // False sorts before true, so the group named like the control comes first and the rest
      // follow by name: "3-a", "3-b", "3-control" becomes "3-control", "3-a", "3-b". Without such
      // a name the first by name ends up at the front and is used as the control.
      return std::pair(a != version + "-control", a) < std::pair(b != version + "-control", b);
    });
  }
  return versions;
}

struct Rate {
  std::int64_t successes = 0;
  std::int64_t n = 0;
};

// Players back `after` days after their first day, over the cohorts that day has come for.
std::map<std::string, Rate> Returned(const Summaries& summaries, std::int64_t after) {
  // The latest day in the summaries stands for today, so the result depends on the data and not on
  // the clock.
  std::optional<std::int64_t> lastDay;
  for (const DayTotals& d : summaries.days) {
    if (const auto day = DayNumber(d.day)) lastDay = std::max(lastDay.value_or(*day), *day);
  }
  std::map<std::string, Rate> rates;
  for (const CohortReturn& c : summaries.cohorts) {
    const auto first = DayNumber(c.firstDay);
    // A cohort too young to have reached the day is left out of both counts, or its players would
    // pass for ones who did not return. With a last day of 10 January and `after` 7, first days up
    // to 3 January count and 4 January does not.
    if (!first || !lastDay || *first + after > *lastDay) continue;
    // The offset 0 row holds the cohort's size and the `after` row those who came back. Both pass
    // the same age test above, so successes and n cover the same cohorts.
    if (c.dayOffset == 0) rates[c.group].n += c.players;
    if (c.dayOffset == after) rates[c.group].successes += c.players;
  }
  return rates;
}

// Adds three cells in either case: mean, low and high.
void AddInterval(std::vector<Cell>& row, const std::optional<Interval>& interval) {
  if (!interval) {
    row.insert(row.end(), {std::string(), std::string(), std::string()});
    return;
  }
  row.insert(row.end(), {interval->estimate, interval->low, interval->high});
}

// Adds five cells in either case, from vs_control to significant. The control is not compared with
// itself and says "control" in the last one; a group without a comparison leaves all five blank.
void AddDifference(std::vector<Cell>& row, bool isControl, const std::optional<Difference>& difference) {
  if (isControl || !difference) {
    row.insert(row.end(), {std::string(), std::string(), std::string(), std::string(),
                           std::string(isControl ? "control" : "")});
    return;
  }
  row.insert(row.end(), {difference->difference.estimate, difference->difference.low, difference->difference.high,
                         difference->pValue, std::string(difference->significant ? "yes" : "no")});
}

}  // namespace

StatTable AbResults(const Summaries& summaries) {
  StatTable table{"ab_results",
                  "A/B results per player: mean and 95% interval of each group, and its difference from the "
                  "version's control with its interval, p-value and whether it is significant at 5% (Welch's "
                  "t-test for means, two-proportion z-test for retention)",
                  {"metric", "group", "version", "players", "mean", "low", "high", "vs_control", "vs_low", "vs_high",
                   "p_value", "significant"},
                  {},
                  {}};
  std::map<std::string, std::int64_t> players;
  for (const GroupTotals& g : summaries.groups) players[g.group] = g.players;
  std::map<std::pair<std::string, std::string>, Sample> samples;  // metric, group
  for (const GroupMoments& m : summaries.moments) {
    // The sample's n is the group's whole player count, so the mean is spread over all its
    // players, including any who added nothing to the sum.
    samples[{m.metric, m.group}] = {static_cast<double>(players[m.group]), m.moments.sum, m.moments.sumOfSquares};
  }
  const auto versions = Versions(summaries);
  for (const auto& [metric, after] : {std::pair<const char*, std::int64_t>{"d1_retention", 1}, {"d7_retention", 7}}) {
    const std::map<std::string, Rate> rates = Returned(summaries, after);
    const auto rateOf = [&](const std::string& group) {
      // A group without cohort rows gets a rate of 0 out of 0, for which the statistics answer
      // null and the cells stay blank.
      const auto found = rates.find(group);
      return found == rates.end() ? Rate{} : found->second;
    };
    for (const auto& [version, groups] : versions) {
      const Rate control = rateOf(groups.front());
      for (const std::string& group : groups) {
        const Rate rate = rateOf(group);
        // The players shown here are those of the counted cohorts, so the figure can be lower than
        // the group's total in the rows of the other metrics.
        std::vector<Cell> row = {std::string(metric), group, version, rate.n};
        AddInterval(row, RateInterval(rate.successes, rate.n));
        AddDifference(row, group == groups.front(), CompareRates(rate.successes, rate.n, control.successes, control.n));
        table.rows.push_back(std::move(row));
      }
    }
  }
  for (const char* metric : kPlayerMetricNames) {
    for (const auto& [version, groups] : versions) {
      const auto sampleOf = [&](const std::string& group) {
        const auto found = samples.find({metric, group});
        // A group with no moments for a metric counts as players who all scored zero, not as
        // missing: with two or more players its row shows a mean of 0.
        return found == samples.end() ? Sample{static_cast<double>(players[group]), 0, 0} : found->second;
      };
      const Sample control = sampleOf(groups.front());
      for (const std::string& group : groups) {
        const Sample sample = sampleOf(group);
        std::vector<Cell> row = {std::string(metric), group, version, players[group]};
        AddInterval(row, MeanInterval(sample));
        AddDifference(row, group == groups.front(), CompareMeans(sample, control));
        table.rows.push_back(std::move(row));
      }
    }
  }
  return table;
}

StatTable SampleRatios(const Summaries& summaries) {
  StatTable table{"sample_ratio",
                  "Sample ratio: each group's players against an even split of its test version (chi-square); a "
                  "p-value below 0.001 means the split is broken and the version's results cannot be trusted",
                  {"version", "group", "players", "expected", "chi_square", "p_value", "split"},
                  {},
                  {}};
  std::map<std::string, std::int64_t> players;
  for (const GroupTotals& g : summaries.groups) players[g.group] = g.players;
  for (const auto& [version, groups] : Versions(summaries)) {
    std::vector<std::int64_t> sizes;
    std::int64_t total = 0;
    for (const std::string& group : groups) {
      sizes.push_back(players[group]);
      total += players[group];
    }
    // One check covers the whole version, so its chi-square and p-value are repeated on the rows
    // of all its groups. It is null for a version with a single group, which then cannot be called
    // broken.
    const std::optional<SampleRatio> check = EvenSplitCheck(sizes);
    const bool broken = check && check->pValue < kSampleRatioAlarm;
    if (broken) {
      // The first broken version opens the sentence and later ones are added after a comma; the
      // ending is put on after the loop. Versions 3 and 4 give "Uneven split in test version 3, 4:
      // the groups' sizes…".
      table.alert += (table.alert.empty() ? "Uneven split in test version " : ", ") + (version.empty() ? "(none)" : version);
    }
    for (const std::string& group : groups) {
      std::vector<Cell> row = {version, group, players[group],
                               static_cast<double>(total) / static_cast<double>(groups.size())};
      if (check) {
        row.insert(row.end(), {check->chiSquare, check->pValue, std::string(broken ? "BROKEN" : "ok")});
      } else {
        row.insert(row.end(), {std::string(), std::string(), std::string()});
      }
      table.rows.push_back(std::move(row));
    }
  }
  if (!table.alert.empty()) table.alert += ": the groups' sizes are not the even split they were assigned.";
  return table;
}

}  // namespace dashboard

#pragma once
// The summary tables both stores keep beside the raw bodies, written in the transaction that
// stores a body, so that a stored session is always counted and a counted one always stored.
// One set of statements serves SQLite and PostgreSQL: both speak the same upserts
// (INSERT … ON CONFLICT … DO UPDATE) and column types, and each store only says how to run one.
//
// Tables (every one keyed by its first columns):
//   summary_half_hours     receive half hour (UTC) × group × A/B version × app version × platform:
//                          sessions, body bytes, play time, ad shows and revenue (banners too), fps
//                          sums and lowest; a day of any accepted time zone is a run of its rows
//   summary_lengths        receive day × cell × session-length bucket: sessions
//   summary_players        cell × player: first receive half hour (for cohorts), last level played
//   summary_group_players  cell: players
//   summary_player_days    receive day × cell × player (whether a player was counted that day)
//   summary_day_players    receive day × cell: players
//   summary_cohorts        first day seen × cell × days since (0 and the retention days):
//                          players of that cohort seen again that day
//   summary_player_totals  cell × player: sessions, ad revenue, level wins
//   summary_group_moments  cell × metric (of summary_player_totals): sum and sum of squares
//                          over the cell's players
//   summary_cohort_revenue first day seen × cell × days since (0 to 30): ad revenue
//   summary_session_seconds receive day × cell × real or game time × finer length bucket:
//                          sessions
//   summary_reach          day × cell × window (7, 30 days): the change in players seen over
//                          the window ending that day (see dashboard::ReachChange)
//   summary_player_levels  cell × player × level: whether won, whether lost
//   summary_level_plays    level × cell: plays, wins, losses, finished plays and their time
//   summary_level_players  level × cell: players who started, won, lost, and stopped there
//   summary_level_stops    level × cell × day last seen: players whose last play was on the
//                          level
//   summary_left_out       member: values left out
// A cell is a group (ab_group) and a segment (SummarySegment): the app version the row counts,
// one value or any, and the platform, of one group or of every group together. Each session
// counts in the four cells it belongs to, so a player is a player of each, and a filter, or
// the overall rows, reads one cell's counters (a cell per platform, which add up: a device has
// one) rather than adding up groups or versions that one device may have been seen in.
// Counts of distinct players are kept as counters, moved by the row that records a player the
// first time, so that reading them costs one row per day or level, never one per player.
//
// Rows are locked in one order: each player's own rows (players, player_days, player_levels,
// player_totals) by player, then the counters (day_players, cohorts, reach, cohort_revenue,
// group_players, group_moments, level_plays, level_players, level_stops, lengths,
// session_seconds, left_out, half_hours), each by ascending key; so two collectors
// writing to one
// PostgreSQL database at once wait for each other rather than deadlock.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/dashboard/filters.h"
#include "tools/dashboard/session_figures.h"
#include "tools/dashboard/summaries.h"

namespace Orvane {

using SqlValue = std::variant<std::string_view, std::int64_t, double>;
// Every column as text (a NULL as ""), doubles to their last digit.
using SqlRows = std::vector<std::vector<std::string>>;
// A column of SqlRows as the number it holds (0 for a NULL).
inline std::int64_t IntColumn(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }
inline double RealColumn(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// One connection of a store, inside whatever transaction the store opened.
class SqlSession {
 public:
  virtual ~SqlSession() = default;
  // Runs one statement with parameters $1, $2, …; false when it failed. `rows`, when given,
  // receives what it returned.
  virtual bool Run(const std::string& sql, std::span<const SqlValue> values, SqlRows* rows) = 0;
  bool Run(const std::string& sql, std::initializer_list<SqlValue> values, SqlRows* rows = nullptr) {
    return Run(sql, std::span<const SqlValue>(values.begin(), values.size()), rows);
  }
  // Rows the last statement inserted, updated or deleted.
  virtual std::int64_t Changes() = 0;
  // Appended to a SELECT whose row the transaction goes on to update: "" where the store has
  // only one writer at a time, " FOR UPDATE" where several.
  virtual const char* RowLock() const = 0;
};

// The statements that create the tables when missing.
const std::vector<std::string>& SummarySchema();
// False when the summary tables are of an older layout than SummarySchema's: ReExtractSummaries
// rebuilds them. Run it outside a transaction: on PostgreSQL a failed statement ends one.
bool SummaryLayoutIsCurrent(SqlSession& sql);

enum class CellGroups { One, All };
// The segment of a cell: the app version (none for any) and the platform.
std::string SummarySegment(CellGroups groups, const std::optional<std::string>& appVersion,
                           const std::string& platform);
// A session waiting for the transaction that stores it.
struct PendingSession {
  const std::string& key;
  const std::string& receivedAt;
  const std::string& body;
  const dashboard::Extraction& figures;
  std::optional<bool> stored{};  // set once its transaction committed; null when it failed
  bool done = false;
};

// Stores a batch of sessions in the caller's transaction: each body whose key is new, with
// its player's rows, then the counters of all of them added up and written once. Sets each
// one's `stored` (new or not); false when a statement failed, and the caller rolls back.
bool StoreSessions(SqlSession& sql, std::vector<PendingSession*> batch);
// What the stored sessions' bodies weigh in all and since `day` ("YYYY-MM-DD"), from the
// summaries; null when a statement failed.
std::optional<std::pair<std::int64_t, std::int64_t>> SummarisedBytes(SqlSession& sql, const std::string& day);
// The summaries `filters` keep; null when a statement failed. The figures of half hours follow
// the filters' time zone; those kept by day count UTC days.
std::optional<dashboard::Summaries> ReadSummaries(SqlSession& sql, const dashboard::Filters& filters);
// Makes the summary tables afresh, of this layout, and extracts every stored body again, a
// page of rows at a time in arrival order (so the last level of each player comes out as it
// did); the rows read.
std::optional<std::int64_t> ReExtractSummaries(SqlSession& sql);

}  // namespace Orvane

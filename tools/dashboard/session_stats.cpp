/*
 * Turns raw session documents into the dashboard's tables in two stages. Read first reduces each
 * document to a Session holding the members the figures need; each table function then walks those
 * sessions, accumulates figures under an (axis value, group) key and lets Rows flatten the sorted
 * map. The table functions share the parsed sessions without changing them, so they do not depend
 * on one another. Only the funnel depends on the order of the sessions.
 */
#include "tools/dashboard/session_stats.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

namespace dashboard {
namespace {

using Json = nlohmann::json;

// Shown for sessions uploaded before the player had a group.
constexpr const char* kNoGroup = "none";

// A missing member and one of the wrong type both read as an empty string, so callers need a
// single check for "not given".
std::string Text(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Integers and fractions are both accepted. A missing value becomes 0 and can no longer be told
// from a reported 0, which is why Fps skips zeros.
double Number(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_number() ? found->get<double>() : 0.0;
}

// Returns a reference into the given object, valid only while that object lives. The fallback is
// static so that the reference stays valid when the member is absent, and callers can loop without
// a check.
const Json& Array(const Json& object, const char* key) {
  static const Json empty = Json::array();
  const auto found = object.find(key);
  return found != object.end() && found->is_array() ? *found : empty;
}

struct Game {
  std::int64_t level = 0;
  std::string status;  // START, WIN or LOSE
  double playtimeMs = 0;
};

// The members of one document the figures use, read leniently: a client of another version
// that leaves a member out still counts for the rest.
struct Session {
  std::string day;
  std::string group;
  std::string player;
  double playtimeMs = 0;
  double fpsNoAds = 0;
  double fpsAds = 0;
  double interstitialShows = 0;
  double rewardedShows = 0;
  double interstitialRevenue = 0;
  double rewardedRevenue = 0;
  std::vector<Game> games;
};

// Entries that are not objects are passed over, and one without a numeric "revenue" adds 0, so a
// single odd entry does not cost the session its other revenue.
double Revenue(const Json& ads) {
  double sum = 0;
  for (const Json& ad : ads) {
    if (ad.is_object()) sum += Number(ad, "revenue");
  }
  return sum;
}

// Returns false before anything is written to `out`. Once the "session" object is found the read
// succeeds, whatever other members are missing.
bool Read(const SessionText& text, Session& out) {
  // The last argument turns parse exceptions off: malformed text gives a discarded value, which is
  // not an object and so fails the next test.
  const Json document = Json::parse(text.body, nullptr, false);
  if (!document.is_object()) return false;
  const auto found = document.find("session");
  if (found == document.end() || !found->is_object()) return false;
  const Json& session = *found;
  // A shorter timestamp is taken whole, since substr from 0 does not throw.
  out.day = std::string(text.receivedAt.substr(0, 10));
  out.group = Text(document, "game_ab_testing");
  // Covers a missing, a non-text and an empty group alike, so all three land in the same row.
  if (out.group.empty()) out.group = kNoGroup;
  out.player = Text(document, "device_key");
  out.playtimeMs = Number(session, "playtime");
  out.fpsNoAds = Number(session, "fps_no_ads");
  out.fpsAds = Number(session, "fps_ads");
  if (const auto events = session.find("events"); events != session.end() && events->is_object()) {
    out.interstitialShows = Number(*events, "interstitial_show");
    out.rewardedShows = Number(*events, "rewarded_show");
  }
  out.interstitialRevenue = Revenue(Array(session, "ads_interstitial"));
  out.rewardedRevenue = Revenue(Array(session, "ads_rewarded"));
  for (const Json& game : Array(session, "games")) {
    if (!game.is_object()) continue;
    const auto level = game.find("level");
    // A game cannot be placed without a level, so it is dropped while the session still counts. A
    // level written as 3.0 is a float in JSON and is dropped too.
    if (level == game.end() || !level->is_number_integer()) continue;
    out.games.push_back({level->get<std::int64_t>(), Text(game, "status"), Number(game, "playtime")});
  }
  return true;
}

using Key = std::pair<Cell, std::string>;  // axis value, group

// Compares the axis value first, then the group. Levels are held as integers, so 2 sorts before
// 10; as text they would come the other way round.
struct KeyLess {
  bool operator()(const Key& a, const Key& b) const { return a < b; }
};

// Iteration runs in key order, which is what makes the rows sorted. Indexing a new key
// value-initialises its figures, so plain counters start at 0.
template <typename Figures>
using Grouped = std::map<Key, Figures, KeyLess>;

// Puts the two key cells first and appends whatever `emit` returns. The emitted cells must follow
// the order of the table's columns from the third on, because nothing checks the match. In Daily,
// 3 sessions by 2 players in group A become {day, "A", 3, 2}.
template <typename Figures, typename Emit>
std::vector<std::vector<Cell>> Rows(const Grouped<Figures>& grouped, Emit emit) {
  std::vector<std::vector<Cell>> rows;
  for (const auto& [key, figures] : grouped) {
    std::vector<Cell> row{key.first, key.second};
    for (Cell& cell : emit(figures)) row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

// A key with no samples gives 0 rather than a division by zero, as for a level nobody has
// finished.
double Mean(double sum, std::int64_t count) { return count ? sum / static_cast<double>(count) : 0.0; }

StatTable Overview(const std::vector<Session>& sessions, std::int64_t unreadable) {
  struct Figures {
    std::int64_t sessions = 0;
    std::set<std::string> players;
    double playtimeMs = 0;
  };
  Grouped<Figures> grouped;
  for (const Session& session : sessions) {
    // The axis has the single value "all", which leaves one row per group.
    Figures& figures = grouped[{std::string("all"), session.group}];
    ++figures.sessions;
    // The set counts a returning player once. Sessions without a device key share the empty
    // string, so together they count as one player in their group.
    figures.players.insert(session.player);
    figures.playtimeMs += session.playtimeMs;
  }
  // The charted list is empty, which makes the page leave out the legend and show the numbers
  // unfolded.
  StatTable table{"overview", "Sessions, players and play time by group",
                  {"scope", "group", "sessions", "players", "playtime_hours"}, {}, {}};
  table.rows = Rows(grouped, [](const Figures& f) {
    // Milliseconds to hours: 5,400,000 ms is shown as 1.5.
    return std::vector<Cell>{f.sessions, static_cast<std::int64_t>(f.players.size()), f.playtimeMs / 3'600'000.0};
  });
  // Added after the grouped rows; "unreadable" sorts after "all", so the table stays in key order.
  if (unreadable > 0) table.rows.push_back({std::string("unreadable"), std::string(kNoGroup), unreadable, std::int64_t{0}, 0.0});
  return table;
}

StatTable Daily(const std::vector<Session>& sessions) {
  struct Figures {
    std::int64_t sessions = 0;
    std::set<std::string> players;
  };
  Grouped<Figures> grouped;
  for (const Session& session : sessions) {
    // Players are distinct within a day and group only, so adding up the days counts a returning
    // player more than once.
    Figures& figures = grouped[{session.day, session.group}];
    ++figures.sessions;
    figures.players.insert(session.player);
  }
  StatTable table{"daily", "Sessions and players per day", {"day", "group", "sessions", "players"},
                  {"sessions", "players"}, {}};
  table.rows = Rows(grouped, [](const Figures& f) {
    return std::vector<Cell>{f.sessions, static_cast<std::int64_t>(f.players.size())};
  });
  return table;
}

// Players, not plays: a player who loses a level five times counts once in "lost", which is
// what tells a designer how many people a level stops.
StatTable Funnel(const std::vector<Session>& sessions) {
  struct Figures {
    std::set<std::string> started, won, lost, stopped;
  };
  Grouped<Figures> grouped;
  std::map<std::pair<std::string, std::string>, std::int64_t> lastLevel;  // (group, player) -> level
  for (const Session& session : sessions) {
    for (const Game& game : session.games) {
      Figures& figures = grouped[{game.level, session.group}];
      figures.started.insert(session.player);
      // A player can be in both sets after losing a level and later winning it. A game with
      // another status, such as START, counts only as started.
      if (game.status == "WIN") figures.won.insert(session.player);
      if (game.status == "LOSE") figures.lost.insert(session.player);
      // Each game overwrites the one before, so what remains is the last level played, not the
      // highest: a player who wins level 5 and then replays level 2 stops at 2. This relies on
      // sessions and their games being in order.
      lastLevel[{session.group, session.player}] = game.level;
    }
  }
  // Has to wait until all sessions are read, since only then is the last level final. The level
  // and group already have an entry from the loop above, so no row is added. A player seen in two
  // groups stops once in each.
  for (const auto& [who, level] : lastLevel) grouped[{level, who.first}].stopped.insert(who.second);
  StatTable table{"funnel", "Level funnel: players who started, won, lost at least once, and stopped at each level",
                  {"level", "group", "started", "won", "lost", "stopped"}, {"started", "won", "lost", "stopped"}, {}};
  table.rows = Rows(grouped, [](const Figures& f) {
    const auto count = [](const std::set<std::string>& players) { return static_cast<std::int64_t>(players.size()); };
    return std::vector<Cell>{count(f.started), count(f.won), count(f.lost), count(f.stopped)};
  });
  return table;
}

StatTable Levels(const std::vector<Session>& sessions) {
  struct Figures {
    std::int64_t games = 0, wins = 0, losses = 0, finished = 0;
    double finishedMs = 0;
  };
  Grouped<Figures> grouped;
  for (const Session& session : sessions) {
    for (const Game& game : session.games) {
      Figures& figures = grouped[{game.level, session.group}];
      // Counts unfinished plays as well, so games can exceed wins plus losses.
      ++figures.games;
      const bool won = game.status == "WIN";
      const bool lost = game.status == "LOSE";
      figures.wins += won;
      figures.losses += lost;
      // A level left unfinished at session end has only its time so far; it would pull the
      // mean of a hard level down.
      if (won || lost) {
        ++figures.finished;
        figures.finishedMs += game.playtimeMs;
      }
    }
  }
  StatTable table{"levels", "Plays, wins, losses and seconds per finished play, per level",
                  {"level", "group", "games", "wins", "losses", "mean_playtime_s"},
                  {"wins", "losses", "mean_playtime_s"}, {}};
  table.rows = Rows(grouped, [](const Figures& f) {
    // Three finished plays totalling 90,000 ms have a mean of 30,000 ms, shown as 30 seconds.
    return std::vector<Cell>{f.games, f.wins, f.losses, Mean(f.finishedMs, f.finished) / 1000.0};
  });
  return table;
}

// Buckets named by where they start, in minutes, so that they sort in reading order.
StatTable SessionPlaytime(const std::vector<Session>& sessions) {
  // Must stay in ascending order, because the loop below keeps the last start that is not above
  // the play time.
  static constexpr std::int64_t kFromMinutes[] = {0, 1, 3, 10, 30, 60};
  Grouped<std::int64_t> grouped;
  for (const Session& session : sessions) {
    const double minutes = session.playtimeMs / 60'000.0;
    std::int64_t from = 0;
    // 4.5 minutes passes 0, 1 and 3 but not 10, so it falls in bucket 3. Exactly 3 minutes does
    // too, and the 60 bucket has no upper end.
    for (const std::int64_t start : kFromMinutes) {
      if (minutes >= static_cast<double>(start)) from = start;
    }
    ++grouped[{from, session.group}];
  }
  StatTable table{"session_playtime", "Sessions by play time (minutes, from)", {"from_minutes", "group", "sessions"},
                  {"sessions"}, {}};
  table.rows = Rows(grouped, [](std::int64_t count) { return std::vector<Cell>{count}; });
  return table;
}

// A session that never showed an ad reports fps_ads 0: it says nothing about smoothness
// with ads and is left out of that mean.
StatTable Fps(const std::vector<Session>& sessions) {
  struct Figures {
    std::int64_t sessions = 0;
    double sum = 0;
    double lowest = 0;
  };
  Grouped<Figures> grouped;
  const auto add = [&](const char* frames, double fps, const std::string& group) {
    // Returning before the map is touched also avoids creating a row that has no samples.
    if (fps <= 0) return;
    Figures& figures = grouped[{std::string(frames), group}];
    // The first sample sets the minimum; starting from the initial 0 would keep it at 0 for good.
    // The count must therefore be raised after this line.
    figures.lowest = figures.sessions ? std::min(figures.lowest, fps) : fps;
    ++figures.sessions;
    figures.sum += fps;
  };
  for (const Session& session : sessions) {
    // One session can feed both rows, so the two session counts may overlap.
    add("with ads", session.fpsAds, session.group);
    add("without ads", session.fpsNoAds, session.group);
  }
  StatTable table{"fps", "Frames per second with and without a full-screen ad",
                  {"frames", "group", "sessions", "mean_fps", "lowest_fps"}, {"mean_fps", "lowest_fps"}, {}};
  table.rows = Rows(grouped, [](const Figures& f) {
    return std::vector<Cell>{f.sessions, Mean(f.sum, f.sessions), f.lowest};
  });
  return table;
}

// Shows are counted from the session's event counters, revenue from its paid impressions:
// an ad shown without a paid impression still cost the player a break.
StatTable Ads(const std::vector<Session>& sessions) {
  struct Figures {
    double interstitials = 0, interstitialRevenue = 0, rewarded = 0, rewardedRevenue = 0;
  };
  Grouped<Figures> grouped;
  for (const Session& session : sessions) {
    Figures& figures = grouped[{session.day, session.group}];
    figures.interstitials += session.interstitialShows;
    figures.interstitialRevenue += session.interstitialRevenue;
    figures.rewarded += session.rewardedShows;
    figures.rewardedRevenue += session.rewardedRevenue;
  }
  StatTable table{"ads", "Interstitials and rewarded videos shown, and their revenue, per day",
                  {"day", "group", "interstitials", "interstitial_revenue", "rewarded", "rewarded_revenue"},
                  {"interstitials", "interstitial_revenue", "rewarded", "rewarded_revenue"}, {}};
  table.rows = Rows(grouped, [](const Figures& f) {
    // Shows are summed as doubles because Number returns them; casting back makes them integer
    // cells, which print without a fraction.
    return std::vector<Cell>{static_cast<std::int64_t>(f.interstitials), f.interstitialRevenue,
                             static_cast<std::int64_t>(f.rewarded), f.rewardedRevenue};
  });
  return table;
}

}  // namespace

// The order of the returned list is the order of the page's sections and of the API's listing.
// Each document is parsed once here, and only the overview receives the unreadable count.
std::vector<StatTable> Summarise(std::span<const SessionText> texts) {
  std::vector<Session> sessions;
  sessions.reserve(texts.size());
  std::int64_t unreadable = 0;
  for (const SessionText& text : texts) {
    // Declared inside the loop so that every document starts from defaults; Read appends to the
    // games and leaves absent counters alone.
    Session session;
    if (Read(text, session)) {
      sessions.push_back(std::move(session));
    } else {
      ++unreadable;
    }
  }
  return {Overview(sessions, unreadable), Daily(sessions),           Funnel(sessions), Levels(sessions),
          SessionPlaytime(sessions),       Fps(sessions),            Ads(sessions)};
}

}  // namespace dashboard

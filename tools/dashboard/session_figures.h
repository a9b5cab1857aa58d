#pragma once
// What one stored session document adds to the dashboard's figures, read once when it arrives
// (and again only when the extraction itself changes). Every value is checked against what the
// game can send: a value that is not plausible (negative, not finite, beyond its member's range,
// of the wrong kind, a level that is not a whole number of at least 1) is left out of every
// figure and named in `leftOut` instead, so the analyst sees it rather than a sum it spoiled.
// A member that is absent or null is simply not there: a client of another version may not
// send it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace dashboard {

// Shown for sessions uploaded before the player had a group.
inline constexpr const char* kNoGroup = "none";
// The member named when the document itself cannot be read as a session.
inline constexpr const char* kWholeDocument = "document";

// One level's plays within one session.
struct LevelFigures {
  std::int64_t plays = 0;
  std::int64_t wins = 0;
  std::int64_t losses = 0;
  std::int64_t finished = 0;  // won or lost: a play left running has only its time so far
  double finishedMs = 0;
};

struct SessionFigures {
  // The receive half hour in UTC, "2026-12-23T10:30": the document itself carries no date, and
  // a day of a time zone half an hour off UTC is composed of half hours.
  std::string halfHour;
  std::string group;       // game_ab_testing, or kNoGroup
  std::string abVersion;   // the group's version prefix ("3" of "3-B"), or ""
  std::string appVersion;  // game_version
  std::string platform;    // device_platform as text
  std::optional<std::string> player;  // device_key; none when missing
  double playtimeMs = 0;
  std::int64_t interstitials = 0;
  std::int64_t rewarded = 0;
  double interstitialRevenue = 0;
  double rewardedRevenue = 0;
  double bannerRevenue = 0;
  // Only sessions that measured them: a session that showed no ad reports fps_ads 0.
  std::optional<double> fpsAds;
  std::optional<double> fpsNoAds;
  std::int64_t lengthFromMinutes = 0;  // the session-length bucket it falls in
  // The session's length in seconds: of real time where the document counted it (the time its
  // frames took, with and without ads), of game time otherwise.
  double lengthSeconds = 0;
  bool lengthIsRealTime = false;
  std::map<std::int64_t, LevelFigures> levels;
  std::optional<std::int64_t> lastLevel;  // of the last play in the document
};

struct Extraction {
  // Null when the text is no session document; `leftOut` then holds kWholeDocument.
  std::optional<SessionFigures> figures;
  std::vector<std::string> leftOut;  // one entry per value left out, named by its member
};

// `receivedAt` is UTC, ISO 8601. Text is read through the bounded JSON reader.
Extraction ExtractFigures(std::string_view receivedAt, std::string_view body);
Extraction ExtractFigures(std::string_view receivedAt, const nlohmann::json& document);

// The session-length buckets, by where they start, in minutes.
inline constexpr std::int64_t kLengthFromMinutes[] = {0, 1, 3, 10, 30, 60};
// The finer buckets quartiles are read from, by where they start, in seconds: to the second
// below two minutes, to ten seconds below twenty, to the minute below four hours, to ten
// minutes beyond.
std::int64_t LengthFromSeconds(double seconds);

}  // namespace dashboard

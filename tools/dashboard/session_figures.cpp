/*
 * Reads one session document into the figures the dashboard sums. The text overload parses within
 * limits and hands the document to the other overload, which takes the members in turn through
 * MemberReader. That reader applies the range and type checks and appends the name of each refused
 * value to the extraction's shared `leftOut` list, while the figure keeps a neutral value. Only a
 * document without a session object yields no figures at all.
 */
#include "tools/dashboard/session_figures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/data/json_text.h"
#include "tools/dashboard/filters.h"

namespace dashboard {
namespace {

using Json = nlohmann::json;

// What the game can send at most. A day of play in one session or one level is already far
// past any real one; the bounds are there to keep a forged 1e308 out of a sum.
constexpr double kMaxPlaytimeMs = 24.0 * 3600.0 * 1000.0;
constexpr double kMaxCount = 100'000;
constexpr double kMaxRevenue = 1'000;  // per paid impression
constexpr double kMaxFps = 1'000;
constexpr double kMaxLevel = 1'000'000;
// The same depth the collector admits uploads with.
constexpr engine::JsonLimits kStoredJsonLimits{8u * 1024u * 1024u, 32};

// Reads members of one object, noting each implausible value under its member's name.
class MemberReader {
 public:
  // The list is held by reference and shared by several readers, so it must outlive them; the
  // prefix tells their entries apart, as in "session.events.rewarded_show".
  MemberReader(std::vector<std::string>& leftOut, std::string prefix) : leftOut_(leftOut), prefix_(std::move(prefix)) {}

  // Null when absent or null.
  const Json* Present(const Json& object, const char* key) const {
    // The pointer returned leads into the document and is valid only as long as that is.
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
  }

  // A finite number in [low, high]; `whole` also asks for an integer value (4.0 is 4). Null
  // when absent, or when left out.
  std::optional<double> Number(const Json& object, const char* key, double low, double high, bool whole = false) {
    const Json* value = Present(object, key);
    if (!value) return std::nullopt;
    // A number written as text, such as "5", is refused too; nothing is converted.
    if (!value->is_number()) return LeftOut(key);
    const double number = value->get<double>();
    // The finite test is needed besides the range, since a NaN compares false with both bounds and
    // would pass.
    if (!std::isfinite(number) || number < low || number > high) return LeftOut(key);
    if (whole && std::floor(number) != number) return LeftOut(key);
    return number;
  }

  std::optional<std::string> Text(const Json& object, const char* key) {
    const Json* value = Present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) {
      LeftOut(key);
      return std::nullopt;
    }
    return value->get<std::string>();
  }

  // Returns nullopt so that a caller can note the member and give up its value in one statement.
  std::nullopt_t LeftOut(const char* key) {
    leftOut_.push_back(prefix_ + key);
    return std::nullopt;
  }

 private:
  std::vector<std::string>& leftOut_;
  std::string prefix_;
};

// Keeps the last start not above the length, which needs the starts in ascending order: 12 minutes
// gives 10, and anything from an hour up gives 60.
std::int64_t LengthBucket(double playtimeMs) {
  const double minutes = playtimeMs / 60'000.0;
  std::int64_t from = 0;
  for (const std::int64_t start : kLengthFromMinutes) {
    if (minutes >= static_cast<double>(start)) from = start;
  }
  return from;
}

}  // namespace

std::int64_t LengthFromSeconds(double seconds) {
  // Clamped to between 0 and 86400 before the cast, as converting a double that does not fit the
  // integer is undefined.
  const auto whole = static_cast<std::int64_t>(std::floor(std::max(0.0, std::min(seconds, kMaxPlaytimeMs / 1000.0))));
  // 95 stays 95, 607 gives 600, 3725 gives 3720 and 15100 gives 15000. Each limit is a multiple of
  // the step that follows it, so no bucket reaches across a limit; a changed limit or step must
  // keep that.
  for (const auto& [below, step] : {std::pair<std::int64_t, std::int64_t>{120, 1}, {1200, 10}, {14'400, 60}}) {
    if (whole < below) return whole - whole % step;
  }
  return whole - whole % 600;
}

namespace {

// A missing list, or one that is no array, earns 0 without a note. A refused revenue is noted and
// adds 0, and the other impressions still count.
double Revenue(const Json& session, const char* key, std::vector<std::string>& leftOut) {
  const auto ads = session.find(key);
  if (ads == session.end() || !ads->is_array()) return 0;
  MemberReader reader(leftOut, std::string("session.") + key + "[].");
  double sum = 0;
  for (const Json& ad : *ads) {
    if (ad.is_object()) sum += reader.Number(ad, "revenue", 0, kMaxRevenue).value_or(0);
  }
  return sum;
}

void ReadGames(const Json& games, SessionFigures& figures, std::vector<std::string>& leftOut) {
  MemberReader reader(leftOut, "session.games[].");
  for (const Json& game : games) {
    if (!game.is_object()) {
      leftOut.emplace_back("session.games[]");
      continue;
    }
    const std::optional<double> level = reader.Number(game, "level", 1, kMaxLevel, /*whole=*/true);
    if (!level) {
      // Number returns null both for an absent level and for a refused one, but has noted only the
      // refused one; asking Present keeps that from being noted twice.
      if (!reader.Present(game, "level")) reader.LeftOut("level");  // a play of no level counts nowhere
      continue;
    }
    // Without a readable status the play counts as started and not finished.
    const std::string status = reader.Text(game, "status").value_or("START");
    const bool won = status == "WIN";
    const bool lost = status == "LOSE";
    // Skipped before `levels` is touched, so an unknown status leaves no empty entry for its
    // level.
    if (!won && !lost && status != "START") {
      reader.LeftOut("status");
      continue;
    }
    const auto number = static_cast<std::int64_t>(*level);
    LevelFigures& plays = figures.levels[number];
    ++plays.plays;
    plays.wins += won;
    plays.losses += lost;
    if (won || lost) {
      ++plays.finished;
      // A finished play whose playtime is absent or refused still counts in `finished` and adds 0
      // ms.
      plays.finishedMs += reader.Number(game, "playtime", 0, kMaxPlaytimeMs).value_or(0);
    }
    // Overwritten by each accepted play, so it ends as the last one in document order, not the
    // highest level; refused plays leave it alone.
    figures.lastLevel = number;
  }
}

}  // namespace

Extraction ExtractFigures(std::string_view receivedAt, std::string_view body) {
  engine::JsonError error;
  const std::optional<Json> document = engine::ParseJsonText(body, error, kStoredJsonLimits);
  if (!document) return {std::nullopt, {kWholeDocument}};
  return ExtractFigures(receivedAt, *document);
}

Extraction ExtractFigures(std::string_view receivedAt, const Json& document) {
  Extraction extraction;
  std::vector<std::string>& leftOut = extraction.leftOut;
  const auto found = document.is_object() ? document.find("session") : Json::const_iterator();
  // The object test comes first again so that the default iterator, which belongs to no document,
  // is never compared with `end()`.
  if (!document.is_object() || found == document.end() || !found->is_object()) {
    leftOut.emplace_back(kWholeDocument);
    return extraction;
  }
  const Json& session = *found;
  SessionFigures figures;
  // Position 14 is the tens digit of the minutes: "2026-12-23T10:47" has '4' there and falls in
  // "2026-12-23T10:30". Text too short to have it counts as the first half hour.
  const bool secondHalf = receivedAt.size() > 14 && receivedAt[14] >= '3';
  figures.halfHour = std::string(receivedAt.substr(0, 13)) + (secondHalf ? ":30" : ":00");

  MemberReader top(leftOut, "");
  figures.group = top.Text(document, "game_ab_testing").value_or("");
  if (figures.group.empty()) figures.group = kNoGroup;
  figures.abVersion = TestVersionOf(figures.group);
  figures.appVersion = top.Text(document, "game_version").value_or("");
  if (const std::optional<double> platform = top.Number(document, "device_platform", 0, 1000, /*whole=*/true)) {
    // Written from the number, so 4 and 4.0 both become "4" and fall under one platform filter.
    figures.platform = std::to_string(static_cast<int>(*platform));
  }
  // Without one, sessions would all count as one player: they count in no player's figure.
  const Json* deviceKey = top.Present(document, "device_key");
  // The type is tested before `get_ref`, which throws on a value that is not a string. Unlike
  // other members, the key is noted even when merely absent.
  if (deviceKey && deviceKey->is_string() && !deviceKey->get_ref<const std::string&>().empty()) {
    figures.player = deviceKey->get<std::string>();
  } else {
    top.LeftOut("device_key");
  }

  MemberReader reader(leftOut, "session.");
  figures.playtimeMs = reader.Number(session, "playtime", 0, kMaxPlaytimeMs).value_or(0);
  figures.lengthFromMinutes = LengthBucket(figures.playtimeMs);
  // Either part alone is enough to make the length real time. Each is bounded by a day on its own,
  // so the sum can reach two.
  const double realSeconds = reader.Number(session, "time_no_ads", 0, kMaxPlaytimeMs / 1000.0).value_or(0) +
                             reader.Number(session, "time_ads", 0, kMaxPlaytimeMs / 1000.0).value_or(0);
  figures.lengthIsRealTime = realSeconds > 0;
  figures.lengthSeconds = figures.lengthIsRealTime ? realSeconds : figures.playtimeMs / 1000.0;
  const auto fps = [&](const char* key) -> std::optional<double> {
    const std::optional<double> value = reader.Number(session, key, 0, kMaxFps);
    // A rate of 0 means nothing was measured; kept as a value, it would pull averages down.
    return value && *value > 0 ? value : std::nullopt;
  };
  figures.fpsAds = fps("fps_ads");
  figures.fpsNoAds = fps("fps_no_ads");
  if (const Json* events = reader.Present(session, "events"); events && events->is_object()) {
    MemberReader counters(leftOut, "session.events.");
    // The whole-number check and the bound make the cast exact.
    figures.interstitials =
        static_cast<std::int64_t>(counters.Number(*events, "interstitial_show", 0, kMaxCount, true).value_or(0));
    figures.rewarded =
        static_cast<std::int64_t>(counters.Number(*events, "rewarded_show", 0, kMaxCount, true).value_or(0));
  }
  figures.interstitialRevenue = Revenue(session, "ads_interstitial", leftOut);
  figures.rewardedRevenue = Revenue(session, "ads_rewarded", leftOut);
  figures.bannerRevenue = Revenue(session, "ads_banner", leftOut);
  if (const Json* games = reader.Present(session, "games"); games && games->is_array()) {
    ReadGames(*games, figures, leftOut);
  }
  extraction.figures = std::move(figures);
  return extraction;
}

}  // namespace dashboard

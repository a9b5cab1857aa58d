/*
 * Feeds invented session documents through the same path as real ones and checks the dashboard
 * built from them. Document writes the JSON, Summarise extracts its figures into a store and reads
 * the summaries back, and Tables or Answer turns those into tables, CSV or HTML. Fixture supplies
 * the four sessions that most expected rows are worked out from, so changing one of them shifts
 * numbers in many tests. The chart, CSV, length and time zone tests call their functions directly,
 * without a store.
 */
#include "tools/dashboard/dashboard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tools/collector/collector_store.h"
#include "tools/dashboard/bar_chart.h"
#include "tools/dashboard/filters.h"
#include "tools/dashboard/session_figures.h"
#include "tools/dashboard/session_stats.h"

namespace dashboard {
namespace {

using Json = nlohmann::json;

// One play of a level. The time is in milliseconds, while the level table reports seconds. A
// status of START stands for a play that was not finished.
struct Play {
  int level;
  const char* status;
  int playtimeMs;
};

struct Stored {
  std::string receivedAt;
  std::string body;
};

// Builds one session as an upload, received at 10:00 UTC on the given day. The defaults describe a
// one-minute session without ads, so a test states only what differs.
Stored Document(const char* day, const char* group, const char* player, std::vector<Play> plays, int playtimeMs = 60'000,
                Json extra = Json::object()) {
  Json games = Json::array();
  for (const Play& play : plays) {
    games.push_back({{"level", play.level}, {"data", "{}"}, {"status", play.status}, {"playtime", play.playtimeMs}});
  }
  Json session = {{"key", std::string(player) + day + std::to_string(plays.size())},
                  {"playtime", playtimeMs},
                  {"fps_no_ads", 60},
                  {"fps_ads", 0},
                  {"events", Json::object()},
                  {"games", games},
                  {"ads_interstitial", Json::array()},
                  {"ads_rewarded", Json::array()},
                  {"ads_banner", Json::array()}};
  // Comes after the defaults so that extra wins. The update is shallow: an events object given in
  // extra replaces the default one whole.
  session.update(extra);
  return {std::string(day) + "T10:00:00.000Z",
          Json{{"device_key", player}, {"game_ab_testing", group}, {"session", session}}.dump()};
}

// The summaries a store keeps of `stored`, each document taken as the collector takes it on
// arrival; documents that are no session are stored as an older collector may have.
Summaries Summarise(const std::vector<Stored>& stored) {
  const auto store = Orvane::OpenCollectorStore("", Orvane::StoreAccess::ReadWrite);
  int n = 0;
  for (const Stored& s : stored) {
    // The figures are extracted before storing and passed along with the body, so the summaries
    // rest on this extraction.
    const Extraction figures = ExtractFigures(s.receivedAt, std::string_view(s.body));
    // The running number keeps the keys distinct even if two documents carry the same session key.
    // A missing result and a false one both fail here.
    EXPECT_TRUE(store->StoreSession("key-" + std::to_string(n++), s.receivedAt, s.body, figures).value_or(false));
  }
  return store->Summaries({}).value();
}

std::vector<StatTable> TablesOf(const std::vector<Stored>& stored) { return Tables(Summarise(stored)); }

// Returns a reference into tables, which must outlive its use; a temporary passed in lasts until
// the end of the calling statement. An unknown name is recorded as a failure, and the first table
// stands in because a reference has to be returned.
const StatTable& Named(const std::vector<StatTable>& tables, const std::string& name) {
  for (const StatTable& table : tables) {
    if (table.name == name) return table;
  }
  ADD_FAILURE() << "no table " << name;
  return tables.front();
}

// The rows of a table as text, so one expectation shows the whole table when it fails.
std::vector<std::string> Lines(const StatTable& table) {
  // Cells go through CellText, so the expected rows carry its rounding, for example 0.4375 as
  // 0.438.
  std::vector<std::string> lines;
  for (const auto& row : table.rows) {
    std::string line;
    for (const Cell& cell : row) line += (line.empty() ? "" : " ") + CellText(cell);
    lines.push_back(line);
  }
  return lines;
}

// Two groups over two days. Player p1 (group A) loses level 2 twice, then wins it in a later
// session and stops at 3; p2 (A) stops on level 2 after a loss; p3 (B) wins 1 and 2 and
// leaves level 3 running when the session ends.
std::vector<Stored> Fixture() {
  // The sessions last 60, 200, 30 and 700 seconds. The revenues are sums of powers of two, so they
  // add up exactly in floating point.
  return {
      Document("2026-12-23", "A", "p1", {{1, "WIN", 30'000}, {2, "LOSE", 10'000}, {2, "LOSE", 20'000}}),
      Document("2026-12-23", "A", "p2", {{1, "WIN", 40'000}, {2, "LOSE", 5'000}}, 200'000,
               {{"fps_ads", 30}, {"events", {{"interstitial_show", 2}}},
                {"ads_interstitial", Json::array({{{"revenue", 0.25}}, {{"revenue", 0.5}}})}}),
      Document("2026-12-23", "B", "p3", {{1, "WIN", 20'000}, {2, "WIN", 30'000}, {3, "START", 1'000}}, 30'000,
               {{"fps_no_ads", 50}, {"events", {{"rewarded_show", 1}}},
                {"ads_rewarded", Json::array({{{"revenue", 1.5}}})}}),
      Document("2026-12-24", "A", "p1", {{2, "WIN", 25'000}, {3, "LOSE", 8'000}}, 700'000,
               {{"events", {{"interstitial_show", 1}}}, {"ads_interstitial", Json::array({{{"revenue", 0.125}}})}}),
  };
}

// The numbers after level and group are players who started, won, lost and stopped there. In "2 A
// 2 1 2 1" p1 lost twice but counts once beside p2, p1 alone won, and p2 alone stopped, as p1 went
// on to level 3.
TEST(SessionStatsTest, FunnelCountsPlayersOncePerLevelAndWhereTheyStopped) {
  const auto stored = Fixture();
  const auto tables = TablesOf(stored);
  EXPECT_EQ(Lines(Named(tables, "funnel")), (std::vector<std::string>{
                                                "1 A 2 2 0 0",
                                                "1 B 1 1 0 0",
                                                "2 A 2 1 2 1",
                                                "2 B 1 1 0 0",
                                                "3 A 1 0 1 1",
                                                "3 B 1 0 0 1",
                                            }));
}

// This table counts plays, not players. Level 2 in group A has four plays of 10, 20, 5 and 25
// seconds, which average 15. The play p3 left running on level 3 is counted as a play, but its
// second does not enter the average, hence 0.
TEST(SessionStatsTest, LevelPlaytimeAveragesFinishedPlaysOnly) {
  const auto stored = Fixture();
  const auto tables = TablesOf(stored);
  EXPECT_EQ(Lines(Named(tables, "levels")), (std::vector<std::string>{
                                                "1 A 2 2 0 35",
                                                "1 B 1 1 0 20",
                                                "2 A 4 1 3 15",
                                                "2 B 1 1 0 30",
                                                "3 A 1 0 1 8",
                                                "3 B 1 0 0 0",
                                            }));
}

// p5 (B) plays level 1 on the latest day; everyone else was last seen a week before it.
TEST(SessionStatsTest, LevelSharesCountPlayersStillPlayingApartFromThoseWhoLeft) {
  // Shares are percentages of the group's players, and the last number is a count of those still
  // playing. Group B has p3 and p5, so p3 alone reaching level 2 gives 50. On level 1 p5 is the 1
  // at the end and is not taken for someone who left.
  auto stored = Fixture();
  stored.push_back(Document("2026-12-30", "B", "p5", {{1, "WIN", 10'000}}));
  EXPECT_EQ(Lines(Named(TablesOf(stored), "level_shares")), (std::vector<std::string>{
                                                                "1 A 100 100 0 0",
                                                                "1 B 100 100 0 1",
                                                                "2 A 100 50 50 0",
                                                                "2 B 50 50 0 0",
                                                                "3 A 50 0 50 0",
                                                                "3 B 50 0 50 0",
                                                            }));
}

// The last two numbers are sessions and distinct players. On the 24th p1 has two sessions, giving
// "2 1", and group B has no row because it had no session that day.
TEST(SessionStatsTest, DaysSplitByGroupWithDistinctPlayers) {
  auto stored = Fixture();
  stored.push_back(Document("2026-12-24", "A", "p1", {}));  // same player, second session that day
  const auto tables = TablesOf(stored);
  EXPECT_EQ(Lines(Named(tables, "daily")),
            (std::vector<std::string>{"2026-12-23 A 2 2", "2026-12-23 B 1 1", "2026-12-23 all 3 3", "2026-12-24 A 2 1",
                                      "2026-12-24 all 2 1"}));
  // Group A played 60 + 200 + 700 + 60 = 1020 seconds, which is 0.283 hours. Its revenue of 0.875
  // shared by two players is 0.4375, shown as 0.438. For B, 30 seconds are 0.00833 hours.
  EXPECT_EQ(Lines(Named(tables, "overview")), (std::vector<std::string>{"all A 4 2 0.283 0.875 0.438", "all B 1 1 0.00833 1.5 1.5"}));
}

// On the 23rd p2's two interstitials earn 0.25 + 0.5 = 0.75 for group A and p3's rewarded ad earns
// 1.5 for B; the "all" row adds the two groups.
TEST(SessionStatsTest, AdShowsAndRevenuePerDayAndGroup) {
  const auto stored = Fixture();
  const auto tables = TablesOf(stored);
  EXPECT_EQ(Lines(Named(tables, "ads")),
            (std::vector<std::string>{"2026-12-23 A 2 0.75 0 0", "2026-12-23 B 0 0 1 1.5", "2026-12-23 all 2 0.75 1 1.5",
                                      "2026-12-24 A 1 0.125 0 0", "2026-12-24 all 1 0.125 0 0"}));
}

// p4 (B) shows a banner and counts its session's real time; the others count game time only.
TEST(SessionStatsTest, RevenueOfEveryFormatPerDailyPlayerAndLengthQuartilesByClock) {
  // The amounts are interstitial, rewarded, banner, their total, and the total per player of that
  // day. For everyone on the 23rd that is 2.25 over three players, or 0.75.
  auto stored = Fixture();
  stored.push_back(Document("2026-12-24", "B", "p4", {}, 60'000,
                            {{"time_no_ads", 90}, {"time_ads", 30}, {"ads_banner", Json::array({{{"revenue", 0.375}}})}}));
  const auto tables = TablesOf(stored);
  EXPECT_EQ(Lines(Named(tables, "revenue")), (std::vector<std::string>{
                                                 "2026-12-23 A 0.75 0 0 0.75 0.375",
                                                 "2026-12-23 B 0 1.5 0 1.5 1.5",
                                                 "2026-12-23 all 0.75 1.5 0 2.25 0.75",
                                                 "2026-12-24 A 0.125 0 0 0.125 0.125",
                                                 "2026-12-24 B 0 0 0.375 0.375 0.375",
                                                 "2026-12-24 all 0.125 0 0.375 0.5 0.25",
                                             }));
  // After the count come the lower quartile, the median and the upper quartile, taken from actual
  // sessions and not interpolated: 30, 60, 200 and 700 give 30, 60 and 200. p4 has 90 + 30 = 120
  // seconds of real time and is left out of the game time rows, which is why their total stays at
  // 4.
  EXPECT_EQ(Lines(Named(tables, "session_length")), (std::vector<std::string>{
                                                        "game time A 3 60 200 700",
                                                        "game time B 1 30 30 30",
                                                        "game time all 4 30 60 200",
                                                        "real time B 1 120 120 120",
                                                        "real time all 1 120 120 120",
                                                    }));
}

TEST(SessionStatsTest, LengthBucketsNarrowWhereSessionsAreShort) {
  // Each length maps to the lower edge of its bucket. The cases fit steps of 1, 10, 60 and 600
  // seconds: 119.9 gives 119, 1199 gives 1190, 14399 gives 14340 and 20000 gives 19800. Negative
  // input ends at 0, and a huge value is held at 86400, one day, as it would not fit the integer.
  const std::pair<double, std::int64_t> cases[] = {{-1, 0},        {0.5, 0},       {119.9, 119},   {125, 120},
                                                   {1199, 1190},   {1250, 1200},   {14'399, 14'340}, {20'000, 19'800},
                                                   {1e308, 86'400}};
  for (const auto& [seconds, from] : cases) EXPECT_EQ(LengthFromSeconds(seconds), from) << seconds;
}

// The lengths are grouped by minutes: 200 seconds fall under 3, while 700 seconds, over 11
// minutes, fall under 10, where the groups are wider. An fps_ads of 0 means no measurement, so p2
// is the one session in the "with ads" row.
TEST(SessionStatsTest, SessionLengthsAndFpsLeaveOutSessionsWithoutAds) {
  const auto stored = Fixture();
  const auto tables = TablesOf(stored);
  EXPECT_EQ(Lines(Named(tables, "session_playtime")),
            (std::vector<std::string>{"0 B 1", "1 A 1", "3 A 1", "10 A 1"}));
  EXPECT_EQ(Lines(Named(tables, "fps")),
            (std::vector<std::string>{"with ads A 1 30 30", "without ads A 3 60 60", "without ads B 1 50 50"}));
}

TEST(SessionStatsTest, BrokenDocumentsAreCountedAndTheRestStillCounts) {
  // The first two documents yield no session and count as unreadable. The third is kept in part:
  // the game with a text level and the bare 7 are skipped, the text playtime counts as 0, and the
  // missing group becomes "none".
  std::vector<Stored> stored = {
      {"2026-12-24T00:00:00.000Z", "not json"},
      {"2026-12-24T00:00:00.000Z", R"({"device_key":"x","session":null})"},
      {"2026-12-24T00:00:00.000Z", R"({"device_key":"x","session":{"games":[{"level":"2"},7,{"level":4,"status":"WIN"}],"playtime":"long"}})"},
  };
  const auto tables = TablesOf(stored);
  EXPECT_EQ(Lines(Named(tables, "overview")), (std::vector<std::string>{"all none 1 1 0 0 0", "unreadable none 2 0 0 0 0"}));
  // A player whose highest level was won still counts as stopped there, as nothing later was
  // started.
  EXPECT_EQ(Lines(Named(tables, "funnel")), (std::vector<std::string>{"4 none 1 1 0 1"}));
}

TEST(DashboardTest, ServesEachViewAsJsonAndCsvAndRefusesUnknownPaths) {
  const auto stored = Fixture();
  const auto summaries = Summarise(stored);
  const DashboardReply json = Answer("/api/funnel", summaries);
  ASSERT_EQ(json.status, 200);
  EXPECT_EQ(json.contentType, "application/json");
  const Json rows = Json::parse(json.body).at("rows");
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[2], (Json{{"level", 2}, {"group", "A"}, {"started", 2}, {"won", 1}, {"lost", 2}, {"stopped", 1}}));

  const DashboardReply csv = Answer("/api/ads.csv", summaries);
  ASSERT_EQ(csv.status, 200);
  // The inner find locates the end of the header line and + 2 steps over its line break, so the
  // comparison covers the header and the first row.
  EXPECT_EQ(csv.body.substr(0, csv.body.find("\r\n", csv.body.find("\r\n") + 2)),
            "day,group,interstitials,interstitial_revenue,rewarded,rewarded_revenue\r\n2026-12-23,A,2,0.75,0,0");

  // The index lists the views, so adding or removing one changes this number.
  const Json index = Json::parse(Answer("/api", summaries).body);
  EXPECT_EQ(index.size(), 16u);
  // These paths nearly match a view: text after the .csv suffix, a longer prefix, and a suffix
  // with no view name before it.
  for (const char* path : {"/api/nothing", "/api/funnel.csvx", "/apix", "/index.html", "/api/.csv"}) {
    EXPECT_EQ(Answer(path, summaries).status, 404) << path;
  }
}

// Test version 2 split 40 to 10, and its group "a" earns nothing: the page flags the split, and
// a's revenue per player still compares with the control's, though "a" sorts before it.
TEST(DashboardTest, AnUnevenSplitIsFlaggedAndAGroupWithoutRevenueStillCompares) {
  std::vector<Stored> stored;
  for (int i = 0; i < 50; ++i) {
    const bool control = i < 40;
    const std::string player = "p" + std::to_string(i);
    // Odd players earn 0.75 and even ones 0.25, so the 40 control players average 0.5 and their
    // revenue has some spread.
    const Json ads = control ? Json{{"ads_interstitial", Json::array({{{"revenue", i % 2 ? 0.75 : 0.25}}})}}
                             : Json::object();
    stored.push_back(Document("2026-12-23", control ? "2-control" : "2-a", player.c_str(), {}, 60'000, ads));
  }
  const auto summaries = Summarise(stored);
  const Json split = Json::parse(Answer("/api/sample_ratio", summaries).body).at("rows");
  ASSERT_EQ(split.size(), 2u);
  // An even split of 50 expects 25 in each group, so chi-square is 15 * 15 / 25 for each of the
  // two, 18 in total. The p-value is copied from the row under test, so this comparison requires
  // the field without fixing its value.
  EXPECT_EQ(split[1], (Json{{"version", "2"}, {"group", "2-a"}, {"players", 10}, {"expected", 25.0},
                            {"chi_square", 18.0}, {"p_value", split[1].at("p_value")}, {"split", "BROKEN"}}));
  const Json results = Json::parse(Answer("/api/ab_results", summaries).body).at("rows");
  const auto revenue = std::find_if(results.begin(), results.end(), [](const Json& row) {
    return row.at("metric") == "revenue" && row.at("group") == "2-a";
  });
  ASSERT_NE(revenue, results.end());
  EXPECT_EQ(revenue->at("mean"), 0.0);
  // The difference is absolute, 0 minus the control's mean of 0.5, not a percentage.
  EXPECT_DOUBLE_EQ(revenue->at("vs_control").get<double>(), -0.5);
  EXPECT_EQ(revenue->at("significant"), "yes");

  const std::string page = Answer("/", summaries).body;
  EXPECT_NE(page.find("role=\"alert\">Uneven split in test version 2:"), std::string::npos);
}

// Group 0 plays no level, so the level charts lack it; B must keep its colour there.
TEST(DashboardTest, AGroupKeepsItsColourOnChartsThatLackAnother) {
  auto stored = Fixture();
  stored.push_back(Document("2026-12-24", "0", "p7", {}));
  const std::string page = Answer("/", Summarise(stored)).body;
  const std::regex legend("background:(#[0-9a-f]{6})\"></i>group B<");
  std::set<std::string> colours;
  int legends = 0;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), legend); it != std::sregex_iterator(); ++it, ++legends) {
    colours.insert((*it)[1]);
  }
  // Makes sure that the pattern found legends on several charts; a single match would also give
  // one colour and prove nothing.
  EXPECT_GT(legends, 3);
  EXPECT_EQ(colours.size(), 1u);
}

TEST(DashboardTest, ADayAxisShowsTheDaysNobodyPlayedAsGaps) {
  const StatTable table{"daily", "Players", {"day", "group", "players"}, {"players"},
                        {{std::string("2026-11-05"), std::string("A"), std::int64_t{3}},
                         {std::string("2026-11-09"), std::string("A"), std::int64_t{2}}}};
  const std::string svg = BarChartSvg(table, 2, {"A"});
  EXPECT_NE(svg.find(">2026-11-07</text>"), std::string::npos) << "a day between, labelled";
  // Matches rectangles whose first attribute is x and captures their left edges, so the test
  // depends on how the bars are written.
  const std::regex bar("<rect x=\"([0-9.]+)\"");
  std::vector<double> lefts;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it) {
    lefts.push_back(std::stod((*it)[1]));
  }
  ASSERT_EQ(lefts.size(), 2u) << "the empty days draw nothing";
  // Five slots from the 5th to the 9th: the second bar stands four slots after the first.
  const double slot = (lefts[1] - lefts[0]) / 4;
  // The bounds leave room for layout changes, yet a chart that set the two bars side by side would
  // give about a quarter of the slot width and fail.
  EXPECT_GT(slot, 60.0);
  EXPECT_LT(slot, 80.0);
}

// Text that starts with =, +, -, @, a tab or a carriage return gets a leading apostrophe and
// quotes, since spreadsheets may run it as a formula. An equals sign further in is harmless, and
// numbers stay bare even when negative. Doubles keep their full precision here, unlike the rounded
// cell text.
TEST(DashboardTest, CsvQuotesTextThatWouldSplitAFieldOrOpenAFormula) {
  const struct {
    Cell cell;
    const char* field;
  } cases[] = {
      {std::string("a,\"b\""), "\"a,\"\"b\"\"\""},
      {std::string("=HYPERLINK(\"x\")"), "\"'=HYPERLINK(\"\"x\"\")\""},
      {std::string("+1"), "\"'+1\""},
      {std::string("-1"), "\"'-1\""},
      {std::string("@SUM(A1)"), "\"'@SUM(A1)\""},
      {std::string("\tx"), "\"'\tx\""},
      {std::string("\rx"), "\"'\rx\""},
      {std::string("a=b"), "a=b"},
      {std::int64_t{-3}, "-3"},
      {-0.25, "-0.25"},
      {0.000123456789, "0.000123456789"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1234567.125, "1234567.125"},
  };
  for (const auto& test : cases) {
    const StatTable table{"t", "t", {"day", "group", "n"}, {}, {{std::string("d"), std::string("g"), test.cell}}};
    EXPECT_EQ(ToCsv(table), std::string("day,group,n\r\nd,g,") + test.field + "\r\n") << test.field;
  }
}

// The token and the filters a reader came with stay on the page's links and in its form.
TEST(DashboardTest, PageDrawsTheLevelsPlayedAndEscapesUploadedText) {
  auto stored = Fixture();
  stored.push_back(Document("2026-12-24", "<script>alert(1)</script>", "p9", {{7, "WIN", 1}}));
  // The filters are merely repeated on the page. The documents carry no app version, yet their
  // levels are still drawn, so narrowing the summaries is up to whoever calls Answer.
  const PageAddress address{"a&b", {.from = "2026-12-23", .appVersion = "1\"<2", .zoneMinutes = 330}};
  const DashboardReply page = Answer("/", Summarise(stored), address);
  ASSERT_EQ(page.status, 200);
  // Looks for the tag anywhere in the page, so the page itself cannot contain a plain script tag
  // either.
  EXPECT_EQ(page.body.find("<script>"), std::string::npos);
  EXPECT_NE(page.body.find("group &lt;script&gt;"), std::string::npos);
  // Two encodings meet in a link: the token's own & becomes %26, while the & between parameters is
  // written &amp; for HTML. The plus of the time zone has to be %2B, because a bare one would be
  // read as a space.
  EXPECT_NE(page.body.find("href=\"/api/funnel?token=a%26b&amp;from=2026-12-23&amp;app_version=1%22%3C2&amp;"
                           "tz=UTC%2B05%3A30\""),
            std::string::npos);
  EXPECT_NE(page.body.find("name=\"token\" value=\"a&amp;b\""), std::string::npos);
  EXPECT_NE(page.body.find("name=\"app_version\" value=\"1&quot;&lt;2\""), std::string::npos);
  EXPECT_NE(page.body.find("<option value=\"UTC+05:30\" selected>"), std::string::npos);
  EXPECT_NE(page.body.find("<title>level 7, group"), std::string::npos);
  // The axis labels are the levels that were played, so 7 appears straight after 3.
  for (const char* level : {">1</text>", ">2</text>", ">3</text>", ">7</text>"}) {
    EXPECT_NE(page.body.find(level), std::string::npos) << level;
  }
}

// A '+' typed into an address arrives as a space; offsets the summaries' half hours cannot
// compose, or past the ends of the world's, are refused rather than rounded.
TEST(FiltersTest, TimeZonesAreTheWholeHoursAndTheCommonHalfHours) {
  // An empty minutes value means the offset must be refused. The sign covers the minutes as well:
  // UTC-09:30 is -(9 * 60 + 30) = -570. Hours need two digits, and the UTC prefix must be present
  // in capitals.
  const struct {
    const char* tz;
    std::optional<int> minutes;
  } cases[] = {
      {"", 0},           {"UTC", 0},         {"UTC+14:00", 840},  {"UTC-12:00", -720},
      {"UTC 05:30", 330}, {"UTC-09:30", -570}, {"UTC+05:45", {}},   {"UTC+14:30", {}},
      {"UTC-13:00", {}},  {"UTC+5:30", {}},    {"UTC+05:60", {}},   {"+05:30", {}},
      {"utc", {}},
  };
  for (const auto& c : cases) {
    std::string error;
    // Answers the other parameters with empty text, so that an error can come from tz alone.
    const auto filters = ReadFilters([&](std::string_view name) { return name == "tz" ? c.tz : ""; }, error);
    // Has to be fatal, because the branch below reads c.minutes, which is empty for the refused
    // cases.
    ASSERT_EQ(filters.has_value(), c.minutes.has_value()) << c.tz << ": " << error;
    if (filters) {
      EXPECT_EQ(filters->zoneMinutes, *c.minutes) << c.tz;
    } else {
      EXPECT_NE(error.find("tz"), std::string::npos) << error;
    }
  }
}

TEST(DashboardTest, PageWithoutSessionsSaysSo) {
  // Empty summaries are a normal state for a new store, so the page answers 200 with a notice and
  // not an error.
  const DashboardReply page = Answer("/", {});
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("no sessions yet"), std::string::npos);
}

}  // namespace
}  // namespace dashboard

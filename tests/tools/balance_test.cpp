// The balance report's halves apart from the game: the records a play writes and the report
// reads back, the figures gathered from a few plays, and the strip drawn from them. One play of
// the real game closes the loop.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/balance/balance_figures.h"
#include "tools/balance/balance_play.h"
#include "tools/balance/death_strip.h"

namespace Orvane::Balance {
namespace {

using Outcome = AttemptRecord::Outcome;

// Builds a record whose remaining figures follow from its outcome, so a test can foresee the
// averages: a win takes 20 seconds and passes 5 walls, any other outcome takes 8 seconds and
// passes none. The level is one above the map's number, as in Map3 with level 4. Fields not set
// here keep the record's defaults.
AttemptRecord Attempt(const std::string& map, int run, int tried, Outcome outcome, std::string kind = "none", float z = 0.0f) {
  AttemptRecord record;
  record.map = map;
  record.level = MapNumber(map) + 1;
  record.run = run;
  record.attempt = tried;
  record.outcome = outcome;
  record.seconds = outcome == Outcome::Won ? 20.0 : 8.0;
  record.z = z;
  record.kind = std::move(kind);
  record.walls = outcome == Outcome::Won ? 5 : 0;
  return record;
}

// The round trip is compared as text: a record is written, parsed and written again, and both
// lines must match. The fractions used, such as 262.75 and -6.25, are exact in binary, so rounding
// cannot blur the result.
TEST(BalanceRecords, ReadBackAsWritten) {
  const std::vector<Record> records{
      TrackRecord{"Map3", 0.0f, 262.75f, 10.0f},
      ObstacleRecord{"Map3", "Saw", -6.25f, 112.0f, -3.75f, 114.5f},
      Attempt("Map3", 7, 2, Outcome::Lost, "Saw", 113.0f),
      Attempt("Map12", 7, 1, Outcome::Won),
      AffordRecord{7, 4, 6, 2100},
  };
  for (const Record& record : records) {
    const std::optional<Record> read = ParseRecord(Line(record));
    ASSERT_TRUE(read) << Line(record);
    EXPECT_EQ(Line(*read), Line(record));
  }
}

TEST(BalanceRecords, RefuseWhatIsNotARecord) {
  // In turn: a line of another format, a level that is no number, a complete attempt with an
  // unknown outcome, a track that lacks one of its values, and an empty line.
  for (const char* line : {"level 3 map Map2 char Ririze won powers Time walls 4 coins 400", "attempt map=Map3 level=x",
                           "attempt map=Map3 level=4 run=1 try=1 outcome=tied seconds=1 x=0 z=0 kind=none block=none walls=0 coins=0",
                           "track map=Map3 start=0 finish=9", ""}) {
    EXPECT_FALSE(ParseRecord(line)) << line;
  }
}

// Three plays of Map0 (a win at once, a win at the third try, a skip after two losses) and two
// economy plays, one that covered the first upgrade after level 4 and one that never did.
class GatheredFigures : public ::testing::Test {
 protected:
  // Curve and economy plays go to Gather as separate lists, so run 1 of one is not run 1 of the
  // other. Map1 gets a single win and no track, which makes it a second entry in the report
  // without touching Map0's figures.
  GatheredFigures() {
    const std::vector<Record> curve{
        TrackRecord{"Map0", 0.0f, 200.0f, 10.0f},
        Attempt("Map0", 1, 1, Outcome::Won),
        Attempt("Map0", 2, 1, Outcome::Lost, "Crate", 91.0f),
        Attempt("Map0", 2, 2, Outcome::Lost, "Saw", 150.0f),
        Attempt("Map0", 2, 3, Outcome::Won),
        Attempt("Map0", 3, 1, Outcome::Lost, "Crate", 92.0f),
        Attempt("Map0", 3, 2, Outcome::Skipped),
        Attempt("Map1", 1, 1, Outcome::Won),
    };
    // Run 2 has an attempt but no AffordRecord; that absence is what counts it as a play that
    // never afforded the upgrade.
    const std::vector<Record> economy{Attempt("Map0", 1, 1, Outcome::Won), AffordRecord{1, 4, 5, 2000},
                                      Attempt("Map0", 2, 1, Outcome::Won)};
    report = Gather("new", curve, economy);
  }
  Report report;
};

// Rates are per play, not per attempt: only run 1 won at its first try, 1 of 3, and runs 1 and 2
// won in the end, 2 of 3. The deaths are the three Lost records, two from run 2 and one from run
// 3; the Skipped record adds none. The winning time stays at 20 because the 8 second losses are
// left out of it.
TEST_F(GatheredFigures, PerMap) {
  ASSERT_EQ(report.maps.size(), 2u);
  const MapFigures& map0 = report.maps[0];
  EXPECT_EQ(map0.map, "Map0");
  EXPECT_EQ(map0.plays, 3);
  EXPECT_DOUBLE_EQ(map0.FirstTryWinRate(), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(map0.WonRate(), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(map0.MeanAttemptsToWin(), 2.0) << "one win at the first try, one at the third";
  EXPECT_EQ(map0.skipped, 1);
  EXPECT_EQ(map0.deaths, 3);
  EXPECT_EQ(map0.deathsByKind.at("Crate"), 2);
  EXPECT_EQ(map0.deathsByKind.at("Saw"), 1);
  EXPECT_DOUBLE_EQ(map0.MeanWinSeconds(), 20.0);
  EXPECT_EQ(map0.track.finish, 200.0f);
}

// The play that never afforded the upgrade stays in the divisor, so by level 4 the share is 1 of
// 2, not 1 of 1.
TEST_F(GatheredFigures, Economy) {
  const EconomyFigures& economy = report.economy;
  EXPECT_EQ(economy.plays, 2);
  EXPECT_EQ(economy.never, 1);
  EXPECT_DOUBLE_EQ(economy.AffordedBy(3), 0.0);
  EXPECT_DOUBLE_EQ(economy.AffordedBy(4), 0.5);
  EXPECT_EQ(economy.MedianLevel(), 4);
}

TEST_F(GatheredFigures, TheStripMarksTheDeathsWhereTheyHappened) {
  const StripImage strip = DrawStrip(report.maps[0]);
  ASSERT_GT(strip.width, 0);
  const auto red = [&](float z, float x) {
    // Maps a place on the track to a pixel: the strip starts 5 units before z = 0, and x = -10
    // lies 4 pixels below the top edge. For z = 91 and x = 0 that is column 96 * kPixelsPerUnit
    // and row 4 + 10 * kPixelsPerUnit. Nothing here checks bounds, so callers must pick places
    // inside the strip.
    const int px = static_cast<int>((z + 5.0f) * kPixelsPerUnit);
    const int py = 4 + static_cast<int>((x + 10.0f) * kPixelsPerUnit);
    const unsigned char* pixel = &strip.rgba[(static_cast<size_t>(py) * strip.width + px) * 4];
    // Red must be more than twice both green and blue, so a grey or white pixel does not pass. The
    // bytes are promoted to int, so doubling them cannot overflow.
    return pixel[0] > 2 * pixel[1] && pixel[0] > 2 * pixel[2];
  };
  EXPECT_TRUE(red(91.0f, 0.0f)) << "a death at the crate";
  EXPECT_FALSE(red(40.0f, 0.0f)) << "nobody died there";
}

// The real game from a saved level: the play's records name its map, and its first attempt.
TEST(BalancePlay, PlaysTheLevelItWasGivenUntilItIsDone) {
  // The fixed seed is there to make the play repeatable, and level 2 is the one played on Map1.
  PlaySettings settings;
  settings.content = ORVANE_SOURCE_CONTENT;
  settings.seed = 3;
  settings.level = 2;
  settings.oneLevel = true;
  settings.lossesBeforeSkip = 8;
  std::vector<Record> records;
  ASSERT_TRUE(Play(settings, [&](const Record& record) { records.push_back(record); }));
  std::vector<AttemptRecord> attempts;
  for (const Record& record : records) {
    if (const auto* attempt = std::get_if<AttemptRecord>(&record)) attempts.push_back(*attempt);
  }
  // Must come before the checks below: all_of is true for an empty list, and back() on one is
  // undefined.
  ASSERT_FALSE(attempts.empty());
  EXPECT_TRUE(std::all_of(attempts.begin(), attempts.end(), [](const AttemptRecord& a) { return a.map == "Map1" && a.level == 2; }));
  // The last attempt settles the play, so ending in a skip or a loss fails here, whatever came
  // before.
  EXPECT_EQ(attempts.back().outcome, Outcome::Won) << "a new player wins level 2 within eight tries";
  for (const AttemptRecord& attempt : attempts) {
    if (attempt.outcome == Outcome::Lost) {
      EXPECT_NE(attempt.kind, "none") << "each death names what killed";
    }
  }
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const Record& r) { return std::holds_alternative<TrackRecord>(r); }));
}

}  // namespace
}  // namespace Orvane::Balance

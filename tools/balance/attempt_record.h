#pragma once
// What one play of the balance runs writes, a line per fact, and reads back: the track of each
// map it met, the deadly obstacles on it, and every attempt with its outcome, its length, where
// it ended and what ended it. A play is a process of its own, so the lines are the only thing
// that crosses from the plays to the report.
//
//   track map=Map3 start=0 finish=262.8 half=10
//   obstacle map=Map3 kind=Saw x0=-6.2 z0=112 x1=-3.8 z1=114.4
//   attempt map=Map3 level=4 run=7 try=1 outcome=lost seconds=12.4 x=-3.1 z=113 kind=Saw block=SawPair walls=0 coins=200
//   afford run=7 level=4 attempts=6 coins=2000

#include <optional>
#include <string>
#include <variant>

namespace Orvane::Balance {

struct TrackRecord {
  std::string map;
  float start = 0.0f;   // where the character starts, along the track
  float finish = 0.0f;  // the finish line
  float half = 0.0f;    // half the track's width
};

struct ObstacleRecord {
  std::string map;
  std::string kind;  // the obstacle's template, "Saw"
  float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;  // its footprint as the level starts
};

struct AttemptRecord {
  enum class Outcome { Won, Lost, Skipped, Stuck };

  std::string map;
  int level = 0;
  int run = 0;  // the play's seed
  int attempt = 0;  // on this level in this play, from 1
  Outcome outcome = Outcome::Lost;
  double seconds = 0.0;  // game seconds from the start to the win or the death
  // Where a lost attempt ended and what killed it; "none" when nothing deadly was in reach.
  float x = 0.0f, z = 0.0f;
  std::string kind = "none";
  std::string block = "none";
  int walls = 0;  // broken by a win's wave: its reward is 100 coins each
  int coins = 0;  // the balance when the attempt ended, before a win's reward is collected
};

// The first moment the balance covered the first upgrade's price, with the level last won.
struct AffordRecord {
  int run = 0;
  int level = 0;
  int attempts = 0;  // attempts played by then
  int coins = 0;
};

using Record = std::variant<TrackRecord, ObstacleRecord, AttemptRecord, AffordRecord>;

std::string Line(const Record& record);
// None for a line that is not a record (the game's own output, a damaged line).
std::optional<Record> ParseRecord(const std::string& line);

const char* OutcomeName(AttemptRecord::Outcome outcome);

}  // namespace Orvane::Balance

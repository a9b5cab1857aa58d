/*
 * Turns each record into one line of text and back again. Line writes a type word followed by
 * key=value pairs, and ParseRecord splits such a line at its whitespace, collects the pairs in a
 * map and builds the record only when every field it needs is there and readable. The two must
 * agree on type words, keys and outcome names, so a change to one needs the same change to the
 * other. A value must hold no whitespace, or it would not come back whole.
 */
#include "tools/balance/attempt_record.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

namespace Orvane::Balance {
namespace {

// Indexed by the value of AttemptRecord::Outcome, so the order here must follow the enum's: Won is
// 0, Stuck is 3. OutcomeName and ParseRecord both rely on it.
constexpr std::array<const char*, 4> kOutcomes{"won", "lost", "skipped", "stuck"};

// Centimetres and hundredths of a second are all a report needs; fixed, so lines compare.
std::string Number(double value) {
  // 262.8 becomes "262.80". snprintf never writes past the buffer; a longer number would be cut.
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

using Fields = std::map<std::string, std::string, std::less<>>;

// The whole text has to be a number: "12.4" is read, while "12.4s" stops before the end and gives
// none, as does a missing key.
std::optional<double> Real(const Fields& fields, const char* key) {
  const auto found = fields.find(key);
  if (found == fields.end()) return std::nullopt;
  double value = 0.0;
  const std::string& text = found->second;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Goes through Real and refuses a fraction: "4.00" gives 4, "4.5" gives none.
std::optional<int> Whole(const Fields& fields, const char* key) {
  const std::optional<double> value = Real(fields, key);
  if (!value || *value != static_cast<double>(static_cast<int>(*value))) return std::nullopt;
  return static_cast<int>(*value);
}

// An empty value counts as missing, so "kind=" gives none.
std::optional<std::string> Word(const Fields& fields, const char* key) {
  const auto found = fields.find(key);
  if (found == fields.end() || found->second.empty()) return std::nullopt;
  return found->second;
}

// Each call appends a space, the key, "=" and the value, so the type word must be put in text
// before the first call. Integers keep their own overload, which writes 4 and not 4.00.
struct LineWriter {
  std::string text;
  void operator()(const char* key, const std::string& value) { text += std::string(" ") + key + "=" + value; }
  void operator()(const char* key, int value) { (*this)(key, std::to_string(value)); }
  void operator()(const char* key, double value) { (*this)(key, Number(value)); }
  void operator()(const char* key, float value) { (*this)(key, Number(value)); }
};

}  // namespace

const char* OutcomeName(AttemptRecord::Outcome outcome) { return kOutcomes[static_cast<size_t>(outcome)]; }

std::string Line(const Record& record) {
  LineWriter out;
  if (const auto* track = std::get_if<TrackRecord>(&record)) {
    out.text = "track";
    out("map", track->map);
    out("start", track->start);
    out("finish", track->finish);
    out("half", track->half);
  } else if (const auto* obstacle = std::get_if<ObstacleRecord>(&record)) {
    out.text = "obstacle";
    out("map", obstacle->map);
    out("kind", obstacle->kind);
    out("x0", obstacle->x0);
    out("z0", obstacle->z0);
    out("x1", obstacle->x1);
    out("z1", obstacle->z1);
  } else if (const auto* attempt = std::get_if<AttemptRecord>(&record)) {
    out.text = "attempt";
    out("map", attempt->map);
    out("level", attempt->level);
    out("run", attempt->run);
    out("try", attempt->attempt);
    out("outcome", std::string(OutcomeName(attempt->outcome)));
    out("seconds", attempt->seconds);
    out("x", attempt->x);
    out("z", attempt->z);
    out("kind", attempt->kind);
    out("block", attempt->block);
    out("walls", attempt->walls);
    out("coins", attempt->coins);
  } else {
    // The last alternative is taken without a test; a new type added to Record without a branch
    // above would make std::get throw here.
    const auto& afford = std::get<AffordRecord>(record);
    out.text = "afford";
    out("run", afford.run);
    out("level", afford.level);
    out("attempts", afford.attempts);
    out("coins", afford.coins);
  }
  return out.text;
}

std::optional<Record> ParseRecord(const std::string& line) {
  std::istringstream words(line);
  std::string type;
  words >> type;
  Fields fields;
  for (std::string word; words >> word;) {
    const size_t equals = word.find('=');
    if (equals == std::string::npos) return std::nullopt;
    // Split at the first "=", so a value may contain another. When a key comes twice, the last one
    // stands.
    fields[word.substr(0, equals)] = word.substr(equals + 1);
  }
  // Looked up before the type is known; a missing map fails only the types that need one, and
  // afford does not.
  const std::optional<std::string> map = Word(fields, "map");
  if (type == "track") {
    const auto start = Real(fields, "start"), finish = Real(fields, "finish"), half = Real(fields, "half");
    if (!map || !start || !finish || !half) return std::nullopt;
    return TrackRecord{*map, static_cast<float>(*start), static_cast<float>(*finish), static_cast<float>(*half)};
  }
  if (type == "obstacle") {
    const std::optional<std::string> kind = Word(fields, "kind");
    const auto x0 = Real(fields, "x0"), z0 = Real(fields, "z0"), x1 = Real(fields, "x1"), z1 = Real(fields, "z1");
    if (!map || !kind || !x0 || !z0 || !x1 || !z1) return std::nullopt;
    return ObstacleRecord{*map, *kind, static_cast<float>(*x0), static_cast<float>(*z0), static_cast<float>(*x1),
                          static_cast<float>(*z1)};
  }
  if (type == "attempt") {
    const auto level = Whole(fields, "level"), run = Whole(fields, "run"), tried = Whole(fields, "try"),
               walls = Whole(fields, "walls"), coins = Whole(fields, "coins");
    const auto seconds = Real(fields, "seconds"), x = Real(fields, "x"), z = Real(fields, "z");
    const std::optional<std::string> outcome = Word(fields, "outcome"), kind = Word(fields, "kind"),
                                     block = Word(fields, "block");
    if (!map || !level || !run || !tried || !walls || !coins || !seconds || !x || !z || !outcome || !kind || !block) return std::nullopt;
    // The position of the name is the enum's value: "skipped" stops at 2, which is
    // Outcome::Skipped. Running off the end means an unknown name.
    size_t index = 0;
    while (index < kOutcomes.size() && *outcome != kOutcomes[index]) ++index;
    if (index == kOutcomes.size()) return std::nullopt;
    // Filled by position, so this order must follow the order of the struct's members.
    return AttemptRecord{*map, *level, *run, *tried, static_cast<AttemptRecord::Outcome>(index), *seconds,
                         static_cast<float>(*x), static_cast<float>(*z), *kind, *block, *walls, *coins};
  }
  if (type == "afford") {
    const auto run = Whole(fields, "run"), level = Whole(fields, "level"), attempts = Whole(fields, "attempts"),
               coins = Whole(fields, "coins");
    if (!run || !level || !attempts || !coins) return std::nullopt;
    return AffordRecord{*run, *level, *attempts, *coins};
  }
  return std::nullopt;
}

}  // namespace Orvane::Balance

/*
 * Plays the game once in this process and reports what happens as records. Play makes a temporary
 * data folder, and PlayIn sets up the engine there and runs a loop in which the autoplayer acts
 * before each frame and Watcher looks at the game after it. Watcher compares each frame with what
 * it remembered from the last, so it must see every frame in order. The autoplayer's callback
 * tells it when an attempt is over, and it then joins that result with the times and the death it
 * noted. ObstacleNames supplies the names used for obstacles and blocks.
 */
#include "tools/balance/balance_play.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "game/autoplay/autoplayer.h"
#include "game/autoplay/obstacle_forecast.h"
#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/game_startup.h"
#include "game/level/map.h"
#include "game/menus/menu_upgrade.h"
#include "game/menus/menu_win.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "platform/app/engine.h"
#include "platform/data/content.h"
#include "platform/physics/collider.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/sdk/local_ad_network.h"
#include "services/core/a_data_manager.h"
#include "services/services_startup.h"

namespace Orvane::Balance {
namespace {

namespace fs = std::filesystem;
using States = Game::States;

// The game advances by this fixed step in every frame, however long the frame takes to compute.
constexpr double kFrameSeconds = 1.0 / 60.0;
// An attempt gives up by the back button after two minutes; the menus and ads around it take
// less than another minute.
constexpr double kSecondsPerAttempt = 180.0;

// "Blocks/SawPair" gives "SawPair". Without a slash, find_last_of gives npos, which wraps to 0
// when 1 is added, and the whole name is returned.
std::string LastPart(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The templates a map's children and its blocks' children come from, by the names they are
// given there: what a collider's chain of names up to the map's root says about its obstacle.
class ObstacleNames {
 public:
  explicit ObstacleNames(const fs::path& content) : files_(content) {}

  // The obstacle's template and its block's, for a deadly collider under `mapRoot`.
  std::pair<std::string, std::string> Of(const engine::SceneObject& collider, const engine::SceneObject& mapRoot) {
    const engine::SceneObject* block = nullptr;
    const engine::SceneObject* obstacle = nullptr;
    // Climbs to the map's root with `obstacle` one step behind `block`. For Blade under Saw under
    // SawPair under the map, the loop ends with SawPair as the block and Saw as the obstacle. A
    // collider on the block itself leaves `obstacle` null.
    for (const engine::SceneObject* at = &collider; at && at != &mapRoot; at = at->Parent()) {
      obstacle = block;
      block = at;
    }
    // The collider sits on the map's root, so there is no child to look up.
    if (!block) return {"none", "none"};
    const std::string blockTemplate = Lookup(mapRoot.Name(), "Maps/" + mapRoot.Name(), block->Name());
    // The map's file names no template for this child, so its own name has to do as the kind.
    if (blockTemplate.empty()) return {block->Name(), "none"};
    // A block's template is itself a content file, so its path serves both as the table's key and
    // as the file to read.
    const std::string kind = obstacle ? Lookup(blockTemplate, blockTemplate, obstacle->Name()) : std::string();
    // When the object under the block has no template of its own, the block's template stands for
    // the obstacle too.
    return {kind.empty() ? LastPart(blockTemplate) : LastPart(kind), LastPart(blockTemplate)};
  }

 private:
  // The template of the child `child` of the file `path`; "" when it names none.
  std::string Lookup(const std::string& key, const std::string& path, const std::string& child) {
    // Each file is read once. A file that is absent or has no usable children leaves an empty
    // table, which is kept as well, so it is not tried again.
    auto found = tables_.find(key);
    if (found == tables_.end()) {
      std::map<std::string, std::string> table;
      const std::optional<std::string> text = files_.Read(path, ".json");
      // With exceptions turned off, text that is not JSON gives a discarded value, which fails the
      // is_object test below.
      const nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
      if (json.is_object() && json.contains("children") && json["children"].is_array()) {
        for (const nlohmann::json& entry : json["children"]) {
          // The JSON is const, and reading an absent key of a const object is not allowed, so
          // contains has to come first.
          if (entry.is_object() && entry.contains("name") && entry.contains("template") && entry["template"].is_string()) {
            table[entry["name"].get<std::string>()] = entry["template"].get<std::string>();
          }
        }
      }
      found = tables_.emplace(key, std::move(table)).first;
    }
    const auto entry = found->second.find(child);
    return entry == found->second.end() ? std::string() : entry->second;
  }

  engine::ContentFiles files_;
  // By the map's name or the block template's path, then by the child's name; the value is the
  // child's template.
  std::map<std::string, std::map<std::string, std::string>> tables_;
};

// A collider kills when it, or an object above it under the map, is tagged "Obstacle": the test
// the obstacles' own contacts make.
bool Deadly(const engine::Collider& collider, const engine::SceneObject& mapRoot) {
  if (!collider.IsActiveAndEnabled()) return false;
  // Stops below the root, so a tag on the map itself does not make everything in it deadly.
  for (const engine::SceneObject* object = &collider.Object(); object && object != &mapRoot; object = object->Parent()) {
    if (object->CompareTag("Obstacle")) return true;
  }
  return false;
}

// Matched by name, so the two enums need not share their numbering. A value outside the four ends
// as Stuck.
AttemptRecord::Outcome OutcomeOf(AutoplayAttempt::Outcome outcome) {
  switch (outcome) {
    case AutoplayAttempt::Outcome::Won: return AttemptRecord::Outcome::Won;
    case AutoplayAttempt::Outcome::Lost: return AttemptRecord::Outcome::Lost;
    case AutoplayAttempt::Outcome::Skipped: return AttemptRecord::Outcome::Skipped;
    case AutoplayAttempt::Outcome::Stuck: return AttemptRecord::Outcome::Stuck;
  }
  return AttemptRecord::Outcome::Stuck;
}

// Distance to the edge of the box seen from above, 0 inside it; height is ignored. For a box with
// x from -6 to -4 and z from 112 to 114, a point at x -3, z 113 gives dx 1 and dz 0, so 1.
float DistanceOnGround(const autoplay::WorldBox& box, const glm::vec3& at) {
  const float dx = std::max({box.min.x - at.x, 0.0f, at.x - box.max.x});
  const float dz = std::max({box.min.z - at.z, 0.0f, at.z - box.max.z});
  return std::sqrt(dx * dx + dz * dz);
}

// Watches the game between the autoplayer's frames: when each attempt starts and ends, where the
// character dies and next to what, and when the balance first covers an upgrade.
class Watcher {
 public:
  // Keeps references to both arguments, so they have to outlive the watcher.
  Watcher(const PlaySettings& settings, const std::function<void(const Record&)>& out)
      : settings_(settings), out_(out), names_(settings.content) {}

  // Called once after every frame. The state is compared with the last frame's, so an attempt
  // starts in the first frame that is Playing after one that was not.
  void AfterFrame(engine::Engine& engine) {
    const Game* game = OVBehaviour::GAME.Get();
    if (!game) return;
    const double now = engine.GetClock().Time();
    const States state = game->state();
    if (state == States::Playing && last_ != States::Playing) Started(now);
    if (state != States::Playing && last_ == States::Playing) endedAt_ = now;
    // Has to follow both comparisons above, which need the state of the frame before.
    last_ = state;
    // Comes after Started, which clears the previous attempt's death; the other way round, a death
    // seen in the first frame would be lost.
    if (state == States::Playing) WatchDeath(now);
    WatchBalance();
  }

  // Called from the autoplayer's callback with its result for one attempt. It adds what only the
  // watcher knows: the try's number, the times, the place of death and the balance.
  void Finished(const AutoplayAttempt& played) {
    attemptsPlayed_ += 1;
    // Levels 4, 4, 5 in a row give tries 1, 2, 1. level_ must still hold the previous attempt's
    // level here, so it is set afterwards.
    attemptOnLevel_ = played.level == level_ ? attemptOnLevel_ + 1 : 1;
    level_ = played.level;
    AttemptRecord record;
    record.map = played.map;
    record.level = played.level;
    record.run = static_cast<int>(settings_.seed);
    record.attempt = attemptOnLevel_;
    record.outcome = OutcomeOf(played.outcome);
    record.walls = played.walls;
    // Both marks were set in AfterFrame, so time that passes between the end mark and this call is
    // not counted.
    record.seconds = endedAt_ - startedAt_;
    // A lost attempt whose death was not seen keeps the record's defaults, 0 and "none".
    if (played.outcome == AutoplayAttempt::Outcome::Lost && death_) record = WithDeath(record, *death_);
    if (const DataManager* data = OVBehaviour::DATAMANAGER.Get()) record.coins = data->GetCoins();
    if (played.outcome == AutoplayAttempt::Outcome::Won) lastWon_ = played.level;
    out_(record);
  }

 private:
  struct Death {
    glm::vec3 at;
    std::string kind, block;
  };

  static AttemptRecord WithDeath(AttemptRecord record, const Death& death) {
    record.x = death.at.x;
    record.z = death.at.z;
    record.kind = death.kind;
    record.block = death.block;
    return record;
  }

  static const Character* LiveCharacter() {
    const Player* player = OVBehaviour::PLAYER.Get();
    return player ? player->character.Get() : nullptr;
  }

  // Prefers the position of the rigid body's object and falls back on the character's own when
  // there is no body.
  static glm::vec3 CharacterAt(const Character& character) {
    const Player* player = OVBehaviour::PLAYER.Get();
    const engine::RigidBody* body = player ? player->rbCharacter.Get() : nullptr;
    return body ? body->Object().Transform().Position() : character.Object().Transform().Position();
  }

  void Started(double now) {
    startedAt_ = now;
    endedAt_ = now;
    death_.reset();
    // Set to true so that a character already dead in the attempt's first frame still counts as a
    // death.
    wasAlive_ = true;
    const Game* game = OVBehaviour::GAME.Get();
    const Map* map = game ? game->map.Get() : nullptr;
    const Character* character = LiveCharacter();
    // The insert comes last, so a map is marked as described only once both it and the character
    // are there. On a later attempt the insert fails and nothing is written twice.
    if (!map || !character || !described_.insert(map->Object().Name()).second) return;
    Describe(*map, CharacterAt(*character).z);
  }

  // The track and its deadly obstacles as the level starts, once per map.
  void Describe(const Map& map, float start) {
    const engine::SceneObject& root = map.Object();
    // The finish begins as the start, so a map with no child tagged "Finish" gets a track of
    // length 0.
    TrackRecord track{root.Name(), start, start, 0.0f};
    // The ground's scale across the track is taken as its full width: 20 gives a half of 10.
    if (const engine::SceneObject* ground = map.ground.Get()) track.half = 0.5f * ground->Transform().LossyScale().x;
    for (int i = 0; i < root.ChildCount(); ++i) {
      if (root.Child(i).CompareTag("Finish")) track.finish = root.Child(i).Transform().Position().z;
    }
    out_(track);
    for (engine::Collider* collider : root.GetScene().ComponentsBelow<engine::Collider>(root)) {
      if (!Deadly(*collider, root)) continue;
      const autoplay::WorldBox box = autoplay::BoxNow(*collider);
      // One record for each deadly collider, so an obstacle made of several gives several
      // footprints. Only the kind is used here, not the block.
      out_(ObstacleRecord{root.Name(), names_.Of(collider->Object(), root).first, box.min.x, box.min.z, box.max.x, box.max.z});
    }
  }

  void WatchDeath(double now) {
    const Character* character = LiveCharacter();
    if (!character) return;
    const bool alive = character->isAlive();
    // Acts on the change from alive to dead, so the place is noted once and not again while the
    // character lies there.
    if (wasAlive_ && !alive) {
      endedAt_ = now;
      death_ = DeathAt(CharacterAt(*character));
    }
    wasAlive_ = alive;
  }

  // The deadly collider nearest the character where it died: the one it touched.
  Death DeathAt(const glm::vec3& at) {
    Death death{at, "none", "none"};
    const Game* game = OVBehaviour::GAME.Get();
    const Map* map = game ? game->map.Get() : nullptr;
    if (!map) return death;
    const engine::SceneObject& root = map->Object();
    // Infinity lets the first deadly collider win whatever its distance; with none on the map,
    // both names stay "none".
    float nearest = std::numeric_limits<float>::infinity();
    for (engine::Collider* collider : root.GetScene().ComponentsBelow<engine::Collider>(root)) {
      if (!Deadly(*collider, root)) continue;
      const float distance = DistanceOnGround(autoplay::BoxNow(*collider), at);
      // On a tie the earlier collider stays: distances 2.0, 0.5, 0.5 choose the second. The boxes
      // are taken now, in the frame of the death, since obstacles may have moved since the start.
      if (distance >= nearest) continue;
      nearest = distance;
      std::tie(death.kind, death.block) = names_.Of(collider->Object(), root);
    }
    return death;
  }

  void WatchBalance() {
    // One record per play at most, even if the balance falls and rises again.
    if (afforded_) return;
    const Game* game = OVBehaviour::GAME.Get();
    const MenuWin* win = game ? game->menuWin.Get() : nullptr;
    const MenuUpgrade* upgrade = win ? win->MenuUpgrade.Get() : nullptr;
    const DataManager* data = OVBehaviour::DATAMANAGER.Get();
    // Having exactly the price is enough. Any link not there yet just puts the check off to a
    // later frame.
    if (!upgrade || !data || data->GetCoins() < upgrade->priceUpgrade.front()) return;
    afforded_ = true;
    // The level and the count are those of the last Finished call, so an attempt still under way
    // is not included; the level is 0 if nothing has been won yet.
    out_(AffordRecord{static_cast<int>(settings_.seed), lastWon_, attemptsPlayed_, data->GetCoins()});
  }

  const PlaySettings& settings_;
  const std::function<void(const Record&)>& out_;
  ObstacleNames names_;
  std::set<std::string> described_;
  // Starts as None, so that the first Playing frame counts as a start.
  States last_ = States::None;
  double startedAt_ = 0.0;
  double endedAt_ = 0.0;
  bool wasAlive_ = false;
  std::optional<Death> death_;
  int level_ = 0;
  int attemptOnLevel_ = 0;
  int attemptsPlayed_ = 0;
  int lastWon_ = 0;
  bool afforded_ = false;
};

// A folder of its own under the system's temporary one: plays run side by side.
fs::path FreshFolder() {
  // mkdtemp replaces the six X in place, which is why the pattern is a string of its own that can
  // be changed.
  std::string pattern = (fs::temp_directory_path() / "orvane-balance-XXXXXX").string();
  // The empty path tells Play that no folder could be made.
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

bool PlayIn(const fs::path& folder, const PlaySettings& settings, const std::function<void(const Record&)>& out) {
  engine::EngineSettings engineSettings;
  // The same seed goes to the engine and to the autoplayer below, and is written in the records as
  // the run.
  engineSettings.randomSeed = settings.seed;
  engineSettings.contentRoot = settings.content;
  engineSettings.dataDir = folder;
  engineSettings.logToFile = false;
  engineSettings.audio = engine::AudioDeviceSettings{engine::AudioOutput::Silent};
  engineSettings.sdks.ads = engine::LocalAdNetworkSettings::Realistic();
  engineSettings.launchBrowser = false;
  engineSettings.realTime = engine::RealTimeKind::Frames;
  engine::Engine engine(engineSettings);
  Velmora::StartServices(engine.GetScene());
  RegisterGame();
  // The saved game of a player who got this far, as the game itself writes it.
  ADataManager::SetInt(DataManager::LEVEL, settings.level);
  // The level is saved before this, so the scene finds it when it loads. On failure the play ends
  // before any record is written.
  if (!engine.LoadScene("Scenes/Game")) {
    std::fprintf(stderr, "the game scene does not load from %s\n", settings.content.c_str());
    return false;
  }

  Autoplayer bot(engine, AutoplayOptions{.levels = settings.attempts,
                                         .seed = settings.seed,
                                         .attemptSeconds = 120.0,
                                         .skill = settings.skill,
                                         .takesVideos = settings.videos,
                                         .lossesBeforeSkip = settings.lossesBeforeSkip});
  // The callback below holds this and levelDone by reference, so both must stay in scope for as
  // long as the loop runs.
  Watcher watcher(settings, out);
  bool levelDone = false;
  bot.onAttempt = [&](const AutoplayAttempt& attempt) {
    watcher.Finished(attempt);
    // A lost level is tried again, so only a win, a skip or getting stuck ends a play of one
    // level.
    if (settings.oneLevel && attempt.outcome != AutoplayAttempt::Outcome::Lost) levelDone = true;
  };
  // An upper limit in case the autoplayer never finishes: 180 seconds at 60 frames is about 10800
  // frames per attempt, so 6 attempts allow about 64800.
  const auto frames = static_cast<uint64_t>(settings.attempts * kSecondsPerAttempt / kFrameSeconds);
  for (uint64_t frame = 0; frame < frames && !bot.Done() && !levelDone && !engine.QuitRequested(); ++frame) {
    // The order matters: the autoplayer acts first, the frame carries it out, and the watcher sees
    // the result.
    bot.BeforeFrame();
    engine.RunFrame(kFrameSeconds);
    watcher.AfterFrame(engine);
  }
  engine.Quit();
  if (bot.GaveUp()) std::fprintf(stderr, "the autoplayer gave up: no level started\n");
  // Reaching the frame limit or finishing the level is still a success; only giving up makes the
  // play fail.
  return !bot.GaveUp();
}

}  // namespace

bool Play(const PlaySettings& settings, const std::function<void(const Record&)>& out) {
  const fs::path folder = FreshFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "no temporary folder for the play\n");
    return false;
  }
  // The caller prints records on standard output, so the log's console output is switched off
  // before the engine starts.
  engine::log::SetConsole(false);
  // PlayIn owns the engine, which is therefore destroyed on return, before the folder it wrote to
  // is removed.
  const bool played = PlayIn(folder, settings, out);
  std::error_code ignored;
  // The overload with an error code does not throw on a file it cannot remove, so a failed
  // clean-up leaves the play's result as it is.
  fs::remove_all(folder, ignored);
  return played;
}

}  // namespace Orvane::Balance

#include "tools/level-builder/level_builder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/core/map_generator.h"
#include "game/core/power.h"
#include "platform/data/content.h"

namespace Orvane::LevelBuilder {
namespace {

using Json = nlohmann::ordered_json;

// The catalogue: every block file and how hard it is, 0 (tutorial) to 3. Kept here rather than in
// the block templates because the running game rejects fields it does not know.
struct CatalogueEntry {
  std::string_view name;
  int tier;
};
constexpr std::array kCatalogue{
    CatalogueEntry{"CrateField", 0},      CatalogueEntry{"SawPair", 0},          CatalogueEntry{"HammerSingle", 0},
    CatalogueEntry{"TrapdoorCentre", 0},  CatalogueEntry{"SlidingWalls", 1},     CatalogueEntry{"RotatingBars", 1},
    CatalogueEntry{"CrusherPair", 1},     CatalogueEntry{"TrapdoorStagger", 1},  CatalogueEntry{"BreakableWalls", 1},
    CatalogueEntry{"HammerPair", 1},      CatalogueEntry{"SawTriple", 2},        CatalogueEntry{"HammerRun", 2},
    CatalogueEntry{"CrusherRow", 2},      CatalogueEntry{"RotatingBarsFast", 2}, CatalogueEntry{"BreakableBarrier", 2},
    CatalogueEntry{"SlidingWallsFast", 3}, CatalogueEntry{"CrusherGate", 3},     CatalogueEntry{"EndSaws", -1},
};
// The end-of-map saws stand last, before the finish, and are not drawn with the others.
constexpr std::string_view kEndBlock = "EndSaws";
constexpr std::string_view kBlockFolder = "Templates/Blocks";

// Variant characters may start with these (Mind or Space), so a block must never forbid them.
constexpr int kStartingPowers = static_cast<int>(FlagPowerStone::Mind) | static_cast<int>(FlagPowerStone::Space);

// The powers doors hand out; Soul comes by itself once the five others are held.
constexpr std::array kDoorPowers{Power_e::Time, Power_e::Reality, Power_e::Space, Power_e::Mind, Power_e::Power};

// Metres of track before the first block, in a door slot, and after the last block.
constexpr float kStartRun = 50.0f;
constexpr float kDoorSlot = 16.0f;
constexpr float kFinishRun = 30.0f;
constexpr float kPairOffset = 5.0f;

int Flag(Power_e power) {
  switch (power) {
    case Power_e::Soul: return static_cast<int>(FlagPowerStone::Soul);
    case Power_e::Time: return static_cast<int>(FlagPowerStone::Time);
    case Power_e::Reality: return static_cast<int>(FlagPowerStone::Reality);
    case Power_e::Space: return static_cast<int>(FlagPowerStone::Space);
    case Power_e::Mind: return static_cast<int>(FlagPowerStone::Mind);
    case Power_e::Power: return static_cast<int>(FlagPowerStone::Power);
  }
  return 0;
}

// splitmix64: the standard library's distributions differ between implementations, and the
// committed maps must come out the same on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

// Centimetre precision, so the written text never depends on float noise.
double Round(double value) { return std::round(value * 100.0) / 100.0 + 0.0; }
Json Vec(double x, double y, double z) { return Json::array({Round(x), Round(y), Round(z)}); }

// Levels 1 to 3 are where a player learns to steer, so they forgive: their obstacles are single
// ones, slowed, set clear of the track's edges so that the edge is always a way past, and the
// first one lies far enough ahead (four seconds at the running speed) for the player to have
// steered through a door before it.
constexpr int kForgivingMaps = 3;
constexpr float kForgivingFirstObstacle = 90.0f;
constexpr float kForgivingGap = 30.0f;

// A forgiving row: one obstacle, its template, where it stands in the row, and its animator's
// speed (0 keeps the template's).
struct Loose {
  std::string_view path;
  float x = 0.0f;
  float z = 0.0f;
  float speed = 0.0f;
};
struct Row {
  float length = 0.0f;
  Loose obstacle;
};
// Each stands in the middle of the track, so either side is a way past it; its footprint stays
// more than three metres inside the edges, a saw's and a hammer's whole sweep included.
constexpr Row kCrateMiddle{4.0f, {Loose{"Templates/Level/Crate", 0.0f, 1.0f}}};
constexpr Row kSlowSaw{4.0f, {Loose{"Templates/Level/Saw", 0.0f, 2.0f, 0.5f}}};
constexpr Row kSlowHammer{6.0f, {Loose{"Templates/Level/Hammer", 0.0f, 3.0f, 0.5f}}};
constexpr Row kHoleMiddle{6.0f, {Loose{"Templates/Level/Trapdoor", 0.0f, 3.0f}}};

// A forgiving map, in order: a door of each power beside the straight line, each followed by a
// row in the middle or by nothing. A row stands only between two doors on one side, so the way
// from one door to the next is open; the way across to a door on the other side crosses empty
// track. Five doors pay five walls a win, so a player who takes no video can afford the first
// upgrade after a handful of levels. Reality and Power each have a crate after them to fade or
// break.
struct Step {
  Power_e door;
  float doorX;
  const Row* row;
};
constexpr std::array<std::array<Step, 5>, kForgivingMaps> kForgivingPlans{{
    {{{Power_e::Time, -6.0f, &kCrateMiddle},
      {Power_e::Reality, -6.0f, nullptr},
      {Power_e::Space, 6.0f, &kCrateMiddle},
      {Power_e::Power, 6.0f, &kCrateMiddle},
      {Power_e::Mind, 6.0f, nullptr}}},
    {{{Power_e::Time, -6.0f, &kCrateMiddle},
      {Power_e::Reality, -7.0f, &kSlowSaw},
      {Power_e::Space, -7.0f, nullptr},
      {Power_e::Power, 7.0f, &kSlowHammer},
      {Power_e::Mind, 7.0f, &kCrateMiddle}}},
    {{{Power_e::Space, 6.0f, &kCrateMiddle},
      {Power_e::Time, 7.0f, &kSlowSaw},
      {Power_e::Reality, 7.0f, nullptr},
      {Power_e::Power, -7.0f, &kHoleMiddle},
      {Power_e::Mind, -7.0f, &kCrateMiddle}}},
}};

// Until level 10 the blocks stay at the first two tiers: a level there that draws the third
// tier stands out as a wall among easier ones.
constexpr int kFirstHardTierMap = 10;
constexpr int kEarlyTierCap = 1;

// The next two levels still offer three single doors, for the same reason: with the five walls
// of each of the first three levels, the first upgrade is paid by the end of level 5.
constexpr int kGenerousMaps = 5;
constexpr int kGenerousDoors = 3;

std::string DoorTemplate(Power_e power) {
  return "Templates/Level/Doors/Door" + std::string(kPowerNames[static_cast<size_t>(power)]);
}

// One door slot as MapGenerator's records describe it: solo or duo, and the doors it offers.
struct Slot {
  DoorType type = DoorType::DoorSolo;
  std::vector<DoorInfo> doors;
};

struct Placed {
  const BlockInfo* block = nullptr;  // null for a door slot and a row
  std::optional<Slot> slot;
  bool mirrored = false;
  const Row* row = nullptr;
  float doorX = 0.0f;  // of a single door set by the plan
};

class MapPlan {
 public:
  MapPlan(const std::vector<BlockInfo>& blocks, uint64_t seed, int number)
      : blocks_(blocks), rng_(seed * 1000003ull + static_cast<uint64_t>(number)), number_(number) {}

  Json Build() {
    if (number_ < kForgivingMaps) {
      PlanForgiving();
    } else {
      PlanLevel();
    }
    return Write();
  }

 private:
  const BlockInfo* Find(std::string_view name) const {
    for (const BlockInfo& block : blocks_) {
      if (block.name == name) return &block;
    }
    return nullptr;
  }
  // ReadBlocks reports every catalogue block it could not read, so BuildAll never gets here
  // without them.
  const BlockInfo& Require(std::string_view name) const {
    const BlockInfo* block = Find(name);
    if (!block) throw std::runtime_error("the block " + std::string(name) + " is missing");
    return *block;
  }

  void PlanForgiving() {
    gap_ = kForgivingGap;
    startRun_ = kForgivingFirstObstacle - kDoorSlot;
    for (const Step& step : kForgivingPlans[static_cast<size_t>(number_)]) {
      AddSlot(SoloDoor(step.door));
      placed_.back().doorX = step.doorX;
      if (step.row) placed_.push_back({nullptr, std::nullopt, false, step.row});
    }
  }

  void PlanLevel() {
    // 0 on Map1, 1 on the last map: everything that grows with the level follows it.
    const double d = std::clamp((number_ - 1) / 38.0, 0.0, 1.0);
    const int blockCount = 5 + static_cast<int>(std::lround(d * 7.0));
    const bool generous = number_ < kGenerousMaps;
    const int slotCount = generous ? kGenerousDoors : std::min(6, 1 + static_cast<int>(std::lround(d * 5.0)));
    const double pairChance = generous ? 0.0 : 0.15 + 0.75 * d;
    gap_ = static_cast<float>(24.0 - 12.0 * d);

    std::vector<int> slotBefore;
    for (int j = 0; j < slotCount; ++j) slotBefore.push_back(static_cast<int>(std::lround(j * blockCount / double(slotCount))));

    std::string previous;
    for (int k = 0; k < blockCount; ++k) {
      for (int before : slotBefore) {
        if (before == k) AddSlot(rng_.Uniform() < pairChance ? DuoDoor() : SoloDoor(FreshPower()));
      }
      const int drawn = std::clamp(static_cast<int>(std::lround(d * 2.6 + (rng_.Uniform() - 0.5) * 2.2)), 0, 3);
      const int tier = number_ < kFirstHardTierMap ? std::min(drawn, kEarlyTierCap) : drawn;
      const BlockInfo& block = Draw(tier, previous);
      previous = block.name;
      AddBlock(block, block.canBeMirrored && rng_.Uniform() < 0.5);
    }
    GiveThePowersSomethingToBreak();
    if (number_ >= 3 && rng_.Uniform() < 0.3 + 0.5 * d) {
      if (const BlockInfo* end = Find(kEndBlock)) AddBlock(*end, false);
    }
  }

  // A block of that tier (or the nearest lower one) that the doors so far allow, never the same
  // block twice in a row.
  const BlockInfo& Draw(int tier, const std::string& previous) {
    for (int t = tier; t >= 0; --t) {
      // The least used of the tier first, so that a map shows as many kinds as it can.
      std::vector<const BlockInfo*> candidates;
      int fewest = 1 << 30;
      for (const BlockInfo& block : blocks_) {
        if (block.tier != t || block.name == previous || !Allowed(block)) continue;
        const int uses = Uses(block);
        if (uses < fewest) candidates.clear();
        if (uses <= fewest) {
          fewest = uses;
          candidates.push_back(&block);
        }
      }
      if (candidates.empty()) continue;
      const BlockInfo& chosen = *candidates[static_cast<size_t>(rng_.Below(static_cast<int>(candidates.size())))];
      Provide(chosen);
      return chosen;
    }
    return Require("CrateField");
  }

  // After the last door offering Reality or Power, some block must hold what they act on; when
  // none does, the first block after that door gives way to the least used destroyable block of
  // its tier or the nearest easier one. Drawn after the rest, so every other map stays as it was.
  void GiveThePowersSomethingToBreak() {
    const int acts = static_cast<int>(ACTS_ON_OBSTACLES);
    size_t lastDoor = placed_.size();
    for (size_t i = 0; i < placed_.size(); ++i) {
      if (!placed_[i].slot) continue;
      for (const DoorInfo& door : placed_[i].slot->doors) {
        if (static_cast<int>(door.Stone) & acts) lastDoor = i;
      }
    }
    if (lastDoor == placed_.size()) return;
    size_t first = placed_.size();
    for (size_t i = lastDoor + 1; i < placed_.size(); ++i) {
      if (!placed_[i].block) continue;
      if (placed_[i].block->destroyable) return;
      if (first == placed_.size()) first = i;
    }
    if (first == placed_.size()) return;
    const std::string& before = first > 0 && placed_[first - 1].block ? placed_[first - 1].block->name : std::string();
    const std::string& after = first + 1 < placed_.size() && placed_[first + 1].block ? placed_[first + 1].block->name : std::string();
    for (int t = placed_[first].block->tier; t >= 0; --t) {
      const BlockInfo* chosen = nullptr;
      for (const BlockInfo& block : blocks_) {
        if (block.tier != t || !block.destroyable || block.name == before || block.name == after) continue;
        if (block.necessary != FlagPowerStone::None || (static_cast<int>(block.forbidden) & (offered_ | kStartingPowers))) continue;
        if (!chosen || Uses(block) < Uses(*chosen)) chosen = &block;
      }
      if (chosen) {
        placed_[first] = Placed{chosen, std::nullopt, chosen->canBeMirrored && rng_.Uniform() < 0.5};
        return;
      }
    }
  }

  int Uses(const BlockInfo& block) const {
    return static_cast<int>(std::count_if(placed_.begin(), placed_.end(), [&](const Placed& item) { return item.block == &block; }));
  }

  bool Allowed(const BlockInfo& block) const {
    const int forbidden = static_cast<int>(block.forbidden);
    if (forbidden & (offered_ | kStartingPowers)) return false;
    const int necessary = static_cast<int>(block.necessary);
    if ((necessary & guaranteed_) == necessary) return true;
    // The slot just before can still become a single door of the needed power.
    return SlotJustBefore() && std::has_single_bit(static_cast<unsigned>(necessary)) && !(necessary & kStartingPowers);
  }

  // Makes sure a player reaching `block` holds the power it needs: the slot just before it
  // becomes a single door of that power.
  void Provide(const BlockInfo& block) {
    const int necessary = static_cast<int>(block.necessary);
    if ((necessary & guaranteed_) == necessary) return;
    for (Power_e power : kDoorPowers) {
      if (Flag(power) == necessary) {
        placed_.back().slot = SoloDoor(power);
        RecountDoors();
      }
    }
  }

  bool SlotJustBefore() const { return !placed_.empty() && placed_.back().slot.has_value(); }

  // A power not offered yet where one is left, so that doors keep bringing something new.
  Power_e FreshPower() {
    std::vector<Power_e> fresh;
    for (Power_e power : kDoorPowers) {
      if (!(offered_ & Flag(power))) fresh.push_back(power);
    }
    if (fresh.empty()) fresh.assign(kDoorPowers.begin(), kDoorPowers.end());
    return fresh[static_cast<size_t>(rng_.Below(static_cast<int>(fresh.size())))];
  }

  Slot SoloDoor(Power_e power) const {
    return Slot{DoorType::DoorSolo, {DoorInfo{static_cast<FlagPowerStone>(Flag(power)), {DoorTemplate(power), nullptr}}}};
  }
  Slot DuoDoor() {
    const Power_e first = FreshPower();
    Power_e second = first;
    while (second == first) second = kDoorPowers[static_cast<size_t>(rng_.Below(static_cast<int>(kDoorPowers.size())))];
    Slot slot{DoorType::DoorDuo, {}};
    for (Power_e power : {first, second}) {
      slot.doors.push_back(DoorInfo{static_cast<FlagPowerStone>(Flag(power)), {DoorTemplate(power), nullptr}});
    }
    return slot;
  }

  void AddBlock(const BlockInfo& block, bool mirrored) { placed_.push_back({&block, std::nullopt, mirrored}); }
  void AddSlot(Slot slot) {
    placed_.push_back({nullptr, std::move(slot), false});
    RecountDoors();
  }
  void RecountDoors() {
    offered_ = 0;
    guaranteed_ = 0;
    for (const Placed& item : placed_) {
      if (!item.slot) continue;
      for (const DoorInfo& door : item.slot->doors) offered_ |= static_cast<int>(door.Stone);
      if (item.slot->type == DoorType::DoorSolo) guaranteed_ |= static_cast<int>(item.slot->doors.front().Stone);
    }
  }

  Json Write() {
    Json children = Json::array();
    float z = startRun_;
    int obstacle = 0;
    int door = 0;
    int slots = 0;
    for (const Placed& item : placed_) {
      if (item.block) {
        Json entry{{"template", std::string(kBlockFolder) + "/" + item.block->name},
                   {"name", "Obstacle " + std::to_string(++obstacle)}};
        // A half turn mirrors left to right and runs the block backwards; unlike a negative
        // scale it keeps every collider a proper box.
        if (item.mirrored) {
          entry["position"] = Vec(0, 0, z + item.block->length);
          entry["rotation"] = Vec(0, 180, 0);
        } else {
          entry["position"] = Vec(0, 0, z);
        }
        children.push_back(std::move(entry));
        z += item.block->length + gap_;
        continue;
      }
      if (item.row) {
        const Loose& loose = item.row->obstacle;
        Json entry{{"template", std::string(loose.path)}, {"name", "Obstacle " + std::to_string(++obstacle)},
                   {"position", Vec(loose.x, 0, z + loose.z)}};
        if (loose.speed > 0.0f) entry["components"] = Json::array({Json{{"type", "Animator"}, {"_speed", loose.speed}}});
        children.push_back(std::move(entry));
        z += item.row->length + gap_;
        continue;
      }
      ++slots;
      const float doorZ = z + kDoorSlot / 2.0f - gap_ / 2.0f;
      const Slot& slot = *item.slot;
      if (slot.type == DoorType::DoorSolo) {
        const double x = number_ < kForgivingMaps ? item.doorX : (rng_.Below(3) - 1) * 4.0;
        children.push_back(Json{{"template", slot.doors[0].DoorTemplate.Path()},
                                {"name", "Door " + std::to_string(++door)},
                                {"position", Vec(x, 0, doorZ)}});
      } else {
        const int left = ++door;
        const int right = ++door;
        const std::string leftId = "door" + std::to_string(left);
        const std::string rightId = "door" + std::to_string(right);
        children.push_back(Json{{"template", slot.doors[0].DoorTemplate.Path()},
                                {"name", "Door " + std::to_string(left)},
                                {"position", Vec(-kPairOffset, 0, doorZ)},
                                {"components", Json::array({Json{{"type", "Door"}, {"id", leftId}, {"_other", "#" + rightId}}})}});
        children.push_back(Json{{"template", slot.doors[1].DoorTemplate.Path()},
                                {"name", "Door " + std::to_string(right)},
                                {"position", Vec(kPairOffset, 0, doorZ)},
                                {"components", Json::array({Json{{"type", "Door"}, {"id", rightId}, {"_other", "#" + leftId}}})}});
      }
      z += kDoorSlot;
    }
    const float finishZ = z - gap_ + kFinishRun;
    // Each power held at its top level gives four waves; a variant may bring one power of its own.
    const int walls = WAVES_PER_POWER * std::min(kPowerCount, slots + 1);
    const float lastWallZ = finishZ + FIRST_WALL_AHEAD + WALL_SPACING * static_cast<float>(walls - 1);
    const float groundStart = -20.0f;
    const float groundEnd = lastWallZ + 12.0f;
    const float length = groundEnd - groundStart;
    const float middle = (groundStart + groundEnd) / 2.0f;

    Json map = Json::array();
    map.push_back(Json{{"name", "Grass"},
                       {"position", Vec(0, -1.0, middle)},
                       {"scale", Vec(16, 1, (length + 120.0f) / 10.0f)},
                       {"components", Json::array({Json{{"type", "MeshRenderer"}, {"_mesh", "Plane"}, {"_materials", Json::array({"Materials/ShowcaseGrass"})}}})}});
    map.push_back(Json{{"name", "Ground"},
                       {"position", Vec(0, -0.5, middle)},
                       {"scale", Vec(TRACK_WIDTH, 1, length)},
                       {"components", Json::array({Json{{"type", "Ground"}},
                                                   Json{{"type", "MeshRenderer"}, {"_mesh", "Cube"}, {"_materials", Json::array({"Materials/ShowcaseTrack"})}},
                                                   Json{{"type", "BoxCollider"}}})}});
    for (Json& child : children) map.push_back(std::move(child));
    map.push_back(Json{{"name", "Finish"},
                       {"tag", "Finish"},
                       {"position", Vec(0, 1.5, finishZ)},
                       {"scale", Vec(TRACK_WIDTH, 3, 1)},
                       // Tall enough for the flying character's raised collider too: a line only as
                       // high as a runner would let a flyer pass over the finish and never win.
                       {"components", Json::array({Json{{"type", "BoxCollider"},
                                                        {"isTrigger", true},
                                                        {"center", Vec(0, 1.2, 0)},
                                                        {"size", Vec(1, 3.4, 1)}}})},
                       {"children", Json::array({Json{{"name", "Finish Line"},
                                                      {"position", Vec(0, -0.49, 0)},
                                                      {"scale", Vec(1, 0.02, 1)},
                                                      {"components", Json::array({Json{{"type", "MeshRenderer"}, {"_mesh", "Cube"}, {"_materials", Json::array({"Materials/ShowcaseSun"})}}})}}})}});
    Json row = Json::array();
    for (int id = 1; id <= walls; ++id) {
      row.push_back(Json{{"template", "Templates/Level/WallEndWide"},
                         {"name", "X" + std::to_string(id)},
                         {"position", Vec(0, 2, FIRST_WALL_AHEAD + WALL_SPACING * static_cast<float>(id - 1))},
                         {"components", Json::array({Json{{"type", "Wall_End"}, {"ID", id}}})}});
    }
    Json gradient{{"colorKeys", Json::array({Json{{"color", Json::array({0.2, 0.8, 0.25, 1})}, {"time", 0}},
                                             Json{{"color", Json::array({1, 0.85, 0.1, 1})}, {"time", 0.5}},
                                             Json{{"color", Json::array({0.9, 0.15, 0.1, 1})}, {"time", 1}}})}};
    map.push_back(Json{{"name", "End"},
                       {"position", Vec(0, 0, finishZ)},
                       {"components", Json::array({Json{{"type", "EndManager"}, {"_wManager", "#wallManager"}, {"_energyWave", "Templates/Level/EnergyWave"}}})},
                       {"children", Json::array({Json{{"name", "Walls"},
                                                      {"components", Json::array({Json{{"type", "WallEndManager"}, {"id", "wallManager"}, {"_gradient", gradient}}})},
                                                      {"children", std::move(row)}}})}});
    return Json{{"name", "Map" + std::to_string(number_)},
                {"components", Json::array({Json{{"type", "Map"}}, Json{{"type", "MapGenerator"}}})},
                {"children", std::move(map)}};
  }

  const std::vector<BlockInfo>& blocks_;
  Rng rng_;
  int number_;
  float gap_ = 20.0f;
  float startRun_ = kStartRun;
  std::vector<Placed> placed_;
  int offered_ = 0;     // powers some door so far offers
  int guaranteed_ = 0;  // powers a single door so far hands out
};

}  // namespace

namespace {

// Whether an obstacle of the block, its own or one of the templates it places, can be faded and
// broken: a PowerImpacted left destroyable (the default) and not part of the ground. The block's
// own overrides of a placed template count over the template's values.
bool HoldsDestroyable(const engine::ContentFiles& files, const nlohmann::json& node, int depth = 0) {
  if (!node.is_object() || depth > 8) return false;
  std::optional<bool> destroyable;
  if (node.contains("template") && node["template"].is_string()) {
    const std::optional<std::string> text = files.Read(node["template"].get<std::string>(), ".json");
    const nlohmann::json placed = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (HoldsDestroyable(files, placed, depth + 1)) destroyable = true;
  }
  if (node.contains("components") && node["components"].is_array()) {
    for (const nlohmann::json& component : node["components"]) {
      if (!component.is_object() || component.value("type", "") != "PowerImpacted") continue;
      const bool canBeDestroyed = component.value("canBeDestroyed", destroyable.value_or(true));
      destroyable = canBeDestroyed && !component.value("isGround", false);
    }
  }
  if (destroyable.value_or(false)) return true;
  if (node.contains("children") && node["children"].is_array()) {
    for (const nlohmann::json& child : node["children"]) {
      if (HoldsDestroyable(files, child, depth + 1)) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<BlockInfo> ReadBlocks(const std::filesystem::path& contentRoot, std::vector<std::string>& errors) {
  const engine::ContentFiles files(contentRoot);
  std::vector<BlockInfo> blocks;
  for (const CatalogueEntry& entry : kCatalogue) {
    const std::string path = std::string(kBlockFolder) + "/" + std::string(entry.name);
    const std::optional<std::string> text = files.Read(path, ".json");
    if (!text) {
      errors.push_back(path + ": missing");
      continue;
    }
    const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    const nlohmann::json* data = nullptr;
    if (json.is_object() && json.contains("components")) {
      for (const nlohmann::json& component : json["components"]) {
        if (component.value("type", "") == "ObstacleBlock") data = &component;
      }
    }
    if (!data) {
      errors.push_back(path + ": no ObstacleBlock");
      continue;
    }
    blocks.push_back(BlockInfo{std::string(entry.name), data->value("_lenght", 0.0f), data->value("_canBeMirrored", false),
                               static_cast<FlagPowerStone>(data->value("NecessaryStones", 0)),
                               static_cast<FlagPowerStone>(data->value("ForbiddenStones", 0)), entry.tier,
                               HoldsDestroyable(files, json)});
  }
  for (const std::string& path : files.List(kBlockFolder, ".json")) {
    const std::string name = path.substr(kBlockFolder.size() + 1);
    if (std::none_of(kCatalogue.begin(), kCatalogue.end(), [&](const CatalogueEntry& e) { return e.name == name; })) {
      errors.push_back(path + ": not in the level builder's catalogue");
    }
  }
  return blocks;
}

std::string BuildMap(const std::vector<BlockInfo>& blocks, uint64_t seed, int number) {
  return MapPlan(blocks, seed, number).Build().dump(1) + "\n";
}

bool BuildAll(const BuildSettings& settings, std::vector<std::string>& errors) {
  const std::vector<BlockInfo> blocks = ReadBlocks(settings.contentRoot, errors);
  if (!errors.empty()) return false;
  std::filesystem::create_directories(settings.outDir);
  for (int number = 0; number < settings.count; ++number) {
    const std::filesystem::path file = settings.outDir / ("Map" + std::to_string(number) + ".json");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << BuildMap(blocks, settings.seed, number);
    if (!out) errors.push_back(file.string() + ": cannot be written");
  }
  return errors.empty();
}

}  // namespace Orvane::LevelBuilder

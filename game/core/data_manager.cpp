/*
 * Turns the game's progress calls into reads and writes of ADataManager's entries. Level and coin
 * changes read the stored value, compute the new one with saturating arithmetic and write it back;
 * a coin change is then passed to the game's flow. The power and character lists are read through
 * ReadList, which hands back a list only when its text parses and every entry passes InRange.
 * Awake must have run before SetDataManager has registered this object for others.
 */
#include "game/core/data_manager.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/core/game.h"
#include "game/core/game_flow.h"
#include "platform/data/json_text.h"
#include "platform/scene/log.h"
#include "services/core/a_data_manager.h"
#include "services/core/saturating.h"

namespace Orvane {
namespace {

// Must stay equal to CheckSave's default `value`, since the two existence checks compare against
// that one.
constexpr std::string_view kNoSave = "{}";

// The top level is allowed, while kPowerCount itself is not a power.
bool InRange(const LevelPower& entry) {
  const int power = static_cast<int>(entry.Power);
  return power >= 0 && power < kPowerCount && entry.level >= 0 && entry.level <= LevelPower::kMaxLevel;
}

bool InRange(CharacterType type) {
  const int number = static_cast<int>(type);
  return number >= 0 && number < static_cast<int>(CharacterType::Count);
}

// Nothing when no list is saved; nothing and a log line when the saved text is not a list of
// known values. Out-of-range values are refused here rather than met later as an index.
template <class T>
std::optional<std::vector<T>> ReadList(std::string_view key, std::string_view what) {
  const std::string text = ADataManager::GetString(key, kNoSave);
  // Tested before parsing: "{}" is valid JSON but no list, so a player without a save would
  // otherwise be reported as having an unreadable one.
  if (text == kNoSave) return std::nullopt;
  const auto Unreadable = [&](std::string_view why) {
    ADataManager::KeepUnusable(key, "the saved " + std::string(what) + " " + ADataManager::GetKey(key) +
                                        " cannot be read (" + std::string(why) + ")");
    return std::nullopt;
  };
  engine::JsonError syntax;
  const std::optional<nlohmann::json> json = engine::ParseJsonText(text, syntax);
  if (!json) return Unreadable(syntax.Where() + ": " + syntax.message);
  std::vector<T> list;
  // Text can be sound JSON and still not convert, such as an object where a list belongs; `get`
  // reports that by throwing.
  try {
    list = json->get<std::vector<T>>();
  } catch (const nlohmann::json::exception& error) {
    return Unreadable(error.what());
  }
  // One bad entry refuses the whole list. An empty list passes and counts as saved.
  if (!std::all_of(list.begin(), list.end(), [](const T& entry) { return InRange(entry); })) {
    return Unreadable("a value out of range");
  }
  return list;
}

// Number 3 gives "NUMCHARACTER3", an entry apart from the plain NUMCHARACTER that GetNumCharacter
// reads.
std::string NumCharacterKey(int num) { return std::string(DataManager::NUMCHARACTER) + std::to_string(num); }

}  // namespace

void DataManager::Awake() {
  OVBehaviour::Awake();
  SetDataManager(this);
}

int DataManager::GetLevel() const { return ADataManager::GetIntAtLeast(LEVEL, DEFAULT_LEVEL, DEFAULT_LEVEL); }

int DataManager::NextLevel() {
  const int level = SaturatingAdd(GetLevel(), 1);
  ADataManager::SetInt(LEVEL, level);
  return level;
}

int DataManager::PrevLevel() {
  // From level 1 the subtraction gives 0, which the maximum lifts back to 1.
  const int level = std::max(DEFAULT_LEVEL, SaturatingAdd(GetLevel(), -1));
  ADataManager::SetInt(LEVEL, level);
  return level;
}

int DataManager::GetCoins() const { return ADataManager::GetIntAtLeast(COINS, 0, 0); }

void DataManager::AddCoins(int value) { SetCoins(SaturatingAdd(GetCoins(), value), true); }

void DataManager::RemoveCoins(int value) { SetCoins(SaturatingSubtract(GetCoins(), value), false); }

// `value` is the whole new balance, not the difference; `add` only tells the flow which way it
// went. The balance is stored first, so it is already current when the flow hears of it.
void DataManager::SetCoins(int value, bool add) {
  ADataManager::SetInt(COINS, value);
  // The counter animates the change; without a game or a counter the balance is just stored.
  if (Game* game = GAME.Get()) Flow().CoinsChanged(*game, value, add);
}

engine::PrefsStore::Transaction DataManager::SaveTogether() const { return ADataManager::SaveTogether(); }

void DataManager::WhenSaved(std::function<void()> report) const { ADataManager::WhenSaved(std::move(report)); }

void DataManager::SaveLevelPower(const std::vector<LevelPower>& data) { ADataManager::SetObject(LEVELSTONE, data); }

std::vector<LevelPower> DataManager::GetLevelPower() const {
  return ReadList<LevelPower>(LEVELSTONE, "power list").value_or(std::vector<LevelPower>{});
}

bool DataManager::SaveStoneLevelExist() const {
  // GetLevelPower returns an empty list both for no save and for a saved empty one; this tells
  // them apart, so Game::Start knows whether to replace its own list.
  return CheckSave(LEVELSTONE) && ReadList<LevelPower>(LEVELSTONE, "power list").has_value();
}

void DataManager::SaveCharacterType(const std::vector<CharacterType>& data) {
  ADataManager::SetObject(CHARACTERTYPE, data);
}

std::vector<CharacterType> DataManager::GetCharacterType() const {
  return ReadList<CharacterType>(CHARACTERTYPE, "character list").value_or(std::vector<CharacterType>{});
}

bool DataManager::SaveCharacterType() const {
  return CheckSave(CHARACTERTYPE) && ReadList<CharacterType>(CHARACTERTYPE, "character list").has_value();
}

bool DataManager::CheckSave(std::string_view key, std::string_view value) {
  // A missing key yields `value` itself, so it looks the same as a key holding that text.
  return ADataManager::GetString(key, value) != value;
}

int DataManager::GetIndexUnlock() const { return ADataManager::GetInt(INDEXUNLOCK, DEFAULT_INDEXUNLOCK); }

void DataManager::SetIndexUnlock(int value) { ADataManager::SetInt(INDEXUNLOCK, value); }

// -1 means no number is stored, as 0 is a real character number.
int DataManager::GetNumCharacter() const { return ADataManager::GetInt(NUMCHARACTER, -1); }

void DataManager::SetNumCharacter(int num) { ADataManager::SetInt(NUMCHARACTER, num); }

void DataManager::UnlockNumCharacter(int num) { ADataManager::SetInt(NumCharacterKey(num), 1); }

bool DataManager::IsUnlockNumCharacter(int num) {
  // Written before the read so that number 0 needs no earlier setup; this makes the query a write
  // to the store as well.
  UnlockNumCharacter(0);
  return ADataManager::GetInt(NumCharacterKey(num), 0) == 1;
}

std::string DataManager::GetPseudo() const { return ADataManager::GetString(PSEUDO, "Player"); }

void DataManager::SetPseudo(std::string_view pseudo) { ADataManager::SetString(PSEUDO, pseudo); }

}  // namespace Orvane

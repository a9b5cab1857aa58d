#pragma once
// The game's saved progress: level number, coins, power levels, characters taken, the player's
// name, an unlock counter and per-number character unlock flags. Nothing is held here; every
// read goes to the key-value store (through ADataManager, which adds the version digit to each
// key: "LEVEL" is stored as LEVEL1).
//
// The power and character lists are JSON text, and the text "{}" marks that none was saved
// yet. A stored list that cannot be read (damaged or hand-edited) counts as not saved, with one
// log line: callers keep their editor values, and the text stays as it is until the next real
// save replaces it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/character_type.h"
#include "game/core/level_power.h"
#include "game/core/ov_behaviour.h"
#include "platform/prefs/prefs_store.h"

namespace Orvane {

class DataManager : public OVBehaviour {
 public:
  static constexpr int kExecutionOrder = -1;

  static constexpr std::string_view PSEUDO = "PSEUDO";
  static constexpr std::string_view LEVEL = "LEVEL";
  static constexpr std::string_view INDEXUNLOCK = "INDEXUNLOCK";
  static constexpr std::string_view NUMCHARACTER = "NUMCHARACTER";
  static constexpr std::string_view LEVELSTONE = "LEVELSTONE";
  static constexpr std::string_view CHARACTERTYPE = "CHARACTERTYPE";
  static constexpr int DEFAULT_LEVEL = 1;
  static constexpr int DEFAULT_INDEXUNLOCK = 0;
  static constexpr std::string_view COINS = "COINS";

  // Counted from 1: level 1 plays the first map.
  int GetLevel() const;
  int NextLevel();
  // Never below DEFAULT_LEVEL.
  int PrevLevel();

  // Not clamped: callers check the balance before spending.
  int GetCoins() const;
  void AddCoins(int value);
  void RemoveCoins(int value);

  // The saves made while the result lives reach the file together or not at all: a purchase's
  // coins and what they buy, so that a crash between them cannot take one without the other.
  [[nodiscard]] engine::PrefsStore::Transaction SaveTogether() const;
  // Calls `report` at a later frame's start once every save so far is in the file.
  void WhenSaved(std::function<void()> report) const;

  void SaveLevelPower(const std::vector<LevelPower>& data);
  // Empty when none is saved or the saved one is unreadable.
  std::vector<LevelPower> GetLevelPower() const;
  bool SaveStoneLevelExist() const;

  void SaveCharacterType(const std::vector<CharacterType>& data);
  std::vector<CharacterType> GetCharacterType() const;
  // Whether a readable character list is saved.
  bool SaveCharacterType() const;

  // Whether the raw text stored under `key` differs from `value`.
  static bool CheckSave(std::string_view key, std::string_view value = "{}");

  int GetIndexUnlock() const;
  void SetIndexUnlock(int value);
  int GetNumCharacter() const;
  void SetNumCharacter(int num);
  void UnlockNumCharacter(int num);
  // Character number 0 is always unlocked.
  bool IsUnlockNumCharacter(int num);

  std::string GetPseudo() const;
  void SetPseudo(std::string_view pseudo);

  void Describe(auto&) {}

 protected:
  void Awake() override;

 private:
  void SetCoins(int value, bool add);
};

}  // namespace Orvane

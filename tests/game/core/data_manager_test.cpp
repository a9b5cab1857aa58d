/*
 * Looks at DataManager from both sides: through its own calls and through the raw preference
 * entries underneath. A test either calls the manager and reads the entry it wrote, or plants an
 * entry and asks the manager what it makes of it. For an entry that cannot be used, the manager
 * has to answer with a default, log a line and keep the old value under the key plus "~unusable".
 * The world, with its store and log, is built anew for each test, so no entry carries over.
 */
#include "game/core/data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "tests/game/core/game_core_fixture.h"

namespace Orvane {
namespace {

using testing::GameCoreWorld;

class DataManagerTest : public ::testing::Test {
 protected:
  DataManagerTest() : data_(world_.GetScene().CreateObject("Data").AddComponent<DataManager>()) {}

  // The same store that GameCoreWorld binds to ADataManager, so a raw read here sees what the
  // manager wrote, and an entry planted here is what the manager reads next.
  engine::PrefsStore& Store() { return *world_.GetEngine().Prefs(); }

  // Must stay declared before data_: members are initialised in declaration order, and data_ is
  // made in this world's scene.
  GameCoreWorld world_;
  DataManager& data_;
};

// With nothing stored, character 0 already counts as unlocked while none is chosen yet (-1). The
// empty log at the end matters too: a missing entry is normal and must not be reported like an
// unusable one.
TEST_F(DataManagerTest, FreshInstallDefaults) {
  EXPECT_EQ(OVBehaviour::DATAMANAGER.Get(), &data_);
  EXPECT_EQ(data_.GetLevel(), 1);
  EXPECT_EQ(data_.GetCoins(), 0);
  EXPECT_EQ(data_.GetPseudo(), "Player");
  EXPECT_EQ(data_.GetNumCharacter(), -1);
  EXPECT_EQ(data_.GetIndexUnlock(), 0);
  EXPECT_FALSE(data_.SaveStoneLevelExist());
  EXPECT_FALSE(data_.SaveCharacterType());
  EXPECT_TRUE(data_.GetLevelPower().empty());
  EXPECT_TRUE(data_.GetCharacterType().empty());
  EXPECT_TRUE(data_.IsUnlockNumCharacter(0));
  EXPECT_FALSE(data_.IsUnlockNumCharacter(4));
  EXPECT_TRUE(world_.Logs().Lines().empty());
}

// The stored keys are what earlier versions wrote; a renamed key loses the player's progress.
TEST_F(DataManagerTest, EntriesUseTheStoredKeys) {
  data_.NextLevel();
  data_.AddCoins(5);
  data_.SetIndexUnlock(3);
  data_.SetNumCharacter(2);
  data_.UnlockNumCharacter(4);
  data_.SetPseudo("Zed");
  EXPECT_EQ(Store().GetInt("LEVEL1", 0), 2);
  EXPECT_EQ(Store().GetInt("COINS1", 0), 5);
  EXPECT_EQ(Store().GetInt("INDEXUNLOCK1", 0), 3);
  EXPECT_EQ(Store().GetInt("NUMCHARACTER1", 0), 2);
  // The character's number goes between the name and the closing 1, so unlocking 4 sets a flag
  // under NUMCHARACTER41, apart from the chosen character in NUMCHARACTER1.
  EXPECT_EQ(Store().GetInt("NUMCHARACTER41", 0), 1);
  EXPECT_EQ(Store().GetString("PSEUDO1", ""), "Zed");
  EXPECT_TRUE(data_.IsUnlockNumCharacter(4));
  EXPECT_EQ(data_.GetPseudo(), "Zed");
}

TEST_F(DataManagerTest, LevelStepsAndNeverDropsBelowOne) {
  // Planted past the manager: NextLevel must start from this 7, so a level remembered from an
  // earlier call would fail here.
  Store().SetInt("LEVEL1", 7);
  EXPECT_EQ(data_.NextLevel(), 8);
  EXPECT_EQ(data_.GetLevel(), 8);
  EXPECT_EQ(data_.PrevLevel(), 7);
  Store().SetInt("LEVEL1", 1);
  EXPECT_EQ(data_.PrevLevel(), 1);
  EXPECT_EQ(Store().GetInt("LEVEL1", 0), 1);
}

// Spending is not clamped (callers check the balance first), but a debt is never shown or
// spent from: the stored balance is kept aside and play goes on from zero.
TEST_F(DataManagerTest, RemovingMoreThanTheBalanceStoresItButANegativeBalanceIsNotUsed) {
  Store().SetInt("COINS1", 100);
  data_.AddCoins(250);
  EXPECT_EQ(data_.GetCoins(), 350);
  data_.RemoveCoins(400);
  // 350 - 400 is stored as it is. The raw entry is checked before GetCoins reads it, since that
  // read answers 0 for a balance below zero.
  EXPECT_EQ(Store().GetInt("COINS1"), -50);
  EXPECT_EQ(data_.GetCoins(), 0);
  EXPECT_EQ(Store().GetInt("COINS1~unusable"), -50);
}

// Powers and characters are stored by their enum numbers, so renumbering either enum would change
// the meaning of lists already saved. Order and duplicates are kept: Zeve taken twice gives
// "[0,2,2]".
TEST_F(DataManagerTest, ListsAreSavedAsJsonText) {
  data_.SaveLevelPower({{Power_e::Soul, 2}, {Power_e::Space, 1}});
  EXPECT_EQ(Store().GetString("LEVELSTONE1", ""), R"([{"Power":0,"level":2},{"Power":3,"level":1}])");
  EXPECT_TRUE(data_.SaveStoneLevelExist());
  EXPECT_EQ(data_.GetLevelPower(), (std::vector<LevelPower>{{Power_e::Soul, 2}, {Power_e::Space, 1}}));

  const std::vector<CharacterType> taken = {CharacterType::Ririze, CharacterType::Zeve, CharacterType::Zeve};
  data_.SaveCharacterType(taken);
  EXPECT_EQ(Store().GetString("CHARACTERTYPE1", ""), "[0,2,2]");
  EXPECT_EQ(data_.GetCharacterType(), taken);

  // An empty list is a saved list, unlike the "{}" that marks none.
  data_.SaveCharacterType(std::vector<CharacterType>{});
  EXPECT_EQ(Store().GetString("CHARACTERTYPE1", ""), "[]");
  // Without an argument this overload saves nothing; it asks whether a saved list exists.
  EXPECT_TRUE(data_.SaveCharacterType());
  EXPECT_TRUE(data_.GetCharacterType().empty());

  Store().SetString("CHARACTERTYPE1", "{}");
  EXPECT_FALSE(data_.SaveCharacterType());
  EXPECT_TRUE(DataManager::CheckSave(DataManager::CHARACTERTYPE, "[]"));
}

// A damaged list must not take the game down, nor be mistaken for a saved one (the state
// machine would replace its editor values with nothing), nor be overwritten by reading it.
TEST_F(DataManagerTest, UnreadableListsCountAsNotSavedAndStayStored) {
  struct Case {
    const char* storedKey;
    const char* text;
  };
  // Text cut short, an object in place of the list, numbers out of range, a missing field and a
  // name in place of a number. One bad entry spoils its whole list: "[0,42]" reads as empty, not
  // as the valid 0 alone.
  const std::vector<Case> cases = {
      {"LEVELSTONE1", "[{\"Power\":0,"},
      {"LEVELSTONE1", "{\"Power\":0,\"level\":1}"},
      {"LEVELSTONE1", "[{\"Power\":9,\"level\":1}]"},
      {"LEVELSTONE1", "[{\"Power\":1,\"level\":7}]"},
      {"LEVELSTONE1", "[{\"level\":1}]"},
      {"CHARACTERTYPE1", "[0,2"},
      {"CHARACTERTYPE1", "[\"Zeve\"]"},
      {"CHARACTERTYPE1", "[0,42]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Several cases share a key, so a copy or log line left by the case before would upset the
    // checks: the count of 1 below would become 2.
    Store().DeleteAll();
    world_.Logs().Clear();
    Store().SetString(c.storedKey, c.text);
    const bool power = std::string(c.storedKey) == "LEVELSTONE1";

    EXPECT_FALSE(power ? data_.SaveStoneLevelExist() : data_.SaveCharacterType());
    EXPECT_EQ(world_.Logs().Count(std::string(c.storedKey) + " cannot be read"), 1);
    EXPECT_TRUE(power ? data_.GetLevelPower().empty() : data_.GetCharacterType().empty());
    EXPECT_EQ(Store().GetString(c.storedKey, ""), c.text);
    EXPECT_EQ(Store().GetString(std::string(c.storedKey) + "~unusable", ""), c.text);
  }
  // A purchase then overwrites the list; the copy is what is left of the old one.
  Store().SetString("LEVELSTONE1", "[{\"Power\":9,\"level\":1}]");
  // This read is what sets the old text aside; the loop's last DeleteAll removed the earlier
  // copies. It has to come before the save, which replaces the entry itself.
  EXPECT_FALSE(data_.SaveStoneLevelExist());
  data_.SaveLevelPower({{Power_e::Soul, 1}});
  EXPECT_EQ(Store().GetString("LEVELSTONE1~unusable", ""), "[{\"Power\":9,\"level\":1}]");
}

// Values a damaged or hand-edited store may hold under the integer entries; each is kept aside
// as stored, once, and the default is played instead.
TEST_F(DataManagerTest, UnusableLevelsAndBalancesAreKeptAsideAndTheDefaultIsUsed) {
  using Value = std::variant<int, float, std::string>;
  struct Case {
    const char* key;
    Value stored;
    const char* line;
  };
  // The least usable value depends on the key: 0 is refused as a level but is a fine balance. Text
  // is not converted either, so "7" counts as unusable although it spells a number.
  const std::vector<Case> cases = {
      {"LEVEL1", -5, "LEVEL1 holds -5, below the least usable value 1"},
      {"LEVEL1", 0, "LEVEL1 holds 0, below the least usable value 1"},
      {"LEVEL1", std::string("7"), "LEVEL1 holds text, not an integer"},
      {"LEVEL1", 2.5f, "LEVEL1 holds a real number, not an integer"},
      {"COINS1", -1, "COINS1 holds -1, below the least usable value 0"},
      {"COINS1", std::string("lots"), "COINS1 holds text, not an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Store().DeleteAll();
    world_.Logs().Clear();
    // The store has one setter for each type. With if constexpr just the call that fits the held
    // type is compiled; a plain if would also have to compile SetInt with a string.
    std::visit([&](const auto& value) {
      using T = std::decay_t<decltype(value)>;
      if constexpr (std::is_same_v<T, int>) Store().SetInt(c.key, value);
      if constexpr (std::is_same_v<T, float>) Store().SetFloat(c.key, value);
      if constexpr (std::is_same_v<T, std::string>) Store().SetString(c.key, value);
    }, c.stored);
    const bool level = std::string(c.key) == "LEVEL1";

    EXPECT_EQ(level ? data_.GetLevel() : data_.GetCoins(), level ? 1 : 0);
    EXPECT_EQ(level ? data_.GetLevel() : data_.GetCoins(), level ? 1 : 0);
    EXPECT_EQ(world_.Logs().Count(c.line), 1) << "said once, however often it is read";
    // Play goes on from the default, not from the damaged value: level 1 becomes 2, and 0 coins
    // become 30. The cast gives both arms of the conditional the type void, as AddCoins returns
    // nothing.
    level ? (void)data_.NextLevel() : data_.AddCoins(30);
    EXPECT_EQ(level ? data_.GetLevel() : data_.GetCoins(), level ? 2 : 30);
    const auto aside = Store().Entries();
    const auto copy = std::find_if(aside.begin(), aside.end(),
                                   [&](const auto& entry) { return entry.key == std::string(c.key) + "~unusable"; });
    ASSERT_NE(copy, aside.end());
    // Compared as a variant, so the type has to survive as well: the text "7" set aside as the
    // integer 7 would not be equal. The write just above must not have touched the copy.
    EXPECT_EQ(copy->value, c.stored);
  }
}

// Signed overflow is undefined in C++, so the sums must stop at the limit instead of wrapping.
// Removing INT_MIN amounts to adding, and its negation does not fit an int; the balance stays at
// INT_MAX. The last case, 5 - INT_MAX, still fits and is stored unclamped.
TEST_F(DataManagerTest, LevelAndCoinArithmeticStopsAtTheEndsOfTheRange) {
  Store().SetInt("LEVEL1", INT_MAX);
  EXPECT_EQ(data_.NextLevel(), INT_MAX);
  Store().SetInt("COINS1", INT_MAX - 10);
  data_.AddCoins(100);
  EXPECT_EQ(data_.GetCoins(), INT_MAX);
  data_.RemoveCoins(INT_MIN);
  EXPECT_EQ(Store().GetInt("COINS1"), INT_MAX);
  Store().SetInt("COINS1", 5);
  data_.RemoveCoins(INT_MAX);
  EXPECT_EQ(Store().GetInt("COINS1"), 5 - INT_MAX);
}

}  // namespace
}  // namespace Orvane

#include "game/core/data_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prefs/prefs_store.h"
#include "tests/game/core/game_core_fixture.h"

namespace Orvane {
namespace {

using testing::GameCoreWorld;

class DataManagerTest : public ::testing::Test {
 protected:
  DataManagerTest() : data_(world_.GetScene().CreateObject("Data").AddComponent<DataManager>()) {}

  engine::PrefsStore& Store() { return *world_.GetEngine().Prefs(); }

  GameCoreWorld world_;
  DataManager& data_;
};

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
  EXPECT_EQ(Store().GetInt("NUMCHARACTER41", 0), 1);
  EXPECT_EQ(Store().GetString("PSEUDO1", ""), "Zed");
  EXPECT_TRUE(data_.IsUnlockNumCharacter(4));
  EXPECT_EQ(data_.GetPseudo(), "Zed");
}

TEST_F(DataManagerTest, LevelStepsAndNeverDropsBelowOne) {
  Store().SetInt("LEVEL1", 7);
  EXPECT_EQ(data_.NextLevel(), 8);
  EXPECT_EQ(data_.GetLevel(), 8);
  EXPECT_EQ(data_.PrevLevel(), 7);
  Store().SetInt("LEVEL1", 1);
  EXPECT_EQ(data_.PrevLevel(), 1);
  EXPECT_EQ(Store().GetInt("LEVEL1", 0), 1);
}

TEST_F(DataManagerTest, CoinsAreNotClamped) {
  Store().SetInt("COINS1", 100);
  data_.AddCoins(250);
  EXPECT_EQ(data_.GetCoins(), 350);
  data_.RemoveCoins(400);
  EXPECT_EQ(data_.GetCoins(), -50);
}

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
    Store().DeleteAll();
    world_.Logs().Clear();
    Store().SetString(c.storedKey, c.text);
    const bool power = std::string(c.storedKey) == "LEVELSTONE1";

    EXPECT_FALSE(power ? data_.SaveStoneLevelExist() : data_.SaveCharacterType());
    EXPECT_EQ(world_.Logs().Count(std::string(c.storedKey) + " cannot be read"), 1);
    EXPECT_TRUE(power ? data_.GetLevelPower().empty() : data_.GetCharacterType().empty());
    EXPECT_EQ(Store().GetString(c.storedKey, ""), c.text);
  }
}

}  // namespace
}  // namespace Orvane

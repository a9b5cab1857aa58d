/*
 * Drives the static ADataManager and a test world's preferences store against each other: a value
 * written through one side is read through the other, which pins both the stored form and the
 * fallbacks. The fixture lends the store to ADataManager before each of its tests and withdraws it
 * afterwards, since that link is static and would outlast the world. Direct Store() calls need the
 * decorated key, such as LEVEL1, while ADataManager calls take the plain LEVEL.
 */
#include "services/core/a_data_manager.h"

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace Orvane {
namespace {

enum class Power_e : int32_t { Soul = 0, Time = 1, Reality = 2 };

// The member names become the JSON keys in the order listed in the macro, and Power is written as
// its number, so renaming or reordering changes the stored text.
struct LevelPower {
  Power_e Power = Power_e::Soul;
  int level = 0;
  bool operator==(const LevelPower&) const = default;
  OV_JSON_RECORD(LevelPower, Power, level)
};

class ADataManagerTest : public ::testing::Test {
 protected:
  // world_ is a member, so it is fully built before this body asks it for the store.
  ADataManagerTest() { ADataManager::UseStore(world_.GetEngine().Prefs()); }
  // The body runs before world_ is destroyed, so ADataManager lets go of the store while it still
  // exists.
  ~ADataManagerTest() override { ADataManager::UseStore(nullptr); }

  engine::PrefsStore& Store() { return *world_.GetEngine().Prefs(); }

  engine::testing::TestWorld world_;
};

TEST_F(ADataManagerTest, KeysAreDecoratedWithTheFormatVersion) {
  EXPECT_EQ(ADataManager::GetKey("LEVEL"), "LEVEL1");
  EXPECT_EQ(ADataManager::GetKey(""), "1");
  ADataManager::SetInt("COINS", 250);
  EXPECT_EQ(Store().GetInt("COINS1"), 250);
  EXPECT_FALSE(Store().HasKey("COINS"));
  EXPECT_TRUE(ADataManager::HasKey("COINS"));
  ADataManager::DeleteKey("COINS");
  EXPECT_FALSE(Store().HasKey("COINS1"));
}

TEST_F(ADataManagerTest, BooleansAreIntegersAndTrueOnlyWhenExactlyOne) {
  ADataManager::SetBool("SOUND", true);
  EXPECT_EQ(ADataManager::GetInt("SOUND"), 1);
  ADataManager::SetBool("SOUND", false);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(Store().GetInt("SOUND1", -1), 0);
  Store().SetInt("ODD1", 2);
  // The default is for missing keys only: a stored 2 is not 1, so it reads false although true was
  // offered.
  EXPECT_FALSE(ADataManager::GetBool("ODD", true));
  EXPECT_TRUE(ADataManager::GetBool("MISSING", true));
  EXPECT_FALSE(ADataManager::GetBool("MISSING", false));
}

TEST_F(ADataManagerTest, RecordsListsAndDictionariesAreStoredAsCompactJson) {
  ADataManager::SetObject("POWERS", std::vector<LevelPower>{{Power_e::Soul, 2}, {Power_e::Time, 0}});
  EXPECT_EQ(Store().GetString("POWERS1"), R"([{"Power":0,"level":2},{"Power":1,"level":0}])");
  EXPECT_EQ(ADataManager::GetObject<std::vector<LevelPower>>("POWERS", "[]"),
            (std::vector<LevelPower>{{Power_e::Soul, 2}, {Power_e::Time, 0}}));

  ADataManager::SetArray("CHARACTERS", std::vector<int>{0, 2});
  EXPECT_EQ(Store().GetString("CHARACTERS1"), "[0,2]");

  // An empty list stored is not a missing one: it reads back empty, not as the default.
  ADataManager::SetObject("EMPTY", std::vector<int>{});
  EXPECT_EQ(Store().GetString("EMPTY1"), "[]");
  EXPECT_TRUE(ADataManager::GetArray<int>("EMPTY", "[7]").empty());
  EXPECT_EQ(ADataManager::GetArray<int>("NEVER", "[7]"), std::vector<int>{7});

  ADataManager::SetDictionary("TABLE", std::map<std::string, int>{{"a", 1}, {"b", 2}});
  EXPECT_EQ(Store().GetString("TABLE1"), R"([{"Item1":"a","Item2":1},{"Item1":"b","Item2":2}])");
  EXPECT_EQ((ADataManager::GetDictionary<std::string, int>("TABLE", "[]")),
            (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
}

TEST_F(ADataManagerTest, UnreadableStoredTextGivesTheDefaultAndOneLine) {
  // Truncated text, an object where a list is expected, and an enum given by name instead of
  // number.
  for (const char* stored : {"[{\"Power\":0,", "{\"Power\":0}", "[{\"Power\":\"Soul\",\"level\":1}]"}) {
    SCOPED_TRACE(stored);
    world_.Logs().Clear();
    Store().SetString("POWERS1", stored);
    EXPECT_EQ(ADataManager::GetObject<std::vector<LevelPower>>("POWERS", R"([{"Power":2,"level":1}])"),
              (std::vector<LevelPower>{{Power_e::Reality, 1}}));
    EXPECT_EQ(world_.Logs().Count("[ADataManager] the stored value of POWERS1 cannot be read"), 1);
    EXPECT_EQ(world_.Logs().Lines().size(), 1u);
  }
  // A repeated key rejects the whole table; neither 1 nor 2 is kept for "a".
  Store().SetString("TABLE1", R"([{"Item1":"a","Item2":1},{"Item1":"a","Item2":2}])");
  EXPECT_TRUE((ADataManager::GetDictionary<std::string, int>("TABLE", "[]").empty()));
  EXPECT_TRUE(world_.Logs().Contains("a key occurs twice"));
}

TEST_F(ADataManagerTest, DeleteAllOnlyWhenForced) {
  ADataManager::SetInt("LEVEL", 4);
  // Written without the version suffix, to show that a forced delete empties the entire store and
  // not just decorated keys.
  Store().SetString("foreign", "kept");
  ADataManager::DeleteAll(false);
  EXPECT_EQ(ADataManager::GetInt("LEVEL"), 4);
  EXPECT_TRUE(Store().HasKey("foreign"));
  ADataManager::DeleteAll(true);
  EXPECT_FALSE(ADataManager::HasKey("LEVEL"));
  EXPECT_FALSE(Store().HasKey("foreign"));
}

// Uses no fixture, so nothing lends a store here.
TEST(ADataManagerWithoutStoreTest, ReadsDefaultsAndDropsWrites) {
  ADataManager::UseStore(nullptr);
  ADataManager::SetInt("LEVEL", 4);
  EXPECT_EQ(ADataManager::GetInt("LEVEL", 1), 1);
  EXPECT_EQ(ADataManager::GetString("LANGUAGE", "EN"), "EN");
  EXPECT_FALSE(ADataManager::HasKey("LEVEL"));
}

}  // namespace
}  // namespace Orvane

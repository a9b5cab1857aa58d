/*
 * Writes small JSON texts to a temporary content folder, loads them through the registered loader
 * and checks the fields together with the captured log lines. Omitted or unusable values must come
 * out as those of a new asset, and a config is returned even for broken text. The loss depends on
 * the damage: a text that is not a readable object loses everything and logs one line, while a bad
 * member loses only itself and logs one warning.
 */
#include "services/core/ov_config.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/scene/log.h"
#include "tests/support/temp_dir.h"

namespace Orvane::Velmora {
namespace {

class OVConfigTest : public ::testing::Test {
 protected:
  OVConfigTest() {
    engine::log::SetConsole(false);
    engine::log::AddSink(logs_);
    RegisterOVConfigLoader(resources_);
  }
  ~OVConfigTest() override { engine::log::RemoveSink(logs_); }

  // The temporary stream closes at the end of its statement, so the text is on disk before Create
  // reads it. The file name never changes, so without clearing the cache a second load could
  // return the previous text's config.
  std::shared_ptr<const OVConfig> LoadText(const std::string& text) {
    std::ofstream(content_ / "OVConfigData.json") << text;
    resources_.ClearCache();
    return OVConfig::Create(resources_);
  }

  engine::testing::TempDir content_;
  engine::Resources resources_{engine::ContentFiles(content_.Path())};
  engine::LogCapture logs_;
};

TEST_F(OVConfigTest, FieldsLeftOutKeepTheirNewAssetValues) {
  const auto config = LoadText(R"({"gameOvId": "game-7", "ABVersion": 3, "ABSamples": ["a", "b"],
                                   "activeLogs": 7, "InterstitialInterval": 45.5,
                                   "NotificationsAuto": [{"key": "daily", "minutes": 60}]})");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->gameOvId, "game-7");
  EXPECT_EQ(config->ABVersion, 3u);
  EXPECT_EQ(config->ABSamples, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(HasLogCategory(config->activeLogs, OVLogCategories::VLRequests));
  EXPECT_FLOAT_EQ(config->InterstitialInterval, 45.5f);
  ASSERT_EQ(config->NotificationsAuto.size(), 1u);
  EXPECT_EQ(config->NotificationsAuto[0].minutes, 60);
  // The entry in the text has no optionBadge, so nested records fall back to their defaults too.
  EXPECT_TRUE(config->NotificationsAuto[0].optionBadge);
  // Left out:
  EXPECT_FLOAT_EQ(config->firstInterstitialDelay, 300.0f);
  EXPECT_TRUE(config->PauseGameDuringAd);
  EXPECT_TRUE(config->MmpSdkEnabled);
  EXPECT_FALSE(config->Vibration);
  EXPECT_TRUE(logs_.Lines().empty());
}

TEST_F(OVConfigTest, FileThatIsNotAnObjectGivesOneLineAndTheNewAssetValues) {
  // The brackets balance, so this text is refused for its depth alone. gameOvId stands before the
  // deep part and must still be dropped.
  const std::string tooDeep = R"({"gameOvId": "x", "ABSamples": )" + std::string(100, '[') + std::string(100, ']') + "}";
  for (const std::string& text : {std::string(R"({"gameOvId": "x", )"), std::string(R"(["not", "an", "object"])"), tooDeep}) {
    SCOPED_TRACE(text);
    logs_.Clear();
    const auto config = LoadText(text);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->gameOvId, "");
    EXPECT_EQ(logs_.Count("[Velmora][CONFIG] OVConfigData is malformed"), 1);
    EXPECT_EQ(logs_.Lines().size(), 1u);
  }
}

TEST_F(OVConfigTest, BadFieldCostsOnlyItsOwnValueWithAWarningNamingIt) {
  // -1 and 4294967296 lie just outside the unsigned 32-bit range of 0 to 4294967295. An unknown
  // name is reported like a bad value. For a list the path goes down to the element, /ABSamples/1,
  // yet the whole list is dropped, including the valid "a".
  const struct {
    const char* member;
    const char* field;
  } cases[] = {{R"("Vibration": "yes")", "/Vibration"},  {R"("Vibrations": false)", "/Vibrations"},
               {R"("ABVersion": -1)", "/ABVersion"},     {R"("ABVersion": 4294967296)", "/ABVersion"},
               {R"("ABSamples": ["a", 1])", "/ABSamples/1"}, {R"("activeLogs": 8)", "/activeLogs"}};
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.member);
    logs_.Clear();
    // Good members stand on both sides of the bad one, so the checks cover what is read before it
    // and after it.
    const auto config = LoadText(std::string(R"({"gameOvId": "game-7", "SoundEffect": true, )") + bad.member +
                                 R"(, "UseBanners": false})");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->gameOvId, "game-7");
    EXPECT_TRUE(config->SoundEffect);
    EXPECT_FALSE(config->UseBanners);
    // The bad member keeps its new-asset value.
    EXPECT_FALSE(config->Vibration);
    EXPECT_EQ(config->ABVersion, 1u);
    EXPECT_TRUE(config->ABSamples.empty());
    EXPECT_EQ(config->activeLogs, OVLogCategories::None);
    ASSERT_EQ(logs_.Lines().size(), 1u);
    EXPECT_EQ(logs_.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(logs_.Lines()[0].text.find(std::string("OVConfigData: ") + bad.field), std::string::npos)
        << logs_.Lines()[0].text;
  }
}

TEST_F(OVConfigTest, LogWarningJoinsThePrefixWithoutASpace) {
  OVConfig::LogWarning("social SDK not initialised");
  ASSERT_EQ(logs_.Lines().size(), 1u);
  EXPECT_EQ(logs_.Lines()[0].text, "[Velmora][CONFIG]social SDK not initialised");
  EXPECT_EQ(logs_.Lines()[0].level, engine::LogLevel::Warning);
}

}  // namespace
}  // namespace Orvane::Velmora

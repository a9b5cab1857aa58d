// The ad network's screens speak the player's language: the engine draws them, the language
// manager gives it their words when the language is chosen and whenever it changes.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sdk/ad_mediation.h"
#include "platform/ui/text.h"
#include "tests/services/ui/i18n_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::Not;

class AdScreenTranslationTest : public I18nTest {
 protected:
  AdScreenTranslationTest() {
    Write("I18n/EN", R"({"Play": "Play"})");
    Write("I18n/FR", R"({"Play": "Jouer"})");
    Write("I18n/JA", R"({"Play": "プレイ"})");
    Write("I18nBase/FR", R"({"Ad": "Pub", "Learn more": "En savoir plus", "Close": "Fermer",
                             "Thanks for watching": "Merci d'avoir regardé"})");
    Write("I18nBase/JA", R"({"Ad": "広告", "Learn more": "詳しく見る", "Close": "閉じる",
                             "Thanks for watching": "ご視聴ありがとうございました"})");
  }

  engine::AdMediation& Ads() { return world.GetEngine().Sdks().adNetwork; }

  // Puts a loaded interstitial up and lets its countdown run out.
  void WatchInterstitial() {
    Ads().Initialize();
    world.RunSeconds(1.0);
    Ads().LoadInterstitial("unit");
    world.RunSeconds(1.5);
    ASSERT_TRUE(Ads().IsInterstitialReady("unit"));
    Ads().ShowInterstitial("unit");
    world.RunSeconds(6.0);
  }

  // Every text on the ad screen that is up.
  std::vector<std::string> ShownTexts() {
    std::vector<std::string> texts;
    const engine::SceneObject& overlay = Must(GetScene().FindObject("AdOverlay"));
    for (const engine::Text* text : overlay.GetComponentsInChildren<engine::Text>()) texts.push_back(text->text);
    return texts;
  }
  std::string BannerCaption() {
    const engine::SceneObject& banner = Must(GetScene().FindObject("AdBanner"));
    const std::vector<engine::Text*> captions = banner.GetComponentsInChildren<engine::Text>();
    return captions.size() == 1 ? captions.front()->text : "<no single caption>";
  }
};

struct LanguageCase {
  const char* device;
  std::vector<std::string> shown;
};

class AdScreenLanguageTest : public AdScreenTranslationTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(AdScreenLanguageTest, AnInterstitialShowsThePlayersLanguage) {
  Boot(GetParam().device);
  WatchInterstitial();
  EXPECT_THAT(ShownTexts(), IsSupersetOf(GetParam().shown));
  EXPECT_THAT(ShownTexts(), Not(Contains("Close")));
}

INSTANTIATE_TEST_SUITE_P(Languages, AdScreenLanguageTest,
                         ::testing::Values(LanguageCase{"French", {"Pub", "En savoir plus", "Fermer", "Merci d'avoir regardé"}},
                                           LanguageCase{"Japanese", {"広告", "詳しく見る", "閉じる", "ご視聴ありがとうございました"}}));

// The tables above lack most of the ad screens' texts: those stay English, without the error a
// missing label logs, since the content test holds the packaged tables to the full set.
TEST_F(AdScreenTranslationTest, ChangingTheLanguageRewordsTheBannerAtOnceAndTheNextScreen) {
  Boot("French");
  Ads().Initialize();
  world.RunSeconds(1.0);
  Ads().CreateBanner("banner", engine::BannerPosition::BottomCenter);
  Ads().ShowBanner("banner");
  world.RunSeconds(1.5);
  EXPECT_EQ(BannerCaption().rfind("Pub - ", 0), 0u) << BannerCaption();

  world.Logs().Clear();
  Manager().SetLanguage("JA");
  EXPECT_EQ(BannerCaption().rfind("広告 - ", 0), 0u) << BannerCaption();
  WatchInterstitial();
  EXPECT_THAT(ShownTexts(), IsSupersetOf({"広告", "閉じる", "ご視聴ありがとうございました"}));
  EXPECT_EQ(world.Logs().Count("translation for"), 0);
}

}  // namespace
}  // namespace Orvane::Velmora::testing

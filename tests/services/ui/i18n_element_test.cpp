/*
 * Spawns translated labels from a small template and checks that their texts follow the player's
 * language. Each test stores a language, boots the services and only then spawns the labels, since
 * the elements take their texts from the running manager. One test changes the language while
 * labels are alive, the other creates them after the language is settled.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/instantiate.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "platform/render/world_text.h"
#include "tests/services/ui/i18n_fixture.h"

namespace Orvane::Velmora::testing {
namespace {

class I18nElementTest : public I18nTest {
 protected:
  // PlayLabel and WorldLabel cover the two kinds of label. Gone is destroyed before the language
  // changes, and Bare has an I18nElement with no label beside it.
  I18nElementTest() {
    Write("I18n/EN", R"({"Play": "Play", "Level": "Level"})");
    Write("I18n/FR", R"({"Play": "Jouer", "Level": "Niveau"})");
    Write("Labels", R"({"name": "Labels", "children": [
      {"name": "PlayLabel", "components": [{"type": "Text", "_text": "Play"}, {"type": "I18nElement"}]},
      {"name": "WorldLabel", "components": [{"type": "WorldText", "_text": "Level"}, {"type": "I18nElement"}]},
      {"name": "Gone", "components": [{"type": "Text", "_text": "Level"}, {"type": "I18nElement"}]},
      {"name": "Bare", "components": [{"type": "I18nElement"}]}]})");
  }

  engine::SceneObject& Spawn() {
    return engine::Instantiate(GetScene(), *GetResources().Load<engine::Template>("Labels"));
  }
};

TEST_F(I18nElementTest, ChangingTheLanguageUpdatesEveryLiveTextBeforeTheEvent) {
  world.GetEngine().Prefs()->SetString("LANGUAGE1", "EN");
  Boot();
  engine::SceneObject& labels = Spawn();
  auto& play = *labels.FindChild("PlayLabel")->GetComponent<engine::Text>();
  engine::Ref<engine::WorldText> level = labels.FindChild("WorldLabel")->GetComponent<engine::WorldText>();
  auto levelText = [&] {
    const engine::WorldText* label = level.Get();
    return label ? label->Text() : std::string();
  };
  // Bare accounts for this single line; the three objects with a label log none.
  EXPECT_EQ(world.Logs().Count("Text component not found for translation"), 1);
  // The change below must cope with an element that existed at spawn and has since gone.
  GetScene().Destroy(*labels.FindChild("Gone"));
  world.RunFrames(1);

  std::vector<std::string> seenByListener;
  // The labels are read inside the listener, so the recorded texts prove that they were already
  // translated when onChange ran.
  Manager().onChange.Add([&] { seenByListener = {play.text, levelText()}; });
  Manager().SetLanguage("FR");

  EXPECT_EQ(seenByListener, (std::vector<std::string>{"Jouer", "Niveau"}));
  EXPECT_EQ(StoredLanguage(), "FR");
  // The keys stay the original texts: going back shows them again.
  Manager().SetLanguage("EN");
  EXPECT_EQ(play.text, "Play");
  EXPECT_EQ(levelText(), "Level");
}

TEST_F(I18nElementTest, AnElementCreatedAfterAChangeShowsTheCurrentLanguage) {
  world.GetEngine().Prefs()->SetString("LANGUAGE1", "FR");
  Boot();
  engine::SceneObject& labels = Spawn();
  // SetLanguage is not called in this test, so the element has to translate itself on creation.
  EXPECT_EQ(labels.FindChild("PlayLabel")->GetComponent<engine::Text>()->text, "Jouer");
}

}  // namespace
}  // namespace Orvane::Velmora::testing

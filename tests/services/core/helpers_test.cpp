// The shared helpers: resource loading lines, JSON arrays, easing and the extension operations
// whose arithmetic can go wrong.

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/render/render_target.h"
#include "platform/scene/random.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "services/core/a_resources_manager.h"
#include "services/core/json_utility_array.h"
#include "services/core/ov_array_extensions.h"
#include "services/core/ov_float_extensions.h"
#include "services/core/ov_integer_extensions.h"
#include "services/core/ov_scene_object_extensions.h"
#include "services/core/ov_sprite_extensions.h"
#include "services/core/ov_string_extensions.h"
#include "services/core/ov_texture_extensions.h"
#include "services/core/ov_ui_rect_extensions.h"
#include "services/core/utils_ease.h"
#include "tests/services/core/core_fixture.h"

namespace {

using engine::testing::TestWorld;

// Calls the shared helpers directly and compares their results with values worked out by hand.
// Tests that need a scene, resources or logs build a TestWorld of their own, so no state passes
// from one test to the next. Where a helper reports through the log, the test clears or counts the
// lines around the call. Entry is the record for the JSON tests, and its defaulted equality lets
// whole vectors be compared at once.
struct Entry {
  std::string name;
  int value = 0;
  bool operator==(const Entry&) const = default;
  OV_JSON_RECORD(Entry, name, value)
};

TEST(AResourcesManagerTest, MissingJsonIsLoggedAndFolderLoadsAreCountedWhenAsked) {
  engine::testing::TempDir content;
  std::filesystem::create_directories(content / "Maps");
  // Map3 is left out so that the two folder loads differ: a numbered run stops at the gap, while a
  // whole-folder load still finds Map4.
  for (const char* name : {"Map1", "Map2", "Map4"}) std::ofstream(content / "Maps" / (std::string(name) + ".json")) << "{}";
  std::ofstream(content / "Table.json") << R"([{"name": "a", "value": 1}])";
  TestWorld world(content.Path());
  engine::Resources& resources = world.GetResources();

  EXPECT_EQ((Orvane::AResourcesManager::LoadJson<std::vector<Entry>>(resources, "Table")),
            (std::vector<Entry>{{"a", 1}}));
  // A missing file gives an empty vector, so a caller can't tell it from a file holding an empty
  // array except by the log.
  EXPECT_TRUE((Orvane::AResourcesManager::LoadJson<std::vector<Entry>>(resources, "Absent")).empty());
  EXPECT_FALSE(world.Logs().Contains("not found !")) << "a resource log line, and resource logs are off";

  // The resource lines need the configuration's resource logs, which only a root can give.
  Orvane::Velmora::OVManager& root = Orvane::Velmora::testing::BringUpRoot(world);
  // Only the resource category is switched on, which lets the line counts below be exact.
  root.ovConfig()->activeLogs = Orvane::Velmora::OVLogCategories::VLResourceLoad;
  world.Logs().Clear();
  EXPECT_TRUE((Orvane::AResourcesManager::LoadJson<std::vector<Entry>>(resources, "Absent")).empty());
  EXPECT_EQ(world.Logs().Count("[Velmora - Ressource Loader] [JSON]: Absent not found !"), 1);
  // Clearing before each load makes the counted lines belong to that load alone.
  world.Logs().Clear();
  // Counting starts at 1: Map1 and Map2 load, Map3 is missing, so the result is 2 although the
  // folder holds three files.
  EXPECT_EQ(Orvane::AResourcesManager::LoadIterator<engine::Template>(resources, "Maps/Map", 1).size(), 2u);
  EXPECT_EQ(world.Logs().Lines().size(), 1u);  // the missing Map3 ends the run without an error
  EXPECT_TRUE(world.Logs().Contains("[Velmora - Ressource Loader] [Maps/Map] : 2 Template load !"));
  const auto maps = Orvane::AResourcesManager::LoadDictionary<engine::Template>(resources, "Maps");
  EXPECT_EQ(maps.size(), 3u);
  // Keys are the file names without folder or extension.
  EXPECT_TRUE(maps.contains("Map4"));
  EXPECT_TRUE(world.Logs().Contains("[Maps] : 3 Template load !"));
}

TEST(JsonUtilityArrayTest, RoundTripsABareArray) {
  using Orvane::Velmora::JsonUtilityArray;
  EXPECT_EQ(JsonUtilityArray::ToJson(std::vector<Entry>{}), "[]");
  // The text is compact, and its fields follow the order given to OV_JSON_RECORD.
  EXPECT_EQ(JsonUtilityArray::ToJson(std::vector<Entry>{{"b", 2}}), R"([{"name":"b","value":2}])");
  EXPECT_EQ(JsonUtilityArray::FromJson<Entry>(R"([{"name":"b","value":2}])"), (std::vector<Entry>{{"b", 2}}));
  EXPECT_TRUE(JsonUtilityArray::FromJson<Entry>("[]").empty());
  // An object at the top level is no error for the caller: it gives an empty vector.
  EXPECT_TRUE(JsonUtilityArray::FromJson<Entry>(R"({"data": []})").empty());
}

TEST(UtilsEaseTest, EngineCurvesMatchThePolynomials) {
  using Orvane::UtilsEase;
  // 0.2 and 0.7 lie on either side of the split at 0.5, and 0.5 itself checks the join. For
  // InOutQuint both halves give 0.5 there: 16 * 0.03125, and 16 * -0.03125 + 1.
  for (const float t : {0.0f, 0.2f, 0.5f, 0.7f, 1.0f}) {
    SCOPED_TRACE(t);
    // u is zero or negative over the whole range. The fourth power loses that sign, so the quartic
    // forms subtract it from 1; the fifth keeps it, so the quintic form adds 1.
    const float u = t - 1.0f;
    EXPECT_NEAR(UtilsEase::OutQuad(t), t * (2 - t), 1e-5f);
    // At 0.7 the second half applies: (4 - 1.4) * 0.7 - 1 = 0.82.
    EXPECT_NEAR(UtilsEase::InOutQuad(t), t < 0.5f ? 2 * t * t : (4 - 2 * t) * t - 1, 1e-5f);
    EXPECT_NEAR(UtilsEase::InOutCubic(t), t < 0.5f ? 4 * t * t * t : u * (2 * t - 2) * (2 * t - 2) + 1, 1e-5f);
    EXPECT_NEAR(UtilsEase::OutQuart(t), 1 - std::pow(u, 4.0f), 1e-5f);
    EXPECT_NEAR(UtilsEase::InOutQuart(t), t < 0.5f ? 8 * std::pow(t, 4.0f) : 1 - 8 * std::pow(u, 4.0f), 1e-5f);
    EXPECT_NEAR(UtilsEase::InOutQuint(t), t < 0.5f ? 16 * std::pow(t, 5.0f) : 16 * std::pow(u, 5.0f) + 1, 1e-5f);
  }
}

TEST(OvNumberExtensionsTest, TextForms) {
  // 11, 12, 13 and 112 take "th" in spite of their last digit, while 21 goes back to "st". A
  // negative number gets the suffix of its magnitude.
  const std::pair<int, const char*> suffixes[] = {{0, "0th"},   {1, "1st"},   {2, "2nd"},   {3, "3rd"},
                                                  {4, "4th"},   {11, "11th"}, {12, "12th"}, {13, "13th"},
                                                  {21, "21st"}, {112, "112th"}, {-1, "-1st"}};
  for (const auto& [number, text] : suffixes) EXPECT_EQ(OvIntegerExtensions::ToStringWithSuffix(number), text);

  // 999 and 1000 sit on either side of the first separator. The minus sign must not count as a
  // digit, or -999 would gain a comma.
  const std::pair<int, const char*> displays[] = {{0, "0"},       {999, "999"},         {1000, "1,000"},
                                                  {1234567, "1,234,567"}, {-1000, "-1,000"}, {-999, "-999"}};
  for (const auto& [number, text] : displays) EXPECT_EQ(OvIntegerExtensions::ToDisplay(number), text);

  // Fractions are cut off, not rounded: 59.99 stays at 00:59. Minutes run past 59 because there is
  // no hours field, and a negative time is its positive form with a minus in front, so -75.9 gives
  // -01:15 and not a floored -01:16.
  const std::pair<float, const char*> times[] = {
      {75.9f, "01:15"}, {59.99f, "00:59"}, {3600.0f, "60:00"}, {0.0f, "00:00"}, {-75.9f, "-01:15"}};
  for (const auto& [seconds, text] : times) EXPECT_EQ(OvFloatExtensions::ToStringTime(seconds), text);

  enum class Flags : int32_t { Time = 1, Soul = 32 };
  // 1 | 32 is 33, binary 100001, hence two bits. The value names no enumerator, but the fixed
  // underlying type makes the cast valid.
  EXPECT_EQ(OvIntegerExtensions::CountSetBit(static_cast<Flags>(1 | 32)), 2);
  EXPECT_EQ(OvIntegerExtensions::CountSetBit(0), 0);
}

TEST(OvStringExtensionsTest, NamesAndColours) {
  EXPECT_EQ(OvStringExtensions::EnumToString("RirizeWhite"), "Ririze white");
  EXPECT_EQ(OvStringExtensions::ToCamelCase("RirizeWhite"), "ririzeWhite");
  // A capital starts a new word but a digit does not, so "2" stays joined to "Zez".
  EXPECT_EQ(OvStringExtensions::AddSpacesToSentence("DiziZez2Go"), "Dizi Zez2Go");
  // Empty text has no first letter to raise and must come back unchanged.
  EXPECT_EQ(OvStringExtensions::ToCapitalize(""), "");
  // The eight-digit form carries alpha last: 0x80 is 128, hence 128/255.
  EXPECT_EQ(OvStringExtensions::ToColor("#FF000080"), glm::vec4(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
  // In the three-digit form each digit stands for a doubled pair, so 0f0 reads as 00ff00, and
  // alpha defaults to 1.
  EXPECT_EQ(OvStringExtensions::ToColor("#0f0"), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(OvStringExtensions::ToColor("Teal"), OvStringExtensions::ToColor("#008080"));
  // A wrong digit count, digits that are not hexadecimal, an unknown name and empty text all end
  // as transparent black, with no exception.
  for (const char* bad : {"#12345", "#GG0000", "reddish", ""}) EXPECT_EQ(OvStringExtensions::ToColor(bad), glm::vec4(0.0f));
}

TEST(OvArrayExtensionsTest, RemoveAtAndShuffleKeepEveryElement) {
  EXPECT_TRUE(OvArrayExtensions::RemoveAt(std::vector<int>{5}, 0).empty());
  EXPECT_EQ(OvArrayExtensions::RemoveAt(std::vector<int>{1, 2, 3}, 1), (std::vector<int>{1, 3}));
  // An index equal to the size is one past the end; the array comes back unchanged.
  EXPECT_EQ(OvArrayExtensions::RemoveAt(std::vector<int>{1, 2}, 2), (std::vector<int>{1, 2}));

  // The fixed seed matters for the inequality below: with free draws a shuffle could now and then
  // return the original order.
  engine::random::Stream draws(7, "shuffle");
  const std::vector<int> values{1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int> shuffled = OvArrayExtensions::Random(values, draws);
  EXPECT_NE(shuffled, values);
  // Sorting the result and comparing it with the source shows that no element was lost or doubled.
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, values);
}

TEST(OvSceneObjectExtensionsTest, RecursiveSearchIsPreOrderAndMissesAreLogged) {
  TestWorld world;
  engine::Scene& scene = world.GetScene();
  engine::SceneObject& top = scene.CreateObject("Top");
  engine::SceneObject& first = scene.CreateObject("First", &top);
  // The two objects named Target sit at different depths. Pre-order goes through First and its
  // subtree before the next sibling, so the deeper one is met first.
  engine::SceneObject& deep = scene.CreateObject("Target", &first);
  engine::SceneObject& second = scene.CreateObject("Target", &top);

  EXPECT_EQ(OvSceneObjectExtensions::GetChildObjectByNameRec(top, "Target", true), &deep);
  // Without recursion only direct children count, so First's child is passed over.
  EXPECT_EQ(OvSceneObjectExtensions::GetChildObjectByName(top, "Target", true), &second);
  EXPECT_EQ(OvSceneObjectExtensions::GetChildObjectsByNameRec(top, "Target", false),
            (std::vector<engine::SceneObject*>{&deep, &second}));
  // The prefix form matches "Fir" against the start of the name.
  EXPECT_EQ(OvSceneObjectExtensions::GetChildObjectByNameStart(top, "Fir", false), &first);

  EXPECT_EQ(OvSceneObjectExtensions::GetChildObjectByName(top, "Nope", true), nullptr);
  // In spite of its name this does not stop the program on a miss: it logs a line and returns
  // null.
  EXPECT_EQ(OvSceneObjectExtensions::GetComponentAssert<engine::RectLayout>(top), nullptr);
  EXPECT_EQ(world.Logs().Count("Top do not have object Nope"), 1);
  EXPECT_EQ(world.Logs().Count("Top do not have object RectLayout"), 1);
  EXPECT_EQ(OvSceneObjectExtensions::GetChildObjectByName(top, "Nope", false), nullptr);
  // Still the two earlier lines: a search with false as its last argument misses silently.
  EXPECT_EQ(world.Logs().Lines().size(), 2u);
}

TEST(OvSceneObjectExtensionsTest, TypedObjectWithoutANameIsNamedAfterItsType) {
  TestWorld world;
  engine::SceneObject& parent = world.GetScene().CreateObject("Parent");
  // An empty name is replaced by the component's type name; a name that is given, as in the last
  // case, is kept.
  EXPECT_EQ(OvSceneObjectExtensions::AddSceneObject<engine::RectLayout>(parent, "").Object().Name(), "RectLayout");
  EXPECT_EQ(OvSceneObjectExtensions::AddSceneObjectRT<engine::Image>(parent, "", 0.0f, 0.0f).Object().Name(), "Image");
  EXPECT_EQ(OvSceneObjectExtensions::AddSceneObject<engine::RectLayout>(parent, "Panel").Object().Name(), "Panel");
}

TEST(OvSceneObjectExtensionsTest, SetLayerRecReachesEveryDescendantInactiveOnesToo) {
  TestWorld world;
  engine::Scene& scene = world.GetScene();
  engine::SceneObject& root = scene.CreateObject("Root");
  engine::SceneObject& hidden = scene.CreateObject("Hidden", &root);
  // The middle object is switched off, so a walk that skipped inactive objects would miss both it
  // and the child below it.
  hidden.SetActive(false);
  engine::SceneObject& deep = scene.CreateObject("Deep", &hidden);
  // Has no parent in common with the root, and must keep layer 0.
  engine::SceneObject& outside = scene.CreateObject("Outside");
  OvSceneObjectExtensions::SetLayerRec(root, 7);
  EXPECT_EQ(root.Layer(), 7);
  EXPECT_EQ(hidden.Layer(), 7);
  EXPECT_EQ(deep.Layer(), 7);
  EXPECT_EQ(outside.Layer(), 0);
}

TEST(OvTextureExtensionsTest, CopiesHoldTheSamePixelsAndChangeAlone) {
  TestWorld world;
  const auto coin = world.GetResources().Load<engine::Texture>("Sprites/ShowcaseCoin");
  ASSERT_TRUE(coin);
  // Two empty textures would compare equal and prove nothing, and the pixel write below needs at
  // least one pixel.
  ASSERT_GT(coin->Width(), 0);
  // Whatever was being drawn into before a readable copy is drawn into after it.
  engine::RenderTarget screen(4, 4);
  engine::RenderTarget::SetActive(&screen);
  // Both copies are made before the loop body first runs, so the check of the active target covers
  // both calls from its first pass.
  for (const auto& copy : {OvTextureExtensions::Duplicate(*coin), OvTextureExtensions::DuplicateReadable(*coin)}) {
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Width(), coin->Width());
    EXPECT_EQ(copy->Height(), coin->Height());
    EXPECT_EQ(copy->Rgba(), coin->Rgba());
    // Written only after the equality check; if the copy shared its pixels with the source, the
    // two would still match afterwards.
    copy->SetPixel(0, 0, {1, 0, 1, 1});
    EXPECT_NE(copy->Rgba(), coin->Rgba()) << "the copy has pixels of its own";
    EXPECT_EQ(engine::RenderTarget::Active(), &screen);
  }
  // The target is a local object and must not stay active once the test returns.
  engine::RenderTarget::SetActive(nullptr);
}

TEST(OvTextureExtensionsTest, ReplaceColorChangesOnlyTheExactColour) {
  engine::Texture texture(2, 2);
  const glm::vec4 red{1, 0, 0, 1};
  // One step of an eight-bit channel below full red, so a match with even a small tolerance would
  // replace it.
  const glm::vec4 nearlyRed{254.0f / 255.0f, 0, 0, 1};
  const glm::vec4 blue{0, 0, 1, 1};
  const glm::vec4 green{0, 1, 0, 1};
  texture.SetPixel(0, 0, red);
  texture.SetPixel(1, 0, nearlyRed);
  texture.SetPixel(0, 1, blue);
  texture.SetPixel(1, 1, red);
  OvTextureExtensions::ReplaceColor(texture, red, green);
  EXPECT_EQ(texture.GetPixel(0, 0), green);
  EXPECT_EQ(texture.GetPixel(1, 0), nearlyRed);
  EXPECT_EQ(texture.GetPixel(0, 1), blue);
  EXPECT_EQ(texture.GetPixel(1, 1), green);
}

TEST(OvSpriteExtensionsTest, DuplicateCoversTheWholeCopiedTextureWithACentredPivot) {
  TestWorld world;
  const auto coin = world.GetResources().Load<engine::Texture>("Sprites/ShowcaseCoin");
  ASSERT_TRUE(coin);
  // The source sprite covers only a 16 by 16 part and has its pivot in a corner, so a copy that
  // carried over either the rectangle or the pivot would fail.
  const engine::Sprite part{coin, {8, 8, 16, 16}, {0, 0}};
  const engine::Sprite copy = OvSpriteExtensions::Duplicate(part);
  ASSERT_TRUE(copy.texture);
  EXPECT_NE(copy.texture, coin);
  EXPECT_EQ(copy.texture->Rgba(), coin->Rgba());
  EXPECT_EQ(copy.rect, glm::vec4(0, 0, coin->Width(), coin->Height()));
  EXPECT_EQ(copy.pivot, glm::vec2(0.5f));
}

TEST(OvUiRectExtensionsTest, InsetsAndReparenting) {
  TestWorld world;
  engine::Scene& scene = world.GetScene();
  engine::SceneObject& panel = scene.CreateObject("Panel");
  engine::RectLayout& rect = panel.AddComponent<engine::RectLayout>();
  rect.anchorMin = {0.0f, 0.0f};
  rect.anchorMax = {1.0f, 1.0f};
  rect.pivot = {0.25f, 0.75f};  // an off-centre pivot is where inset arithmetic goes wrong
  rect.sizeDelta = {0.0f, 0.0f};
  OvUiRectExtensions::SetLeft(rect, 10.0f);
  OvUiRectExtensions::SetRight(rect, 20.0f);
  OvUiRectExtensions::SetTop(rect, 30.0f);
  OvUiRectExtensions::SetBottom(rect, 40.0f);
  // The anchors span the parent, so the offsets are the insets themselves, with right and top
  // negated. Checking after all four calls shows that setting one edge leaves the others where
  // they were.
  EXPECT_EQ(rect.OffsetMin(), glm::vec2(10.0f, 40.0f));
  EXPECT_EQ(rect.OffsetMax(), glm::vec2(-20.0f, -30.0f));

  engine::SceneObject& a = OvSceneObjectExtensions::AddSceneObjectRT(panel, "A", 5.0f, 6.0f);
  engine::SceneObject& b = OvSceneObjectExtensions::AddSceneObject(panel, "B");
  engine::SceneObject& elsewhere = scene.CreateObject("Elsewhere");
  EXPECT_EQ(a.GetComponent<engine::RectLayout>()->anchoredPosition, glm::vec2(5.0f, 6.0f));

  // The panel has two children, at 0 and 1, so index 2 is one past the last.
  EXPECT_FALSE(OvUiRectExtensions::ReParentChild(rect, elsewhere, 2, false));
  // Child 0 is the object passed as the new parent, which would become its own parent.
  EXPECT_FALSE(OvUiRectExtensions::ReParentChild(rect, a, 0, false));
  EXPECT_TRUE(world.Logs().Contains("Index not suited with current children number"));
  EXPECT_TRUE(world.Logs().Contains("Trying to set parent his parent to himself"));
  // The new parent is itself a child of the panel. It stays where it is and only its sibling moves
  // under it, leaving the panel with one child.
  EXPECT_TRUE(OvUiRectExtensions::ReParentChildren(rect, a, true));
  EXPECT_EQ(panel.ChildCount(), 1);
  EXPECT_EQ(b.Parent(), &a);

  // The delay is 0.5 s: the child is still there after 0.3 s and gone after 0.6 s.
  OvUiRectExtensions::DestroyAllInContainer(rect, 0.5f);
  world.RunSeconds(0.3);
  EXPECT_EQ(panel.ChildCount(), 1);
  world.RunSeconds(0.3);
  EXPECT_EQ(panel.ChildCount(), 0);
}

}  // namespace

/*
 * Checks how materials are read from content files and how a MeshRenderer shares or copies them. A
 * loaded Material is one shared object that the resource cache hands to every renderer naming it.
 * SharedMaterial and SharedMaterials read the slots without copying, while Material and Materials
 * first give the renderer its own copies. The tests tell the two apart by comparing pointers and
 * by changing one side and reading the other. Bad or missing files yield null and one error line.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/instantiate.h"
#include "platform/render/mesh_renderer.h"
#include "tests/platform/render/render_fixture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsNull;

class MaterialTest : public testing::RenderTest {};

TEST_F(MaterialTest, LoadsEveryMember) {
  Write("Materials/Glass", R"({"shader": "Lit", "color": [1, 0.5, 0.25], "texture": "Sprites/Glass",
    "renderQueue": 3000, "tags": {"RenderType": "Transparent"}, "floats": {"_Glossiness": 0.75},
    "ints": {"_ZWrite": 0}, "keywords": ["_ALPHABLEND_ON"]})");
  const auto glass = GetResources().Load<Material>("Materials/Glass");
  ASSERT_TRUE(glass);
  EXPECT_EQ(glass->Name(), "Materials/Glass");
  EXPECT_EQ(glass->Color(), glm::vec4(1, 0.5f, 0.25f, 1));  // alpha defaults to opaque
  EXPECT_EQ(glass->Texture(), "Sprites/Glass");
  EXPECT_EQ(glass->RenderQueue(), 3000);
  EXPECT_EQ(glass->GetTag("RenderType"), "Transparent");
  EXPECT_EQ(glass->GetTag("Missing"), "");
  EXPECT_FLOAT_EQ(glass->GetFloat("_Glossiness"), 0.75f);
  EXPECT_FLOAT_EQ(glass->GetFloat("_Unset", 2.0f), 2.0f);
  EXPECT_EQ(glass->GetInt("_ZWrite", 1), 0);
  EXPECT_THAT(glass->Keywords(), ElementsAre("_ALPHABLEND_ON"));
}

TEST_F(MaterialTest, RefusesABadFileWithOneLineNamingItAndWhere) {
  const struct {
    // The numeric cases each cross a different limit: 1e400 is too large even for a double, 1e39
    // fits a double but not a float (about 3.4e38), 4294967296 is 2^32 and too large for a 32-bit
    // integer, and 0.5 is no integer at all.
    const char* text;
    const char* where;
  } cases[] = {
      {R"({"color": [1, "red", 0]})", "/color/1"},
      {R"({"colour": [1, 0, 0]})", "/colour: unknown member"},
      {R"({"ints": {"_ZWrite": 0.5}})", "/ints/_ZWrite"},
      {R"({"color": )", "/color: parse error"},
      {R"({"color": [1e400, 0, 0]})", "/color/0: number overflow"},
      {R"({"floats": {"_Glossiness": 1e39}})", "/floats/_Glossiness"},
      {R"({"renderQueue": 4294967296})", "/renderQueue"},
  };
  for (const auto& bad : cases) {
    world.Logs().Clear();
    // All cases reuse one path, so the cache is emptied to have the new text read, and the log to
    // have the count below belong to this case alone.
    GetResources().ClearCache();
    Write("Materials/Bad", bad.text);
    EXPECT_THAT(GetResources().Load<Material>("Materials/Bad"), IsNull()) << bad.text;
    // Asserted rather than expected, because the next lines index the first error line.
    ASSERT_EQ(ErrorLines().size(), 1u) << bad.text;
    EXPECT_THAT(ErrorLines()[0], HasSubstr("material Materials/Bad: "));
    EXPECT_THAT(ErrorLines()[0], HasSubstr(bad.where));
  }
}

TEST_F(MaterialTest, WritingThroughMaterialsTouchesOnlyThatRenderersOwnCopy) {
  Write("Materials/Stone", R"({"color": [0, 0, 1, 1]})");
  Write("Templates/Block", R"({"name": "Block", "components": [
    {"type": "MeshRenderer", "_mesh": "Cube", "_materials": ["Materials/Stone", "Materials/Stone"]}]})");
  const auto block = GetResources().Load<Template>("Templates/Block");
  ASSERT_TRUE(block);
  auto* first = Instantiate(GetScene(), *block).GetComponent<MeshRenderer>();
  auto* second = Instantiate(GetScene(), *block).GetComponent<MeshRenderer>();
  // Both pointers are checked before they are bound to references below.
  ASSERT_TRUE(first && second);
  MeshRenderer& fading = *first;
  MeshRenderer& other = *second;
  const auto shared = GetResources().Load<Material>("Materials/Stone");
  // Reading the shared material makes no copy: the slot still points at the very object the cache
  // returned.
  ASSERT_EQ(fading.SharedMaterial(), shared.get());

  // The first call to Materials makes the copies. Both slots name the same file, so the writes
  // would reach the shared object, and with it the other renderer, if the slots were not copied
  // first.
  for (const auto& own : fading.Materials()) {
    own->SetColor({0, 0, 1, 0.25f});
    own->SetOverrideTag("RenderType", "Transparent");
  }

  ASSERT_EQ(fading.MaterialCount(), 2);
  EXPECT_NE(fading.Materials()[0], fading.Materials()[1]) << "each slot gets its own copy";
  EXPECT_EQ(fading.SharedMaterials()[1]->Color().a, 0.25f) << "the renderer now draws with its copies";
  EXPECT_EQ(shared->Color().a, 1.0f);
  EXPECT_EQ(shared->GetTag("RenderType"), "");
  // The second renderer came from the same template but was never asked for its own materials, so
  // it still points at the shared object.
  EXPECT_EQ(other.SharedMaterial(), shared.get());
  EXPECT_EQ(fading.Material(), fading.Materials()[0].get()) << "later calls keep the same copies";
}

TEST_F(MaterialTest, SettingMaterialsReplacesSlots) {
  auto& renderer = GetScene().CreateObject("Stone").AddComponent<MeshRenderer>();
  auto red = std::make_shared<Material>("Red");
  red->SetColor({1, 0, 0, 1});
  auto green = std::make_shared<const Material>("Green");

  // One pointer fills both slots, so slot 1 can show below what SetMaterial does to a slot it was
  // not given a value for.
  renderer.SetSharedMaterials({green, green});
  renderer.SetMaterial(*red);  // as a door shows its power: an own copy of the power's material
  // Changing the source after the call is what tells a copy from a kept reference: slot 0 must
  // stay red.
  red->SetColor({0, 0, 0, 1});

  EXPECT_EQ(renderer.SharedMaterials()[0]->Color(), glm::vec4(1, 0, 0, 1)) << "a copy, not the source";
  EXPECT_EQ(renderer.SharedMaterials()[1]->Name(), "Green");
  EXPECT_NE(renderer.SharedMaterials()[1], green.get()) << "every slot became the renderer's own";
  renderer.SetSharedMaterials({green});
  EXPECT_EQ(renderer.MaterialCount(), 1);
  EXPECT_EQ(renderer.SharedMaterial(), green.get()) << "shared materials drop the own copies";
}

TEST_F(MaterialTest, MissingMaterialLeavesAnEmptySlotAndTheObjectLoads) {
  Write("Templates/Block", R"({"name": "Block", "components": [
    {"type": "MeshRenderer", "_mesh": "Cube", "_materials": ["Materials/Nowhere"]}]})");
  const auto block = GetResources().Load<Template>("Templates/Block");
  ASSERT_TRUE(block);
  auto* loaded = Instantiate(GetScene(), *block).GetComponent<MeshRenderer>();
  ASSERT_TRUE(loaded);
  MeshRenderer& renderer = *loaded;
  // The slot is counted although its material is null, so later slots would keep their index.
  EXPECT_EQ(renderer.MaterialCount(), 1);
  EXPECT_THAT(renderer.Material(), IsNull());
  EXPECT_THAT(ErrorLines(), ElementsAre(HasSubstr("Materials/Nowhere")));
}

}  // namespace
}  // namespace engine

/*
 * Builds small scenes, collects a draw list from a camera position and compares the names in its
 * opaque and blended lists, order included. MakeMaterial sets the colour, queue and tag that
 * decide whether a mesh counts as blended, and the fixture's Mesh puts such a material on an
 * object in the world. Names then turns the collected items back into object names. The objects
 * must stay alive until then, because the items refer to their components.
 */
#include "platform/window/draw_list.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/material.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_text.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

std::shared_ptr<const Material> MakeMaterial(glm::vec4 color, int queue = Material::kGeometryQueue,
                                             std::string renderType = "") {
  auto material = std::make_shared<Material>("test");
  material->SetColor(color);
  material->SetRenderQueue(queue);
  // Without a renderType the tag is left unset, so the tag row of the table differs from plain
  // opaque by its tag alone.
  if (!renderType.empty()) material->SetOverrideTag("RenderType", renderType);
  return material;
}

TEST(DrawList, AnyOfTheThreeSignsMakesAMaterialBlend) {
  struct Case {
    const char* what;
    std::shared_ptr<const Material> material;
    bool transparent;
  };
  // Each row changes one property of an opaque red material, so a failure points at a single sign.
  // An alpha of 0.99 shows that even a slight fade counts, and queue 2450 that leaving the default
  // queue is not enough.
  const Case cases[] = {
      {"plain opaque", MakeMaterial({1, 0, 0, 1}), false},
      {"faded colour", MakeMaterial({1, 0, 0, 0.99f}), true},
      {"transparent queue", MakeMaterial({1, 0, 0, 1}, Material::kTransparentQueue), true},
      {"alpha-test queue stays opaque", MakeMaterial({1, 0, 0, 1}, 2450), false},
      {"RenderType tag", MakeMaterial({1, 0, 0, 1}, Material::kGeometryQueue, "Transparent"), true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTransparent(*c.material), c.transparent) << c.what;
}

class DrawListScene : public ::testing::Test {
 protected:
  MeshRenderer& Mesh(const char* name, glm::vec3 position, std::shared_ptr<const Material> material) {
    SceneObject& object = world.GetScene().CreateObject(name);
    object.Transform().SetPosition(position);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh("Cube");
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
  }
  // Keeps the order of the items, so comparing the result checks the sorting as well as the
  // membership.
  static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
    std::vector<std::string> names;
    for (const DrawItem& item : items) names.push_back(item.component->Object().Name());
    return names;
  }
  testing::TestWorld world;
};

TEST_F(DrawListScene, OpaqueGoesByQueueAndBlendedFromTheBackToTheFront) {
  Mesh("late opaque", {0, 0, 1}, MakeMaterial({1, 1, 1, 1}, 2500));
  Mesh("opaque", {0, 0, 9}, MakeMaterial({1, 1, 1, 1}));
  Mesh("near ghost", {0, 0, 2}, MakeMaterial({1, 1, 1, 0.5f}));
  Mesh("far ghost", {0, 0, 20}, MakeMaterial({1, 1, 1, 0.5f}));
  Mesh("overlay", {0, 0, 50}, MakeMaterial({1, 1, 1, 0.5f}, 4000));
  SceneObject& label = world.GetScene().CreateObject("label");
  label.Transform().SetPosition({0, 0, 10});
  label.AddComponent<WorldText>().SetText("+5");
  world.GetScene().CreateObject("sprite").AddComponent<SpriteRenderer>();  // at the origin, 5 away

  // From z = -5 the far ghost is 25 away, the label 15, the near ghost 7 and the sprite 5, which
  // gives the blended order. The overlay is farthest at 55, yet its queue of 4000 puts it last.
  // The opaque meshes are created in the wrong order, so only their queues can put them right.
  const DrawList list = CollectDrawList(world.GetScene(), {0, 0, -5});
  EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"opaque", "late opaque"}));
  // A higher queue draws later whatever its distance: overlays stay on top.
  EXPECT_EQ(Names(list.blended), (std::vector<std::string>{"far ghost", "label", "near ghost", "sprite", "overlay"}));
}

TEST_F(DrawListScene, LeavesOutWhatIsHiddenOrHasNothingToShow) {
  Mesh("shown", {0, 0, 0}, MakeMaterial({1, 1, 1, 1}));
  Mesh("disabled", {0, 0, 0}, MakeMaterial({1, 1, 1, 1})).SetEnabled(false);
  Mesh("inactive", {0, 0, 0}, MakeMaterial({1, 1, 1, 1})).Object().SetActive(false);
  // A mesh named by a file path is expected in neither list, even though its object is active and
  // its renderer enabled.
  Mesh("model file", {0, 0, 0}, MakeMaterial({1, 1, 1, 1})).SetMesh("Models/Rock");
  Mesh("missing material", {0, 0, 0}, nullptr);
  world.GetScene().CreateObject("empty label").AddComponent<WorldText>();

  const DrawList list = CollectDrawList(world.GetScene(), {0, 0, -5});
  // A slot whose material failed to load still draws (plain white) so the object is not lost.
  EXPECT_EQ(Names(list.opaque), (std::vector<std::string>{"shown", "missing material"}));
  EXPECT_TRUE(list.blended.empty());
}

TEST_F(DrawListScene, LeavesOutTheLayersTheCameraDoesNotSee) {
  Mesh("default layer", {0, 0, 0}, MakeMaterial({1, 1, 1, 1}));
  Mesh("layer 5", {0, 0, 0}, MakeMaterial({1, 1, 1, 1})).Object().SetLayer(5);
  Mesh("layer 31", {0, 0, 0}, MakeMaterial({1, 1, 1, 1})).Object().SetLayer(31);

  EXPECT_EQ(Names(CollectDrawList(world.GetScene(), {0, 0, -5}).opaque),
            (std::vector<std::string>{"default layer", "layer 5", "layer 31"}));
  // Bit n of the mask stands for layer n. Clearing bit 5 gives 0xFFFFFFDF, which still holds bit
  // 31, the highest layer a 32-bit mask can name.
  const uint32_t allButFive = ~(1u << 5);
  EXPECT_EQ(Names(CollectDrawList(world.GetScene(), {0, 0, -5}, allButFive).opaque),
            (std::vector<std::string>{"default layer", "layer 31"}));
}

}  // namespace
}  // namespace engine

/*
 * Runs tweens that write to render and UI components inside a whole test world, so that the
 * scene's own tween system advances them as frames pass. Both tests let short tweens reach their
 * ends and destroy the target of a longer one, then use the active count to show that nothing is
 * left running.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/motion/tween_material.h"
#include "platform/motion/tween_ui.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

TEST(TweenMaterialTest, AlphaFadeChangesOnlyThisRendererAndDiesWithIt) {
  testing::TestWorld world;
  Scene& scene = world.GetScene();
  // Both renderers are given this one material, so a tween that wrote to it directly would change
  // them both.
  auto shared = std::make_shared<Material>();
  shared->SetColor({1, 0, 0, 1});
  MeshRenderer& faded = scene.CreateObject("Faded").AddComponent<MeshRenderer>();
  MeshRenderer& other = scene.CreateObject("Other").AddComponent<MeshRenderer>();
  faded.SetSharedMaterial(shared);
  other.SetSharedMaterial(shared);

  TweenMaterialAlpha(TweensOf(scene), faded, 0.25f, 0.5f).SetEase(Ease::Linear);
  // At 10 s this is far from done when its renderer is destroyed, so it can only leave the count
  // by being dropped.
  TweenMaterialColor(TweensOf(scene), other, {0, 0, 1, 1}, 10.0f);
  // A little longer than the 0.5 s fade, so the fade has ended on its exact value.
  world.RunSeconds(0.6);

  EXPECT_FLOAT_EQ(faded.Material()->Color().a, 0.25f);
  EXPECT_FLOAT_EQ(faded.Material()->Color().r, 1.0f) << "an alpha fade keeps the colour";
  EXPECT_FLOAT_EQ(shared->Color().a, 1.0f) << "the shared material is never written";

  scene.Destroy(other.Object());
  world.RunSeconds(1.0);
  EXPECT_EQ(TweensOf(scene).ActiveCount(), 0) << "the colour tween went with its renderer";
  // Losing a target is ordinary, so it must not log anything.
  EXPECT_TRUE(world.Logs().Lines().empty());
}

TEST(TweenUiTest, FillAndAlphaReachTheirEndsAndStopWithTheElement) {
  testing::TestWorld world;
  Scene& scene = world.GetScene();
  Image& gauge = scene.CreateObject("Gauge").AddComponent<Image>();
  gauge.SetFillAmount(0.0f);
  CanvasGroup& group = scene.CreateObject("Panel").AddComponent<CanvasGroup>();
  TweenImageFill(TweensOf(scene), gauge, 0.75f, 0.5f);
  TweenGroupAlpha(TweensOf(scene), group, 0.0f, 0.5f);
  Image& gone = scene.CreateObject("Gone").AddComponent<Image>();
  TweenGraphicAlpha(TweensOf(scene), gone, 0.0f, 5.0f);
  // Destroyed before the tween has had a frame. It would last 5 s, so a count of 0 after 0.6 s
  // means that it was dropped, not that it finished.
  scene.Destroy(gone.Object());
  world.RunSeconds(0.6);

  EXPECT_FLOAT_EQ(gauge.FillAmount(), 0.75f);
  EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);
  EXPECT_EQ(TweensOf(scene).ActiveCount(), 0);
}

}  // namespace
}  // namespace engine

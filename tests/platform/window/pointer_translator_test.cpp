// The window's mouse and fingers reach the UI at the reference pixel under them: a click on
// the window where the showcase's button is drawn must hit, and click, that button.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "platform/window/letterbox.h"
#include "platform/window/pointer_translator.h"
#include "tests/support/test_world.h"

namespace engine {
namespace {

SceneObject* FindObject(SceneObject& object, std::string_view name) {
  if (object.Name() == name) return &object;
  for (int i = 0; i < object.ChildCount(); ++i) {
    if (SceneObject* found = FindObject(object.Child(i), name)) return found;
  }
  return nullptr;
}

// Where a reference point is drawn, in window points from the top left: the inverse of what
// the translator must do, worked out from the letterbox alone.
glm::vec2 WindowPointOf(glm::vec2 reference, const WindowMetrics& metrics) {
  const Viewport viewport = Letterbox(metrics.drawableSize.x, metrics.drawableSize.y);
  const glm::vec2 drawable(viewport.x + reference.x * viewport.width / kReferenceWidth,
                           metrics.drawableSize.y - (viewport.y + reference.y * viewport.height / kReferenceHeight));
  return drawable * glm::vec2(metrics.windowSize) / glm::vec2(metrics.drawableSize);
}

TEST(PointerTranslator, AClickOnTheDrawnButtonHitsAndClicksIt) {
  testing::TestWorld world(testing::RepositoryContent());
  ASSERT_TRUE(world.GetEngine().LoadScene("Scenes/Showcase"));
  world.RunFrames(1);
  Scene& scene = world.GetScene();
  SceneObject* button = nullptr;
  for (int i = 0; i < scene.RootCount() && !button; ++i) button = FindObject(scene.Root(i), "Play Button");
  ASSERT_NE(button, nullptr);
  int clicks = 0;
  auto* control = button->GetComponent<Button>();
  ASSERT_NE(control, nullptr);
  control->Clicked.Add([&] { ++clicks; });
  UiSystem& ui = world.GetEngine().Ui();
  // Off centre, so that an error in one axis or the other cannot land on the button by luck.
  const UiRect rect = ui.ScreenRect(*button);
  const glm::vec2 target = rect.min + rect.Size() * glm::vec2(0.2f, 0.7f);

  struct Case {
    const char* name;
    WindowMetrics metrics;
  };
  for (const Case& c : {Case{"reference shape", {{416, 896}, {416, 896}}},
                        Case{"high-DPI", {{416, 896}, {832, 1792}}},
                        Case{"wide, bars at the sides", {{800, 600}, {800, 600}}},
                        Case{"tall, bars above and below", {{400, 1200}, {400, 1200}}}}) {
    SCOPED_TRACE(c.name);
    PointerTranslator translator;
    const glm::vec2 point = WindowPointOf(target, c.metrics);
    const auto down = translator.Translate({WindowTouch::Source::Mouse, PointerPhase::Down, 0, point}, c.metrics);
    const auto up = translator.Translate({WindowTouch::Source::Mouse, PointerPhase::Up, 0, point}, c.metrics);
    ASSERT_TRUE(down && up);
    EXPECT_EQ(down->pointerId, 0);
    EXPECT_NEAR(down->position.x, target.x, 2.0f);
    EXPECT_NEAR(down->position.y, target.y, 2.0f);
    SceneObject* hit = ui.Raycast(down->position);
    EXPECT_TRUE(hit == button || (hit && hit->Parent() == button)) << (hit ? hit->Name() : "nothing");

    const int before = clicks;
    world.GetEngine().Input().Push(*down);
    world.GetEngine().Input().Push(*up);
    world.RunFrames(1);
    EXPECT_EQ(clicks, before + 1);
  }
}

TEST(PointerTranslator, FingersTakeTheLowestFreeIdAndStrayReportsAreDropped) {
  const WindowMetrics metrics{{416, 896}, {416, 896}};
  PointerTranslator translator;
  const auto finger = [&](int64_t id, PointerPhase phase, bool synthesized = false) {
    return translator.Translate({WindowTouch::Source::Finger, phase, id, {0.5f, 0.5f}, synthesized}, metrics);
  };
  // A finger in the middle of the window is the middle of the reference screen.
  const auto first = finger(9001, PointerPhase::Down);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->pointerId, 1);
  EXPECT_NEAR(first->position.x, kReferenceWidth / 2.0f, 1.0f);
  EXPECT_NEAR(first->position.y, kReferenceHeight / 2.0f, 1.0f);
  EXPECT_EQ(finger(42, PointerPhase::Down)->pointerId, 2);
  EXPECT_EQ(finger(9001, PointerPhase::Move)->pointerId, 1);
  EXPECT_EQ(finger(9001, PointerPhase::Up)->pointerId, 1);
  EXPECT_EQ(finger(7, PointerPhase::Down)->pointerId, 1) << "a freed id is used again";

  EXPECT_FALSE(finger(9001, PointerPhase::Move)) << "a lifted finger moved";
  EXPECT_FALSE(finger(5, PointerPhase::Up)) << "a lift without a press";
  EXPECT_FALSE(finger(6, PointerPhase::Down, true)) << "a finger made up from the mouse";
  EXPECT_FALSE(translator.Translate({WindowTouch::Source::Mouse, PointerPhase::Move, 0, {10, 10}}, metrics))
      << "the mouse moved with no button held";
  EXPECT_FALSE(translator.Translate({WindowTouch::Source::Mouse, PointerPhase::Down, 0, {10, 10}, true}, metrics))
      << "a click made up from a finger";

  // Losing focus cancels what is still down, once.
  const auto cancelled = translator.CancelAll();
  ASSERT_EQ(cancelled.size(), 2u);
  for (const PointerEvent& event : cancelled) EXPECT_EQ(event.phase, PointerPhase::Cancel);
  EXPECT_TRUE(translator.CancelAll().empty());
  EXPECT_FALSE(finger(42, PointerPhase::Up));
}

}  // namespace
}  // namespace engine

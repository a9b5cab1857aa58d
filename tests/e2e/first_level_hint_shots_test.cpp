// The first level as a new player meets it, in a real window: before any drag a hand under the
// character holds and drags from side to side, with the hint above the character where it hides
// nothing of it; the first drag takes both away. Shot at both ends of the drag and after it, for
// people to look at.

#include <algorithm>
#include <limits>
#include <string>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "game/menus/game_hud.h"
#include "game/menus/gesture_hand.h"
#include "platform/render/renderer.h"
#include "platform/window/view_camera.h"
#include "tests/e2e/windowed_game.h"

namespace Orvane {
namespace {

using namespace windowed;
using States = Game::States;

// A rectangle of a shot's pixels, rows from the top.
struct PixelBox {
  glm::vec2 min{std::numeric_limits<float>::max()};
  glm::vec2 max{std::numeric_limits<float>::lowest()};

  void Add(glm::vec2 point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
  }
  bool Overlaps(const PixelBox& other) const {
    return min.x < other.max.x && other.min.x < max.x && min.y < other.max.y && other.min.y < max.y;
  }
};

class FirstLevelHint {
 public:
  explicit FirstLevelHint(WindowedGame& play)
      : play_(play),
        hint_(Live(Live(Live(play.game().menuGame.Get()).Object().GetComponentInChildren<GameHud>()).dragHint.Get())),
        hand_(Live(hint_.FindChild("Gesture Hand"))),
        text_(Live(Live(hint_.FindChild("Hint Text")).GetComponent<engine::Text>())) {}

  const engine::SceneObject& Hint() const { return hint_; }
  const engine::SceneObject& Hand() const { return hand_; }
  float HandSide() const { return Live(hand_.GetComponent<engine::RectLayout>()).anchoredPosition.x; }
  float Sweep() const { return Live(hand_.GetComponent<GestureHand>()).sweep; }

  PixelBox OnShot(const Shot& shot, const engine::SceneObject& element) {
    const engine::UiRect rect = play_.World().GetEngine().Ui().ScreenRect(element);
    PixelBox box;
    box.Add(shot.FromReference(rect.min));
    box.Add(shot.FromReference(rect.max));
    return box;
  }
  PixelBox TextOnShot(const Shot& shot) { return OnShot(shot, text_.Object()); }
  // Every renderer of the character, its world bounds projected.
  PixelBox CharacterOnShot(const Shot& shot) {
    const engine::Viewport viewport = engine::Letterbox(shot.width, shot.height);
    const engine::ViewCamera camera = engine::ViewCameraFor(play_.World().GetScene(), viewport.Aspect());
    PixelBox box;
    for (const engine::Renderer* renderer : play_.character().Object().GetComponentsInChildren<engine::Renderer>()) {
      const engine::Bounds bounds = renderer->WorldBounds();
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 at(corner & 1 ? bounds.Max().x : bounds.Min().x, corner & 2 ? bounds.Max().y : bounds.Min().y,
                           corner & 4 ? bounds.Max().z : bounds.Min().z);
        box.Add(engine::ProjectToPixels(camera, viewport, shot.height, at));
      }
    }
    return box;
  }

 private:
  WindowedGame& play_;
  const engine::SceneObject& hint_;
  const engine::SceneObject& hand_;
  const engine::Text& text_;
};

TEST(FirstLevelHintShots, AHandUnderTheCharacterDragsUntilThePlayerDoes) {
  ORVANE_NEEDS_VIRTUAL_DISPLAY();
  WindowedGame play;
  ASSERT_TRUE(play.Open());
  play.RunFrames(kSettleFrames);
  play.Tap(Live(play.game().menuHome.Get()).bPlay);
  ASSERT_EQ(play.game().state(), States::Playing);
  FirstLevelHint hint(play);
  ASSERT_TRUE(hint.Hint().ActiveInHierarchy());

  for (const float side : {1.0f, -1.0f}) {
    const std::string name = side > 0 ? "first_level_hand_right.png" : "first_level_hand_left.png";
    SCOPED_TRACE(name);
    ASSERT_TRUE(play.RunUntil([&] { return hint.HandSide() * side >= hint.Sweep() * 0.95f; }, 3.0))
        << "the hand never reached that end of its drag";
    const Shot shot = play.Screenshot(name);
    ExpectAPicture(shot);
    const PixelBox character = hint.CharacterOnShot(shot);
    EXPECT_FALSE(hint.TextOnShot(shot).Overlaps(character)) << "the hint is written over the character";
    const PixelBox hand = hint.OnShot(shot, hint.Hand());
    EXPECT_GE(hand.min.y, character.max.y - 1.0f) << "the hand is not under the character";
    EXPECT_LT(hint.Hand().Transform().LocalScale().x, 1.0f) << "the hand does not press while it drags";
  }

  // The player's own drag, as the hand showed it.
  const glm::vec2 hold(engine::kReferenceWidth * 0.5f, 560.0f);
  play.Finger(engine::PointerPhase::Down, hold);
  for (int step = 1; step <= 8; ++step) {
    play.Finger(engine::PointerPhase::Move, hold + glm::vec2(20.0f * step, 0.0f));
    play.RunFrames(1);
  }
  play.RunFrames(kSettleFrames);
  ExpectAPicture(play.Screenshot("first_level_after_drag.png"));
  EXPECT_FALSE(hint.Hint().ActiveInHierarchy()) << "the hint stays after the first drag";
  EXPECT_EQ(play.LoggedErrors(), "");
}

}  // namespace
}  // namespace Orvane

/*
 * Tests how pointer and wheel input finds its target in the UI and what buttons and scroll views
 * make of it. Events are queued with Send or PushWheel and take effect when the world runs a
 * frame, so state is checked after RunFrames. The target is the topmost element under the pointer
 * that accepts hits, and a hit on a child passes up to the control that holds it. The last test
 * checks the order in which visible elements are walked. Click counters are cumulative within a
 * test, so an unchanged number means that the click went elsewhere.
 */
#include <vector>

#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "tests/platform/ui/ui_fixture.h"

namespace engine::testing {
namespace {

class DispatchTest : public UiTest {
 protected:
  // The handler keeps a reference to the counter, so the counter must still exist whenever the
  // button can be clicked.
  Button& CountedButton(const char* name, SceneObject& parent, glm::vec2 center, int& clicks) {
    Button& button = MakeControl<Button>(name, parent, center);
    button.Clicked.Add([&clicks] { ++clicks; });
    return button;
  }
};

TEST_F(DispatchTest, ClickReachesTheButtonOnlyWhenNothingAboveItTakesThePointer) {
  SceneObject& canvas = MakeCanvas();
  int clicks = 0;
  Button& button = CountedButton("Play", canvas, {600, 600}, clicks);
  SceneObject& cover = MakeElement("Cover", canvas, {600, 600}, {400, 400});  // a later sibling draws above
  Image& coverImage = *cover.GetComponent<Image>();

  Click(button);
  EXPECT_EQ(clicks, 0);

  // Three ways to let the pointer through follow, each undone before the next: the image refuses
  // hits, its group stops blocking, the object is inactive. Each adds one click.
  coverImage.raycastTarget = false;
  Click(button);
  EXPECT_EQ(clicks, 1);

  coverImage.raycastTarget = true;
  auto& group = cover.AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  Click(button);
  EXPECT_EQ(clicks, 2);

  group.blocksRaycasts = true;
  cover.SetActive(false);
  Click(button);
  EXPECT_EQ(clicks, 3);
}

TEST_F(DispatchTest, HigherSortOrderWinsOverSceneOrder) {
  // Built by hand so that it comes first in the scene; by scene order alone the later backdrop
  // would cover the button.
  SceneObject& front = GetScene().CreateObject("Front");
  Canvas& frontCanvas = front.AddComponent<Canvas>();
  frontCanvas.SetSortOrder(1);
  int clicks = 0;
  Button& button = CountedButton("Front", front, {600, 600}, clicks);
  SceneObject& back = MakeCanvas(0);  // created later, but sorted below
  MakeElement("Backdrop", back, {624, 1344}, {1248, 2688});

  Click(button);
  EXPECT_EQ(clicks, 1);
  // Now below the other canvas's 0, so the full-screen backdrop takes the click and the count
  // stays at 1.
  frontCanvas.SetSortOrder(-1);
  Click(button);
  EXPECT_EQ(clicks, 1);
}

// A canvas inside another is one of its elements, drawn at the outer canvas's place in the sort;
// its own sort order counts only once nothing live above it is a canvas.
TEST_F(DispatchTest, ACanvasInsideAnotherSortsWithTheOuterOne) {
  SceneObject& outer = MakeCanvas(0);
  SceneObject& inner = GetScene().CreateObject("Inner", &outer);
  // Higher than the cover's 1, so the button would win if this number were used while the outer
  // canvas is live.
  inner.AddComponent<Canvas>().SetSortOrder(5);
  int clicks = 0;
  Button& button = CountedButton("Buried", inner, {600, 600}, clicks);
  SceneObject& cover = MakeCanvas(1);
  MakeElement("Backdrop", cover, {624, 1344}, {1248, 2688});

  Click(button);
  EXPECT_EQ(clicks, 0) << "under the cover, with the outer canvas";
  outer.GetComponent<Canvas>()->SetEnabled(false);
  Click(button);
  EXPECT_EQ(clicks, 1) << "the inner canvas sorts by itself";
  outer.GetComponent<Canvas>()->SetEnabled(true);
  // Switching the inner canvas off and on under a live outer one must not let it sort by its own 5
  // again. The button stays under the cover.
  inner.SetActive(false);
  inner.SetActive(true);
  Click(button);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DispatchTest, PressOnOneButtonReleasedOnAnotherClicksNeither) {
  SceneObject& canvas = MakeCanvas();
  int leftClicks = 0, rightClicks = 0;
  Button& left = CountedButton("Left", canvas, {300, 600}, leftClicks);
  Button& right = CountedButton("Right", canvas, {900, 600}, rightClicks);

  Send(PointerPhase::Down, ui.ScreenRect(left.Object()).Center());
  // The press is processed in a frame of its own, so the pressed look can be seen before the
  // pointer moves on.
  world.RunFrames(1);
  EXPECT_EQ(left.State(), VisualState::Pressed);
  Send(PointerPhase::Move, ui.ScreenRect(right.Object()).Center());
  Send(PointerPhase::Up, ui.ScreenRect(right.Object()).Center());
  world.RunFrames(1);
  EXPECT_EQ(leftClicks, 0);
  EXPECT_EQ(rightClicks, 0);
  EXPECT_EQ(left.State(), VisualState::Normal);

  // A press that wanders off and comes back before lifting is still a click.
  Send(PointerPhase::Down, {300, 600});
  Send(PointerPhase::Move, {900, 600});
  // The release point is ten units from the press in each direction and back on the left button.
  // What decides is where the pointer is when it lifts, not the path it took.
  Send(PointerPhase::Move, {310, 610});
  Send(PointerPhase::Up, {310, 610});
  world.RunFrames(1);
  EXPECT_EQ(leftClicks, 1);
}

TEST_F(DispatchTest, HitsOnChildrenBubbleToTheButtonAndLabelsDoNotBlock) {
  SceneObject& canvas = MakeCanvas();
  int clicks = 0;
  Button& button = CountedButton("Shop", canvas, {600, 600}, clicks);
  // Placed from the button's corner, the icon covers 30 to 70 on each axis. Its image takes the
  // hit, and the click is passed up to the button.
  SceneObject& icon = MakeElement("Icon", button.Object(), {50, 50}, {40, 40});
  SceneObject& label = GetScene().CreateObject("Label", &button.Object());  // fills the button
  label.AddComponent<Text>().text = "Shop";

  Click(button);  // the label covers the centre
  const glm::vec2 iconCenter = ui.ScreenRect(icon).Center();
  Send(PointerPhase::Down, iconCenter);
  Send(PointerPhase::Up, iconCenter);
  world.RunFrames(1);
  EXPECT_EQ(clicks, 2);
}

TEST_F(DispatchTest, NonInteractableButtonSwallowsThePressAndShowsDisabled) {
  SceneObject& canvas = MakeCanvas();
  int below = 0, above = 0;
  Button& under = CountedButton("Under", canvas, {600, 600}, below);
  Button& over = CountedButton("Over", canvas, {600, 600}, above);
  // A disabled button still takes the pointer, so the button directly beneath gets no click
  // either.
  over.interactable = false;
  EXPECT_EQ(over.State(), VisualState::Disabled);
  Click(over);
  EXPECT_EQ(above, 0);
  EXPECT_EQ(below, 0);

  over.interactable = true;
  // A group on the canvas disables the controls under it even when their own flag is true.
  canvas.AddComponent<CanvasGroup>().interactable = false;
  EXPECT_EQ(under.State(), VisualState::Disabled);
  Click(over);
  EXPECT_EQ(above, 0);
}

TEST_F(DispatchTest, CancelEndsThePressWithoutAClick) {
  SceneObject& canvas = MakeCanvas();
  int clicks = 0;
  Button& button = CountedButton("Play", canvas, {600, 600}, clicks);
  Send(PointerPhase::Down, {600, 600});
  Send(PointerPhase::Cancel, {600, 600});
  // The cancel has already ended the press, so this release has nothing to complete.
  Send(PointerPhase::Up, {600, 600});
  world.RunFrames(1);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button.State(), VisualState::Normal);
}

TEST_F(DispatchTest, DragStartingOnAButtonInAScrollViewScrollsInsteadOfClicking) {
  SceneObject& canvas = MakeCanvas();
  ScrollRect& scroll = MakeControl<ScrollRect>("List", canvas, {624, 1000}, {600, 800});
  SceneObject& content = GetScene().CreateObject("Content", &scroll.Object());
  auto& layout = content.AddComponent<RectLayout>();
  // Anchored to the view's top edge and as wide as the view, the content hangs down from there. A
  // positive anchored y moves it up and brings lower parts into sight.
  layout.anchorMin = {0, 1};
  layout.anchorMax = {1, 1};
  layout.pivot = {0.5f, 1};
  layout.sizeDelta = {0, 2000};  // 1200 units taller than the view
  scroll.content = layout;
  int clicks = 0;
  // Measured from the content's bottom corner, 1900 of 2000 is 100 units below its top, so the
  // entry is in view before any scrolling.
  Button& entry = CountedButton("Entry", content, {300, 1900}, clicks);
  EXPECT_EQ(scroll.NormalizedPosition().y, 1.0f);

  const glm::vec2 start = ui.ScreenRect(entry.Object()).Center();
  Drag(start, start + glm::vec2(0, 300));
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(layout.anchoredPosition.y, 300);
  // The position runs from 1 at the top to 0 at the bottom: 300 of the 1200 hidden units gives 1 -
  // 300 / 1200 = 0.75.
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0.75f);

  // The entry has moved up by 300, but this screen point is still inside the view, so the drag
  // scrolls again.
  Drag(start, start + glm::vec2(0, 5000));  // clamped at the bottom of the content
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 0.0f);
  scroll.SetNormalizedPosition({0, 1});
  EXPECT_FLOAT_EQ(layout.anchoredPosition.y, 0);

  Click(entry);  // a tap without a drag still clicks
  EXPECT_EQ(clicks, 1);
}

TEST_F(DispatchTest, TheWheelScrollsTheViewUnderTheMouseAndOnlyThatOne) {
  SceneObject& canvas = MakeCanvas();
  ScrollRect& scroll = MakeControl<ScrollRect>("List", canvas, {624, 1000}, {600, 800});
  SceneObject& content = GetScene().CreateObject("Content", &scroll.Object());
  auto& layout = content.AddComponent<RectLayout>();
  layout.anchorMin = {0, 1};
  layout.anchorMax = {1, 1};
  layout.pivot = {0.5f, 1};
  layout.sizeDelta = {0, 2000};
  scroll.content = layout;
  int clicks = 0;
  Button& entry = CountedButton("Entry", content, {300, 1900}, clicks);
  MakeControl<Button>("Elsewhere", canvas, {624, 2400});
  // Queues one wheel turn at a screen point and runs the frame that handles it.
  const auto turn = [&](glm::vec2 at, glm::vec2 notches) {
    input.PushWheel({at, notches});
    world.RunFrames(1);
  };

  // Over an entry of the list, turned towards the user: the list shows what lies below.
  turn(ui.ScreenRect(entry.Object()).Center(), {0, -2});
  EXPECT_FLOAT_EQ(layout.anchoredPosition.y, 2 * ScrollRect::kUnitsPerNotch);
  // The view's centre, with a turn the other way: one of the two notches is taken back.
  turn({624, 1000}, {0, 1});
  EXPECT_FLOAT_EQ(layout.anchoredPosition.y, ScrollRect::kUnitsPerNotch);
  turn({624, 1000}, {3, 0});  // a vertical list takes no sideways turn
  EXPECT_FLOAT_EQ(layout.anchoredPosition.y, ScrollRect::kUnitsPerNotch);
  EXPECT_FLOAT_EQ(layout.anchoredPosition.x, 0);
  // The view spans 600 to 1400 in height, so neither this point nor the next is over it.
  turn({624, 2400}, {0, -5});  // over another control
  turn({100, 100}, {0, -5});   // over nothing
  EXPECT_FLOAT_EQ(layout.anchoredPosition.y, ScrollRect::kUnitsPerNotch);
  turn({624, 1000}, {0, 50});  // kept inside the content, as a drag is
  EXPECT_FLOAT_EQ(scroll.NormalizedPosition().y, 1.0f);
  EXPECT_EQ(clicks, 0);
}

TEST_F(DispatchTest, VisibleWalkIsBackToFrontAndSkipsHiddenOrFadedElements) {
  // Created first but sorted last, so the expected list shows that sort order decides between
  // canvases.
  SceneObject& top = MakeCanvas(5);
  MakeElement("TopPanel", top, {100, 100}, {10, 10});
  SceneObject& bottom = MakeCanvas(0);
  SceneObject& shown = MakeElement("Shown", bottom, {100, 100}, {10, 10});
  // A child comes straight after its parent and before the parent's next sibling.
  MakeElement("ShownChild", shown, {0, 0}, {10, 10});
  MakeElement("Hidden", bottom, {100, 100}, {10, 10}).SetActive(false);
  SceneObject& faded = MakeElement("Faded", bottom, {100, 100}, {10, 10});
  // Alpha 0 drops the element from the walk altogether, while the half-faded one below stays and
  // reports 0.5.
  faded.AddComponent<CanvasGroup>().SetAlpha(0.0f);
  SceneObject& half = MakeElement("Half", bottom, {100, 100}, {10, 10});
  half.AddComponent<CanvasGroup>().SetAlpha(0.5f);

  std::vector<std::string> names;
  float halfAlpha = 0;
  ui.ForEachVisible([&](const UiSystem::VisibleElement& element) {
    names.push_back(element.object->Name());
    if (element.object == &half) halfAlpha = element.alpha;
  });
  // Each canvas is itself an element of the walk and precedes what it contains.
  EXPECT_EQ(names, (std::vector<std::string>{"Canvas0", "Shown", "ShownChild", "Half", "Canvas5", "TopPanel"}));
  EXPECT_EQ(halfAlpha, 0.5f);
}

}  // namespace
}  // namespace engine::testing

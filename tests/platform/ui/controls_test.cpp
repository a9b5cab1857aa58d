/*
 * Operates a toggle, a slider, a dropdown and an input field through simulated pointer and
 * keyboard input, and checks their values, the visuals tied to them and how often their events
 * fire. Tests put a control on a canvas, collect its events in a vector and compare the whole
 * vector, which catches missing and surplus events alike. Where raw pointer phases or keys are
 * sent, a frame has to run before the outcome is read. The input field fixture supplies the
 * keyboard as a scene service, and the field polls it for text.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/desktop_keyboard.h"
#include "platform/scene/scene.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "tests/platform/ui/ui_fixture.h"

namespace engine::testing {
namespace {

TEST_F(UiTest, ToggleFiresOnlyOnARealChange) {
  SceneObject& canvas = MakeCanvas();
  Toggle& toggle = MakeControl<Toggle>("Sound", canvas, {600, 600});
  Image& check = GetScene().CreateObject("Check", &toggle.Object()).AddComponent<Image>();
  toggle.graphic = &check;
  std::vector<bool> changes;
  toggle.ValueChanged.Add([&](bool on) { changes.push_back(on); });

  toggle.SetIsOn(true);  // already on
  EXPECT_TRUE(changes.empty());
  Click(toggle);
  // The click has already turned it off, so this call is silent, and the next turns it on without
  // an event. One false is all that may be recorded.
  toggle.SetIsOn(false);
  toggle.SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes, std::vector<bool>{false});
  EXPECT_TRUE(toggle.IsOn());
  // The check mark must follow the state even when the change was made without notifying.
  EXPECT_EQ(check.color.a, 1.0f);
  Click(toggle);
  EXPECT_EQ(changes, (std::vector<bool>{false, false}));
  EXPECT_EQ(check.color.a, 0.0f);
}

TEST_F(UiTest, SliderDragSetsTheValueAndFiresOncePerRealChange) {
  SceneObject& canvas = MakeCanvas();
  Slider& slider = MakeControl<Slider>("Volume", canvas, {624, 600}, {1000, 50});  // x 124..1124
  slider.SetRange(0, 10);
  // Values are rounded to the nearest whole number and compared after rounding, so a small move
  // need not be a change.
  slider.SetWholeNumbers(true);
  std::vector<float> changes;
  slider.ValueChanged.Add([&](float value) { changes.push_back(value); });

  // Press at 30 % of the way, then four moves to 80 %: 3, 4 (from 4.25), 6 (from 5.5), 7 (from 6.75), 8.
  Drag({424, 600}, {924, 600}, 4);
  EXPECT_EQ(slider.Value(), 8.0f);
  EXPECT_EQ(changes, (std::vector<float>{3, 4, 6, 7, 8}));

  // Moves that stay within one whole number, and a drag past the end, fire once per value.
  changes.clear();
  // The press at 924 gives 8 again and fires nothing. Each move is 134.5 pixels: the first gives
  // 9.345, so 9, the second 10.69, clamped to 10, and the other six stay at 10.
  Drag({924, 600}, {2000, 600}, 8);
  EXPECT_EQ(changes, (std::vector<float>{9, 10}));
  slider.SetValue(42);  // clamped to the current maximum: no change
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(UiTest, SliderKeepsFillAndHandleOnTheValue) {
  SceneObject& canvas = MakeCanvas();
  Slider& slider = MakeControl<Slider>("Volume", canvas, {624, 600}, {1000, 50});
  auto& fill = GetScene().CreateObject("Fill", &slider.Object()).AddComponent<RectLayout>();
  auto& handle = GetScene().CreateObject("Handle", &slider.Object()).AddComponent<RectLayout>();
  slider.fill = &fill;
  slider.handle = &handle;
  // The range comes first because SetValue clamps to the range in force at that moment.
  slider.SetRange(0, 10);
  slider.SetValue(2.5f);
  // 2.5 of 10 is a quarter of the way. The fill moves only its far anchor and so stretches, while
  // the handle moves both anchors together and keeps its width.
  EXPECT_EQ(fill.anchorMax.x, 0.25f);
  EXPECT_EQ(handle.anchorMin.x, 0.25f);
  EXPECT_EQ(handle.anchorMax.x, 0.25f);
}

TEST_F(UiTest, DropdownChoosesAnOptionByPointerAndClosesOnAPressElsewhere) {
  SceneObject& canvas = MakeCanvas();
  Dropdown& dropdown = MakeControl<Dropdown>("Groups", canvas, {624, 2000}, {400, 100});  // y 1950..2050
  Text& caption = GetScene().CreateObject("Caption", &dropdown.Object()).AddComponent<Text>();
  dropdown.caption = &caption;
  dropdown.SetOptions({"control", "A", "B"});
  std::vector<int> changes;
  dropdown.ValueChanged.Add([&](int index) { changes.push_back(index); });
  // Setting the options fills the caption at once and fires no event, as the list compared at the
  // end shows.
  EXPECT_EQ(caption.text, "control");

  Click(dropdown);
  ASSERT_TRUE(dropdown.IsOpen());
  const UiRect second = Dropdown::OptionRect(ui.ScreenRect(dropdown.Object()), 2);
  // The options hang below the control in rows of its own height, 100: option 0 spans y
  // 1850..1950, option 1 1750..1850 and option 2 1650..1750.
  EXPECT_EQ(second, (UiRect{{424, 1650}, {824, 1750}}));
  Send(PointerPhase::Down, second.Center());
  Send(PointerPhase::Up, second.Center());
  world.RunFrames(1);
  EXPECT_FALSE(dropdown.IsOpen());
  EXPECT_EQ(dropdown.Value(), 2);
  EXPECT_EQ(caption.text, "B");

  Click(dropdown);
  Send(PointerPhase::Down, {100, 100});  // outside the list: closes, chooses nothing
  Send(PointerPhase::Up, {100, 100});
  world.RunFrames(1);
  EXPECT_FALSE(dropdown.IsOpen());

  Click(dropdown);  // choosing the current option again is no change
  Send(PointerPhase::Down, second.Center());
  Send(PointerPhase::Up, second.Center());
  world.RunFrames(1);
  // Three openings leave one event: the press outside chose nothing and the last choice repeated
  // the current value.
  EXPECT_EQ(changes, std::vector<int>{2});
}

class InputFieldTest : public UiTest {
 protected:
  InputFieldTest() {
    GetScene().Services().Provide<TextKeyboard>(keyboard);
    field = &MakeControl<InputField>("Password", MakeCanvas(), {624, 1344}, {600, 100});
    // Set before the listeners are added, so this text cannot appear among the recorded changes.
    field->SetText("old");
    field->ValueChanged.Add([this](const std::string& text) { changes.push_back(text); });
    field->EndEdit.Add([this](const std::string& text) { ends.push_back(text); });
  }

  DesktopKeyboard keyboard;
  InputField* field = nullptr;
  std::vector<std::string> changes;
  std::vector<std::string> ends;
};

TEST_F(InputFieldTest, ClickOpensTheKeyboardAndEnterEndsTheEditWithTheTypedText) {
  Click(*field);
  ASSERT_TRUE(keyboard.HasOpenSession());
  // The session starts with the field's text, so three backspaces clear "old" before the new text
  // is typed.
  keyboard.Backspace();
  keyboard.Backspace();
  keyboard.Backspace();
  keyboard.TypeText("new");
  // All the keys fall between two polls, so the field sees only the final text and not the steps
  // in between.
  world.RunFrames(1);
  keyboard.PressEnter();
  world.RunFrames(1);
  EXPECT_EQ(field->GetText(), "new");
  EXPECT_EQ(changes, std::vector<std::string>{"new"});  // polled once a frame, changed once
  EXPECT_EQ(ends, std::vector<std::string>{"new"});
  EXPECT_FALSE(field->IsEditing());
}

TEST_F(InputFieldTest, EscapePutsTheOldTextBack) {
  Click(*field);
  // Typing goes on after the existing text, so "old" becomes "older".
  keyboard.TypeText("er");
  world.RunFrames(1);
  EXPECT_EQ(field->GetText(), "older");
  keyboard.PressEscape();
  world.RunFrames(1);
  EXPECT_EQ(field->GetText(), "old");
  // Restoring the old text is a change like any other and fires ValueChanged, and the edit then
  // ends with the restored text.
  EXPECT_EQ(changes, (std::vector<std::string>{"older", "old"}));
  EXPECT_EQ(ends, std::vector<std::string>{"old"});
}

TEST_F(UiTest, InputFieldWithoutAKeyboardLogsOnce) {
  GetScene().Services().Withdraw<TextKeyboard>();
  InputField& field = MakeControl<InputField>("Name", MakeCanvas(), {624, 1344});
  Click(field);
  // The second click fails for the same reason as the first but must not log again.
  Click(field);
  EXPECT_EQ(world.Logs().Count("no text keyboard"), 1);
  EXPECT_FALSE(field.IsEditing());
}

}  // namespace
}  // namespace engine::testing

/*
 * Checks the text sessions that DesktopKeyboard hands out. Open returns a session, key calls on
 * the keyboard edit whichever session is current, and Enter, Escape or another Open ends it. The
 * session stays readable afterwards, with its final status and text.
 */
#include "platform/input/desktop_keyboard.h"

#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

// A limit of 0 means no limit, so tests that pass only a text can type freely.
KeyboardRequest Request(std::string text, int characterLimit = 0, bool multiline = false) {
  KeyboardRequest request;
  request.text = std::move(text);
  request.characterLimit = characterLimit;
  request.multiline = multiline;
  return request;
}

TEST(DesktopKeyboard, DoneDeliversTheTypedTextAndCanceledPutsTheOpeningTextBack) {
  DesktopKeyboard keyboard;
  auto done = keyboard.Open(Request("ab"));
  ASSERT_TRUE(done);
  keyboard.TypeText("cd");
  keyboard.Backspace();
  EXPECT_TRUE(done->Active());
  EXPECT_EQ(done->Text(), "abc");
  keyboard.PressEnter();
  EXPECT_EQ(done->Status(), KeyboardStatus::Done);
  EXPECT_EQ(done->Text(), "abc");
  keyboard.TypeText("zz");  // after the session ended, typing goes nowhere
  EXPECT_EQ(done->Text(), "abc");

  auto canceled = keyboard.Open(Request("ab"));
  keyboard.TypeText("xyz");
  keyboard.PressEscape();
  EXPECT_EQ(canceled->Status(), KeyboardStatus::Canceled);
  EXPECT_FALSE(canceled->Active());
  EXPECT_EQ(canceled->Text(), "ab");
}

TEST(DesktopKeyboard, CharacterLimitCountsCodePoints) {
  DesktopKeyboard keyboard;
  // The limit also trims the opening text: four code points in six bytes become three, dropping
  // the `!`.
  auto session = keyboard.Open(Request("\xC3\xA9t\xC3\xA9!", 3));  // "été!"
  EXPECT_EQ(session->Text(), "\xC3\xA9t\xC3\xA9");
  // One Backspace removes both bytes of the last é, never half a character.
  keyboard.Backspace();
  EXPECT_EQ(session->Text(), "\xC3\xA9t");
  keyboard.TypeText("\xE2\x82\xAC\xE2\x82\xAC");  // two euro signs; one fits
  EXPECT_EQ(session->Text(), "\xC3\xA9t\xE2\x82\xAC");
}

TEST(DesktopKeyboard, MultilineEnterAddsALine) {
  DesktopKeyboard keyboard;
  auto session = keyboard.Open(Request("a", 0, true));
  keyboard.PressEnter();
  EXPECT_TRUE(session->Active());
  EXPECT_EQ(session->Text(), "a\n");
}

TEST(DesktopKeyboard, OneKeyboardAtATime) {
  DesktopKeyboard keyboard;
  auto first = keyboard.Open(Request("first"));
  auto second = keyboard.Open(Request("second"));
  // The session that lost its place keeps its text and is not reset as a canceled one is.
  EXPECT_EQ(first->Status(), KeyboardStatus::LostFocus);
  EXPECT_EQ(first->Text(), "first");
  keyboard.TypeText("!");
  EXPECT_EQ(second->Text(), "second!");

  keyboard.SetAvailable(false);
  // An unavailable keyboard gives a null session, so callers must check before using it.
  EXPECT_EQ(keyboard.Open(Request("")), nullptr);
}

}  // namespace
}  // namespace engine

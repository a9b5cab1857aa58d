/*
 * Checks how back presses are queued and which listener hears them. Press only queues; Drain on
 * the input system delivers each press to the listener registered last. A listener leaves through
 * Stop or by being destroyed, and the one below it is then on top.
 */
#include "platform/input/back_button.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input_system.h"

namespace engine {
namespace {

TEST(BackButton, APressReachesOnlyTheScreenShownLastAndWaitsForTheFrame) {
  InputSystem input;
  std::vector<std::string> heard;
  BackButton::Listener home;
  BackButton::Listener window;
  home.Listen(input.Back(), [&] { heard.push_back("home"); });
  window.Listen(input.Back(), [&] {
    heard.push_back("window");
    // Stop runs inside the listener's own callback, so delivery must cope with the list changing
    // under it.
    window.Stop();  // closing itself, as a window does
  });

  input.Back().Press();
  EXPECT_TRUE(heard.empty()) << "delivered with the frame's input, not at the key";
  input.Drain();
  EXPECT_EQ(heard, std::vector<std::string>{"window"});

  input.Back().Press();
  input.Back().Press();
  input.Drain();
  EXPECT_EQ(heard, (std::vector<std::string>{"window", "home", "home"})) << "the window closed: home is on top";
}

TEST(BackButton, ListeningAgainMovesToTheTopAndAListenerGoneStopsListening) {
  InputSystem input;
  std::vector<std::string> heard;
  BackButton::Listener first;
  first.Listen(input.Back(), [&] { heard.push_back("first"); });
  {
    BackButton::Listener second;
    second.Listen(input.Back(), [&] { heard.push_back("second"); });
    // Listening again replaces the callback as well as the position, so plain "first" is never
    // heard.
    first.Listen(input.Back(), [&] { heard.push_back("first again"); });
    input.Back().Press();
    input.Drain();
  }
  // `second` was destroyed with its block, without a call to Stop.
  input.Back().Press();
  input.Drain();
  first.Stop();
  EXPECT_FALSE(input.Back().HasListener());
  input.Back().Press();
  input.Drain();
  EXPECT_EQ(heard, (std::vector<std::string>{"first again", "first again"}));
}

}  // namespace
}  // namespace engine

/*
 * Wires the two answers of the quit prompt: staying, by button or by back, just hides it, while
 * quitting hides it first and then asks the QuitRequest service, logging an error when there is
 * none.
 */
#include "game/menus/quit_question.h"

#include "platform/device/quit_request.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"

namespace Orvane {

void QuitQuestion::Awake() {
  AMenu::Awake();
  AnswerBackWith(bStay);
  if (engine::Button* button = bQuit.Get()) button->Clicked.Add(*this, [this] { Quit(); });
  if (engine::Button* button = bStay.Get()) button->Clicked.Add(*this, [this] { Hide(); });
}

void QuitQuestion::Quit() {
  Hide();
  if (auto* quit = GetScene().Services().Find<engine::QuitRequest>()) {
    quit->Request();
  } else {
    engine::log::Error("[QuitQuestion] nothing to ask for the quit: the game goes on", Object().Name());
  }
}

}  // namespace Orvane

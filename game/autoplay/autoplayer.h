#pragma once
// A player made of code: it plays level after level through the same pointer path a finger
// takes. Each frame it looks at the scene (the game's state, the menus' buttons, the map's
// doors and deadly colliders, the character's place) and pushes this frame's pointer events
// into the engine's input: a held, dragged finger that the joystick turns into steering, and
// presses on the menus' buttons and on the ad screens' close buttons, and the back button. It never calls a game
// operation nor moves a body itself.
//
// The host calls BeforeFrame before each engine frame, at a fixed step for repeatable runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/autoplay/ad_watcher.h"
#include "game/autoplay/obstacle_forecast.h"
#include "game/autoplay/reflexes.h"
#include "game/autoplay/steering_planner.h"
#include "game/core/character_type.h"
#include "game/core/power.h"
#include "platform/scene/random.h"
#include "platform/scene/ref.h"

namespace engine {
class Button;
class Collider;
class Engine;
class SceneObject;
}  // namespace engine

namespace Orvane {

class Door;
class MenuUpgrade;
class MenuWin;

struct AutoplayOptions {
  int levels = 10;  // attempts to play; a loss counts as one
  uint64_t seed = 1;  // of the autoplayer's own streams; the runner gives it the run's seed
  // Game seconds of one attempt before the player gives up and leaves by the back button.
  double attemptSeconds = 120.0;
  // How late and how unsteadily the finger follows the planner (reflexes.h).
  autoplay::Skill skill = autoplay::Skill::Exact;
  // Whether it ever asks for a rewarded video: the doubled reward, an upgrade or a character
  // for an ad. Without, it plays on what the levels pay alone.
  bool takesVideos = true;
  // Losses of one level before it takes the lose screen's skip; none: as soon as it is offered.
  std::optional<int> lossesBeforeSkip{};
};

struct AutoplayAttempt {
  enum class Outcome { Won, Lost, Skipped, Stuck };

  int level = 0;
  std::string map;
  std::string character;  // the type in play, as CharacterTypeName spells it
  Outcome outcome = Outcome::Lost;
  std::vector<Power_e> powers;  // in the order taken
  int walls = 0;
  int coins = 0;  // the win's plain reward
};

class Autoplayer {
 public:
  Autoplayer(engine::Engine& engine, AutoplayOptions options);

  void BeforeFrame();
  // Every attempt played and the game back home with its rewards collected, or GaveUp.
  bool Done() const;
  // The run ended before its attempts because the game could not be played: Play started no
  // level. Whoever runs it reports a failure.
  bool GaveUp() const { return _gaveUp; }

  const std::vector<AutoplayAttempt>& Attempts() const { return _attempts; }
  // Raised when an attempt's outcome is known.
  std::function<void(const AutoplayAttempt&)> onAttempt;

  // "level 3 map Map2 char Ririze won powers Time,Space walls 4 coins 400"
  static std::string Line(const AutoplayAttempt& attempt);
  // "summary attempts 5 won 4 lost 1 skipped 0 stuck 0 coins 1600 earned 2000 spent 400
  // interstitials 3 rewarded 1"; coins is the balance at the end, earned less spent on a fresh
  // save (earned: the wins' rewards, doubled ones included, and the rating prompt's), the ads
  // those it saw.
  std::string Summary() const;

 private:
  void Steer();
  void StartAttempt();
  void FinishAttempt(AutoplayAttempt::Outcome outcome);
  void WatchPowers();
  // Fills `_view`, reusing its storage: the look runs every frame.
  const autoplay::SteeringView& Look();
  Door* ChooseDoor(const glm::vec3& position);
  bool ShopForUpgrades();
  // The home screen's other visitors, each true while it keeps the finger busy: the rating
  // prompt answered with a rating drawn from the seed, and the shop, whose list it drags to the
  // locked character it drew, until an ad unlocks that character.
  bool AnswerRatePrompt();
  bool VisitShop();
  // The win screen's bonuses that cost a rewarded video; true when one was asked for.
  bool TakeDoubledReward(const MenuWin& win);
  bool TakeAdUpgrade(const MenuUpgrade& upgrade);

  // Pointer output. Buttons are pressed only with the finger up.
  void Press(const engine::Button* button);
  // The phone's back button, as the host presses it for Escape.
  void PressBack();
  void Hold(glm::vec2 stick);
  void Lift();
  // A drag across the screen, as a finger scrolls a list: down at `from` now, then a step a
  // frame while Swiping is called, lifted at `to`. Lifting the finger otherwise ends it early.
  void Swipe(glm::vec2 from, glm::vec2 to, int frames);
  bool Swiping();
  bool Pressable(const engine::Button* button) const;
  // Menus are read before they are pressed: a short pause after each press or screen change.
  bool Ready();

  engine::Engine& _engine;
  AutoplayOptions _options;
  engine::random::Stream _random;

  std::vector<AutoplayAttempt> _attempts;
  std::optional<AutoplayAttempt> _current;
  int _lastState = 0;
  double _playingSince = 0.0;
  int _wait = 0;
  int _earned = 0;
  int _spent = 0;
  bool _finished = false;
  bool _gaveUp = false;
  enum class ShopVisit { Pending, AskedForAd, Done };
  ShopVisit _shopVisit = ShopVisit::Pending;
  // A player looks around once the game has hooked them: after three attempts.
  size_t _shopAfterAttempts = 3;
  std::optional<CharacterType> _shopChoice;  // the locked character this look is for
  int _shopScrolls = 0;                      // drags of the list in this look
  bool _askedToQuit = false;
  bool _ratePromptSeen = false;  // up at the last look, so its going may have paid
  // Presses of Play since the last level started. A level starts from the first press (after
  // its ad); when several in a row start nothing, the content cannot be played and the run ends.
  int _playPressesWithoutLevel = 0;

  autoplay::AdWatcher _ads;
  autoplay::Reflexes _reflexes;
  // Drawn at each win: whether this one's doubled reward and an upgrade by video are taken.
  bool _wantsDoubledReward = false;
  bool _wantsAdUpgrade = false;
  bool _askedDoubledReward = false;

  bool _down = false;
  glm::vec2 _fingerStart{0.0f};
  glm::vec2 _fingerAt{0.0f};
  float _heading = 0.0f;
  struct SwipeLeft {
    glm::vec2 to{0.0f};
    int frames = 0;
  };
  std::optional<SwipeLeft> _swipe;

  engine::Ref<Door> _door;
  std::vector<Power_e> _claimed;  // powers of the doors passed in this attempt
  // A deadly collider of the level: its forecast, and where it was last seen for its velocity.
  struct Watched {
    engine::Ref<engine::Collider> collider;
    std::unique_ptr<autoplay::ObstacleForecast> forecast;
    glm::vec3 centre{0.0f};
    double seenAt = -1.0;
    glm::vec3 velocity{0.0f};
  };
  std::vector<Watched> _watched;
  double _watchedAt = -1.0;
  autoplay::SteeringView _view;
};

}  // namespace Orvane

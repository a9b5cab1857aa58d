#include "game/autoplay/autoplayer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/level/map.h"
#include "game/level/door.h"
#include "game/menus/menu_game.h"
#include "game/menus/menu_home.h"
#include "game/menus/menu_lose.h"
#include "game/menus/menu_upgrade.h"
#include "game/menus/menu_win.h"
#include "game/menus/quit_question.h"
#include "game/player/character.h"
#include "game/player/player.h"
#include "game/player/stone.h"
#include "platform/app/engine.h"
#include "platform/physics/collider.h"
#include "platform/scene/log.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace Orvane {
namespace {

using States = Game::States;

// The joystick's reach at the reference height; the finger stays just inside it so that the
// base never has to follow.
constexpr float kReachPixels = 200.0f;
constexpr float kReferenceHeight = 2688.0f;
constexpr float kFingerReach = 0.98f;
// Doors closer than this in depth stand side by side as one choice.
constexpr float kPairDepth = 2.0f;
// How far a moving part reaches from where it is seen now, in scene units: a bar's sweep.
constexpr float kSwing = 8.0f;
constexpr double kWatchRefreshSeconds = 0.25;
// Every press of Play starts a level once its ad is over; a few that do not mean none will.
constexpr int kPlayPressesBeforeGivingUp = 5;

// A collider kills when its object, or the obstacle it is part of, is tagged "Obstacle". A trap in
// the ground is one too: its hazard rises into the open hole, and the heights sort out when it
// is out of reach below.
bool Deadly(const engine::Collider& collider, const engine::SceneObject& mapRoot) {
  if (!collider.IsActiveAndEnabled()) return false;
  for (const engine::SceneObject* object = &collider.Object(); object; object = object->Parent()) {
    if (object->CompareTag("Obstacle")) return true;
    if (object == &mapRoot) break;
  }
  return false;
}

// How much a power helps a careful runner: the snap clears everything, slowed obstacles are
// easy to read, ghosts and destroyers open the way; every power adds an end wave.
int Helpfulness(Power_e power) {
  switch (power) {
    case Power_e::Soul: return 6;
    case Power_e::Time: return 5;
    case Power_e::Reality: return 4;
    case Power_e::Power: return 4;
    case Power_e::Mind: return 3;
    case Power_e::Space: return 2;
  }
  return 0;
}

const char* OutcomeName(AutoplayAttempt::Outcome outcome) {
  switch (outcome) {
    case AutoplayAttempt::Outcome::Won: return "won";
    case AutoplayAttempt::Outcome::Lost: return "lost";
    case AutoplayAttempt::Outcome::Skipped: return "skipped";
    case AutoplayAttempt::Outcome::Stuck: return "stuck";
  }
  return "?";
}

std::optional<int> ReadNumber(const std::string& text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc{}) return std::nullopt;
  return value;
}

}  // namespace

Autoplayer::Autoplayer(engine::Engine& engine, AutoplayOptions options)
    : _engine(engine),
      _options(options),
      _random(options.seed, "autoplay"),
      _ads(engine::random::Stream(options.seed, "autoplay.ads")),
      _reflexes(options.skill, engine::random::Stream(options.seed, "autoplay.skill")) {}

bool Autoplayer::Done() const { return _finished; }

std::string Autoplayer::Line(const AutoplayAttempt& attempt) {
  std::string powers;
  for (const Power_e power : attempt.powers) {
    if (!powers.empty()) powers += ',';
    powers += PowerName(power);
  }
  if (powers.empty()) powers = "none";
  return "level " + std::to_string(attempt.level) + " map " + attempt.map + " char " + attempt.character + " " +
         OutcomeName(attempt.outcome) +
         " powers " + powers + " walls " + std::to_string(attempt.walls) + " coins " + std::to_string(attempt.coins);
}

std::string Autoplayer::Summary() const {
  std::array<int, 4> counts{};
  for (const AutoplayAttempt& attempt : _attempts) ++counts[static_cast<size_t>(attempt.outcome)];
  const DataManager* data = OVBehaviour::DATAMANAGER.Get();
  const int balance = data ? data->GetCoins() : 0;
  return "summary attempts " + std::to_string(_attempts.size()) + " won " + std::to_string(counts[0]) + " lost " +
         std::to_string(counts[1]) + " skipped " + std::to_string(counts[2]) + " stuck " + std::to_string(counts[3]) +
         " coins " + std::to_string(balance) + " earned " + std::to_string(_earned) + " spent " + std::to_string(_spent) +
         " interstitials " + std::to_string(_ads.Interstitials()) + " rewarded " + std::to_string(_ads.Rewarded());
}

void Autoplayer::BeforeFrame() {
  if (_finished) {
    Lift();
    return;
  }
  Game* game = OVBehaviour::GAME.Get();
  if (!game) return;

  // An ad screen covers everything and takes the time away; it is closed like a finger would.
  if (_engine.AdScreens().IsShowing()) {
    Lift();
    const engine::Button* press = _ads.Look(_engine.AdScreens());
    if (press && Pressable(press) && Ready()) Press(press);
    return;
  }
  _ads.NoScreen();

  const States state = game->state();
  if (static_cast<int>(state) != _lastState) {
    const States previous = static_cast<States>(_lastState);
    _lastState = static_cast<int>(state);
    _wait = _random.Range(8, 21);  // a human glance at the new screen
    if (state == States::Playing) StartAttempt();
    if (previous == States::Playing && state == States::Win && _current) {
      const MenuWin* win = game->menuWin.Get();
      _current->walls = win ? win->mult : 0;
      _current->coins = _current->walls * MenuWin::kCoinsPerWall;
      _earned += _current->coins;
      FinishAttempt(AutoplayAttempt::Outcome::Won);
      _wantsDoubledReward = _random.Chance(0.35);
      _wantsAdUpgrade = _random.Chance(0.3);
    }
  }

  switch (state) {
    case States::Home: {
      if (!_swipe) Lift();  // a drag through the shop's list keeps its finger down
      if (_current) FinishAttempt(AutoplayAttempt::Outcome::Stuck);  // left by the back button
      if (static_cast<int>(_attempts.size()) >= _options.levels) {
        _finished = true;
        return;
      }
      if (AnswerRatePrompt() || VisitShop()) return;
      const MenuHome* home = game->menuHome.Get();
      if (!home || !Ready()) return;
      // Once a run, the back button on the home screen, and "stay" to the question it asks.
      if (const QuitQuestion* question = home->quitQuestion.Get(); question && question->Object().ActiveInHierarchy()) {
        Press(question->bStay.Get());
      } else if (!_askedToQuit && question) {
        _askedToQuit = true;
        PressBack();
      } else if (_playPressesWithoutLevel >= kPlayPressesBeforeGivingUp) {
        engine::log::Error("[Autoplay] Play was pressed " + std::to_string(_playPressesWithoutLevel) +
                           " times and no level started: the run ends here");
        _finished = true;
        _gaveUp = true;
      } else {
        ++_playPressesWithoutLevel;
        Press(home->bPlay.Get());
      }
      return;
    }
    case States::Playing: {
      WatchPowers();
      const Player* player = OVBehaviour::PLAYER.Get();
      const Character* character = player ? player->character.Get() : nullptr;
      if (_engine.GetClock().Time() - _playingSince > _options.attemptSeconds) {
        Lift();
        const MenuGame* menu = game->menuGame.Get();
        if (menu && Ready()) Press(menu->bBack.Get());
        return;
      }
      if (character && character->isAlive()) {
        Steer();
      } else {
        Lift();
      }
      return;
    }
    case States::Lose: {
      Lift();
      const MenuLose* lose = game->menuLose.Get();
      if (!lose || !Ready()) return;
      const bool patient = _options.lossesBeforeSkip && game->multiLose < *_options.lossesBeforeSkip;
      if (Pressable(lose->bNext.Get()) && !patient) {
        if (_current) FinishAttempt(AutoplayAttempt::Outcome::Skipped);
        Press(lose->bNext.Get());
      } else {
        if (_current) FinishAttempt(AutoplayAttempt::Outcome::Lost);
        Press(lose->bRetry.Get());
      }
      return;
    }
    case States::Win: {
      Lift();
      const MenuWin* win = game->menuWin.Get();
      if (!win || !Ready()) return;
      const MenuUpgrade* upgrade = win->MenuUpgrade.Get();
      if (upgrade && upgrade->Object().ActiveInHierarchy()) {
        if (!TakeAdUpgrade(*upgrade) && !ShopForUpgrades()) Press(upgrade->bNext.Get());
        return;
      }
      if (TakeDoubledReward(*win)) return;
      if (const engine::SceneObject* panel = win->coins.Get(); panel && panel->ActiveInHierarchy() && Pressable(win->bCoins.Get())) {
        Press(win->bCoins.Get());
      } else {
        Press(win->bNext.Get());
      }
      return;
    }
    case States::None: return;
  }
}

void Autoplayer::StartAttempt() {
  _playPressesWithoutLevel = 0;
  AutoplayAttempt attempt;
  if (const DataManager* data = OVBehaviour::DATAMANAGER.Get()) attempt.level = data->GetLevel();
  const Game* game = OVBehaviour::GAME.Get();
  if (const Map* map = game ? game->map.Get() : nullptr) attempt.map = map->Object().Name();
  if (game) attempt.character = CharacterTypeName(game->currentCharacterType());
  _current = attempt;
  _playingSince = _engine.GetClock().Time();
  _watched.clear();
  _watchedAt = -1.0;
  _door = nullptr;
  _claimed.clear();
  _heading = 0.0f;
  _reflexes.StartAttempt();
}

void Autoplayer::FinishAttempt(AutoplayAttempt::Outcome outcome) {
  if (!_current) return;
  _current->outcome = outcome;
  _attempts.push_back(*_current);
  _current.reset();
  if (onAttempt) onAttempt(_attempts.back());
}

void Autoplayer::WatchPowers() {
  const Player* player = OVBehaviour::PLAYER.Get();
  const Character* character = player ? player->character.Get() : nullptr;
  if (!character || !_current) return;
  for (const engine::Ref<Stone>& ref : character->stones()) {
    const Stone* stone = ref.Get();
    if (!stone || !stone->Object().ActiveInHierarchy()) continue;
    std::vector<Power_e>& taken = _current->powers;
    if (std::find(taken.begin(), taken.end(), stone->StonePower) == taken.end()) taken.push_back(stone->StonePower);
  }
}

const autoplay::SteeringView& Autoplayer::Look() {
  // Each seen box keeps its forecast's storage from the last look.
  std::vector<autoplay::SeenBox> kept = std::move(_view.obstacles);
  _view = {};
  _view.obstacles = std::move(kept);
  size_t seen = 0;
  autoplay::SteeringView& view = _view;
  const Game* game = OVBehaviour::GAME.Get();
  const Player* player = OVBehaviour::PLAYER.Get();
  const Map* map = game ? game->map.Get() : nullptr;
  const Character* character = player ? player->character.Get() : nullptr;
  if (!map || !character) {
    view.obstacles.clear();
    return view;
  }

  const engine::RigidBody* body = player->rbCharacter.Get();
  const glm::vec3 bodyAt = body ? body->Object().Transform().Position() : character->Object().Transform().Position();
  view.position = bodyAt;
  view.minY = bodyAt.y - 1.0f;
  view.maxY = bodyAt.y + 1.0f;
  // The footprint is the upright capsule's circle, wherever the character faces; a box around
  // the turned shape would be wider than the character ever is.
  if (const engine::CapsuleCollider* capsule = character->capsuleCollider(); capsule && capsule->IsActiveAndEnabled()) {
    const engine::Node& node = capsule->Object().Transform();
    const glm::vec3 scale = node.LossyScale();
    const glm::vec3 centre = node.TransformPoint(capsule->Center());
    const float half = 0.5f * std::max(capsule->Height(), 2.0f * capsule->Radius()) * std::abs(scale.y);
    view.position = glm::vec3(centre.x, bodyAt.y, centre.z);
    view.footprintOffset = centre.x - bodyAt.x;
    view.radius = capsule->Radius() * std::max(std::abs(scale.x), std::abs(scale.z));
    view.minY = centre.y - half;
    view.maxY = centre.y + half;
  }
  view.speed = player->speed > 0.0f ? player->speed : player->baseSpeed();
  if (const engine::SceneObject* ground = map->ground.Get()) view.halfWidth = 0.5f * ground->Transform().LossyScale().x;
  view.previousHeading = _heading;

  // The deadly colliders are looked up afresh every so often rather than on every look: the
  // map's tree is large, and what kills changes only when a power or a destroyer acts.
  const double now = _engine.GetClock().Time();
  if (_watchedAt < 0.0 || now - _watchedAt >= kWatchRefreshSeconds) {
    _watchedAt = now;
    std::vector<Watched> watched;
    for (engine::Collider* collider : map->Object().GetScene().ComponentsBelow<engine::Collider>(map->Object())) {
      if (!Deadly(*collider, map->Object())) continue;
      const auto known = std::find_if(_watched.begin(), _watched.end(), [&](const Watched& w) { return w.collider == collider; });
      if (known != _watched.end()) {
        watched.push_back(std::move(*known));
      } else {
        watched.push_back({collider, std::make_unique<autoplay::ObstacleForecast>(*collider), glm::vec3(0.0f), -1.0, glm::vec3(0.0f)});
      }
    }
    _watched = std::move(watched);
  }

  // Obstacles seen now, with the velocity between the last two looks; only what the look-ahead
  // can reach is forecast: the fastest run over the whole forecast, and as far again as a part
  // swings about its block.
  const float step = autoplay::SteeringSettings{}.stepSeconds;
  const int forecastSteps = autoplay::ForecastSteps();
  const float reach = view.speed * static_cast<float>(forecastSteps) * step + kSwing;
  for (Watched& watched : _watched) {
    const engine::Collider* collider = watched.collider.Get();
    if (!collider || !collider->IsActiveAndEnabled()) continue;
    const autoplay::WorldBox bounds = autoplay::BoxNow(*collider);
    if (bounds.max.z < view.position.z - kSwing || bounds.min.z > view.position.z + reach) continue;
    const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
    if (watched.seenAt >= 0.0 && now > watched.seenAt) {
      watched.velocity = (centre - watched.centre) / static_cast<float>(now - watched.seenAt);
    }
    if (now > watched.seenAt) {
      watched.centre = centre;
      watched.seenAt = now;
    }
    if (seen == view.obstacles.size()) view.obstacles.emplace_back();
    autoplay::SeenBox& box = view.obstacles[seen++];
    box.min = bounds.min;
    box.max = bounds.max;
    box.velocity = watched.velocity;
    // Steps before the planner's ways could get near it need no exact place.
    watched.forecast->Boxes(step, forecastSteps, box.future,
                            [&](const autoplay::WorldBox& anywhere) { return autoplay::FirstStepThatCanMeet(view, anywhere); });
  }
  view.obstacles.resize(seen);

  if (const Door* door = ChooseDoor(view.position)) {
    const glm::vec3 at = door->Object().Transform().Position();
    view.door = glm::vec2(at.x, at.z);
  }
  return view;
}

Door* Autoplayer::ChooseDoor(const glm::vec3& position) {
  const Game* game = OVBehaviour::GAME.Get();
  const Map* map = game ? game->map.Get() : nullptr;
  if (!map) return nullptr;
  // The stone of a door just passed shows only after a pause; the power is ours already.
  if (const Door* passed = _door.Get(); passed && passed->used()) _claimed.push_back(passed->Power());
  std::vector<Door*> ahead;
  for (const engine::Ref<Door>& ref : map->doors) {
    Door* door = ref.Get();
    if (door && !door->used() && door->Object().ActiveInHierarchy() && door->Object().Transform().Position().z > position.z) {
      ahead.push_back(door);
    }
  }
  if (Door* kept = _door.Get(); kept && std::find(ahead.begin(), ahead.end(), kept) != ahead.end()) return kept;
  if (ahead.empty()) {
    _door = nullptr;
    return nullptr;
  }
  const float nearest = (*std::min_element(ahead.begin(), ahead.end(), [](const Door* a, const Door* b) {
                          return a->Object().Transform().Position().z < b->Object().Transform().Position().z;
                        }))->Object().Transform().Position().z;
  Door* best = nullptr;
  float bestScore = 0.0f;
  for (Door* door : ahead) {
    const glm::vec3 at = door->Object().Transform().Position();
    if (at.z > nearest + kPairDepth) continue;
    // A door already held adds only a wave; the nearer door of equals is the easier one.
    const Player* player = OVBehaviour::PLAYER.Get();
    bool held = std::find(_claimed.begin(), _claimed.end(), door->Power()) != _claimed.end();
    if (const Character* character = player ? player->character.Get() : nullptr) {
      for (const engine::Ref<Stone>& ref : character->stones()) {
        const Stone* stone = ref.Get();
        if (stone && stone->StonePower == door->Power() && stone->Object().ActiveInHierarchy()) held = true;
      }
    }
    const float score = static_cast<float>(Helpfulness(door->Power())) - (held ? 5.0f : 0.0f) -
                        0.15f * std::abs(at.x - position.x) + _random.Value();
    if (!best || score > bestScore) {
      best = door;
      bestScore = score;
    }
  }
  _door = best;
  return best;
}

void Autoplayer::Steer() {
  const autoplay::SteeringChoice wanted = autoplay::ChooseSteering(Look());
  // The planner goes on from what it meant, not from where the hand wobbled to.
  if (wanted.hold) _heading = wanted.heading;
  const autoplay::SteeringChoice choice = _reflexes.Act(wanted, _engine.GetClock().Time());
  if (!choice.hold) {
    Lift();
    return;
  }
  Hold(choice.stick);
}

bool Autoplayer::ShopForUpgrades() {
  const Game* game = OVBehaviour::GAME.Get();
  const MenuWin* win = game ? game->menuWin.Get() : nullptr;
  const MenuUpgrade* upgrade = win ? win->MenuUpgrade.Get() : nullptr;
  const DataManager* data = OVBehaviour::DATAMANAGER.Get();
  if (!upgrade || !data) return false;
  // The cheapest upgrade on screen that the balance covers, read off its price label.
  const engine::Button* choice = nullptr;
  int cheapest = std::numeric_limits<int>::max();
  for (const MenuUpgrade::UpgradeUi& row : upgrade->_AllUpgradeUi) {
    const engine::Button* button = row.BbuttonCoin.Get();
    if (!Pressable(button)) continue;
    const engine::Text* label = button->Object().GetComponentInChildren<engine::Text>();
    const std::optional<int> price = label ? ReadNumber(label->text) : std::nullopt;
    if (!price || *price > data->GetCoins() || *price >= cheapest) continue;
    cheapest = *price;
    choice = button;
  }
  if (!choice) return false;
  _spent += cheapest;
  Press(choice);
  return true;
}

bool Autoplayer::TakeDoubledReward(const MenuWin& win) {
  const engine::SceneObject* panel = win.coins.Get();
  const bool offered = _options.takesVideos && panel && panel->ActiveInHierarchy();
  // The video asked for has come and gone: the reward panel goes only when it paid the double.
  if (std::exchange(_askedDoubledReward, false) && !offered) _earned += win.mult * MenuWin::kCoinsPerWall;
  if (!offered || !std::exchange(_wantsDoubledReward, false) || !Pressable(win.bCoinsReward.Get())) return false;
  _ads.ChoseRewarded();
  _askedDoubledReward = true;
  Press(win.bCoinsReward.Get());
  return true;
}

bool Autoplayer::TakeAdUpgrade(const MenuUpgrade& upgrade) {
  if (!_wantsAdUpgrade || !_options.takesVideos) return false;
  _wantsAdUpgrade = false;
  std::vector<const engine::Button*> offered;
  for (const MenuUpgrade::UpgradeUi& row : upgrade._AllUpgradeUi) {
    if (Pressable(row.Bbutton.Get())) offered.push_back(row.Bbutton.Get());
  }
  if (offered.empty()) return false;
  _ads.ChoseRewarded();
  Press(offered[_random.Pick(offered.size())]);
  return true;
}

bool Autoplayer::Pressable(const engine::Button* button) const {
  return button && button->Object().ActiveInHierarchy() && button->IsActiveAndEnabled() && button->IsInteractable();
}

bool Autoplayer::Ready() {
  if (_wait > 0) {
    --_wait;
    return false;
  }
  return true;
}

void Autoplayer::Press(const engine::Button* button) {
  if (!Pressable(button)) return;
  Lift();
  const glm::vec2 centre = _engine.Ui().ScreenRect(button->Object()).Center();
  _engine.Input().Push({0, engine::PointerPhase::Down, centre});
  _engine.Input().Push({0, engine::PointerPhase::Up, centre});
  _wait = _random.Range(6, 15);
}

void Autoplayer::PressBack() {
  Lift();
  _engine.Input().Back().Press();
  _wait = _random.Range(6, 15);
}

void Autoplayer::Hold(glm::vec2 stick) {
  const glm::vec2 screen = _engine.Ui().ScreenSize();
  const float reach = kReachPixels * screen.y / kReferenceHeight * kFingerReach;
  if (!_down) {
    // Low on the screen and in the middle, clear of the back button, as a thumb holds it.
    _fingerStart = glm::vec2(screen.x * 0.5f, screen.y * 0.3f);
    _fingerAt = _fingerStart;
    _engine.Input().Push({0, engine::PointerPhase::Down, _fingerStart});
    _down = true;
  }
  const glm::vec2 target = _fingerStart + stick * reach;
  if (glm::length(target - _fingerAt) < 0.5f) return;
  _fingerAt = target;
  _engine.Input().Push({0, engine::PointerPhase::Move, _fingerAt});
}

void Autoplayer::Swipe(glm::vec2 from, glm::vec2 to, int frames) {
  Lift();
  _engine.Input().Push({0, engine::PointerPhase::Down, from});
  _down = true;
  _fingerAt = from;
  _swipe = SwipeLeft{to, std::max(frames, 1)};
}

bool Autoplayer::Swiping() {
  if (!_swipe || !_down) return false;
  SwipeLeft& left = *_swipe;
  _fingerAt += (left.to - _fingerAt) / static_cast<float>(left.frames);
  _engine.Input().Push({0, engine::PointerPhase::Move, _fingerAt});
  if (--left.frames == 0) {
    Lift();
    _wait = _random.Range(6, 15);  // the list is looked at again
  }
  return true;
}

void Autoplayer::Lift() {
  _swipe.reset();
  if (!_down) return;
  _engine.Input().Push({0, engine::PointerPhase::Up, _fingerAt});
  _down = false;
}

}  // namespace Orvane

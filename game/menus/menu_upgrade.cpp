/*
 * Offers the powers of the level just won for upgrading and carries a purchase through to the
 * saved data. SetUpgrade orders the powers and fills the rows, SetUI dresses a row and binds its
 * two buttons, and either button ends in AddLevel, which raises the level in the game's own list,
 * moves the gauge and saves. Rows, their powers and their gauge animations are matched by row
 * index, while levels are looked up by power in the game's list. Continue closes the screen and
 * sends the game home.
 */
#include "game/menus/menu_upgrade.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "game/core/data_manager.h"
#include "game/core/game.h"
#include "game/core/power.h"
#include "game/menus/coins.h"
#include "game/menus/menu_ads.h"
#include "game/menus/translate.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/log.h"
#include "platform/time/routine_scheduler.h"

namespace Orvane {
namespace {

// The title of a power's row, also its translation key: the power's name in capitals.
std::string PowerKey(Power_e power) {
  const std::string_view name = PowerName(power);
  // A value without a name still gets a distinct title: 7 would give "POWER 7".
  if (name.empty()) return "POWER " + std::to_string(static_cast<int>(power));
  std::string key(name);
  // The parameter is unsigned because toupper is undefined for negative char values other than
  // EOF.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key;
}

void ShowButtons(const MenuUpgrade::UpgradeUi& row, bool shown) {
  if (engine::Button* button = row.Bbutton.Get()) button->Object().SetActive(shown);
  if (engine::Button* button = row.BbuttonCoin.Get()) button->Object().SetActive(shown);
}

}  // namespace

void MenuUpgrade::Awake() {
  AMenu::Awake();
  AnswerBackWith(bNext);
  if (engine::Button* button = bNext.Get()) button->Clicked.Add(*this, [this] { Continue(); });
}

void MenuUpgrade::SetUpgrade() {
  Game* game = GAME.Get();
  if (!game) {
    engine::log::Error("[MenuUpgrade] no game to take the level's powers from", Object().Name());
    // An empty list hides all rows, yet the next button still appears after its delay, so the
    // screen can be left.
    SetUpgrade({});
    return;
  }
  game->SetMapPower();
  SetUpgrade(game->PowerMap());
}

void MenuUpgrade::SetUpgrade(std::vector<Power_e> powers) {
  if (engine::Button* next = bNext.Get()) {
    next->Object().SetActive(false);
    InvokeCallback(kNextDelaySeconds, [this] {
      if (engine::Button* shown = bNext.Get()) shown->Object().SetActive(true);
    });
  }
  // Soul leads, the others keep their order: each offered power is shown once.
  std::stable_partition(powers.begin(), powers.end(), [](Power_e power) { return power == Power_e::Soul; });
  // Powers beyond the last row are dropped, which is why Soul is moved forward first: Time, Mind,
  // Power, Soul on three rows shows Soul, Time, Mind.
  const size_t shown = std::min(powers.size(), _AllUpgradeUi.size());
  for (size_t i = 0; i < _AllUpgradeUi.size(); ++i) {
    UpgradeUi& row = _AllUpgradeUi[i];
    // Rows past the powers shown stay hidden, whatever an earlier win left in them.
    if (engine::SceneObject* ui = row.UI.Get()) ui->SetActive(i < shown);
    if (i < shown) SetUI(powers[i], row);
  }
  // This runs for each win, but the handler must be added only once. The flag is set only when a
  // counter was found, so a later showing tries again.
  if (Game* game = GAME.Get(); game && !_listensToCoins) {
    if (Coins* counter = game->coins.Get()) {
      counter->onCoinsValueChanged().Add(*this, [this](int, bool) { ShowAffordable(); });
      _listensToCoins = true;
    }
  }
  // The rows have just taken new prices without any change of the balance, so the handler above
  // has not run for them.
  ShowAffordable();
}

void MenuUpgrade::ShowAffordable() {
  const DataManager* data = DATAMANAGER.Get();
  if (!data) return;
  for (size_t i = 0; i < _rowPowers.size() && i < _AllUpgradeUi.size(); ++i) {
    engine::Button* byCoins = _AllUpgradeUi[i].BbuttonCoin.Get();
    const LevelPower* lp = GetLevelPower(_rowPowers[i]);
    // The level check also guards the array below: priceUpgrade has kMaxLevel entries, so a full
    // power has no price to index.
    if (!byCoins || !lp || lp->level >= LevelPower::kMaxLevel) continue;
    byCoins->interactable = data->GetCoins() >= priceUpgrade[static_cast<size_t>(lp->level)];
  }
}

void MenuUpgrade::SetUI(Power_e power, UpgradeUi& row) {
  // The index comes from the row's address, so `row` must be an element of _AllUpgradeUi itself,
  // not a copy.
  const size_t index = static_cast<size_t>(&row - _AllUpgradeUi.data());
  _rowPowers.resize(_AllUpgradeUi.size(), Power_e::Soul);
  _rowPowers[index] = power;
  if (engine::Text* title = row.TitleStone.Get()) title->text = Translate(PowerKey(power), Object());
  const LevelPower* lp = GetLevelPower(power);
  const int level = lp ? lp->level : 0;
  engine::Image* gauge = row.Ifilled.Get();
  if (const PowerUI* look = GetPowerUI(power)) {
    if (gauge) gauge->sprite = look->Sprite;
    if (engine::Image* stone = row.Istone.Get()) {
      stone->color = look->color;
      stone->sprite = look->Icon;
    }
  }
  if (gauge) gauge->SetFillAmount(static_cast<float>(level) * kFillPerLevel);
  engine::Button* byAd = row.Bbutton.Get();
  engine::Button* byCoins = row.BbuttonCoin.Get();
  // The rows are reused from win to win. Without clearing, one tap would also run the handlers
  // bound for earlier powers. It happens before the early returns, so a row that offers nothing
  // keeps no old handler either.
  if (byAd) byAd->Clicked.RemoveAll();
  if (byCoins) byCoins->Clicked.RemoveAll();
  if (!lp) {
    engine::log::Error("[MenuUpgrade] " + PowerKey(power) + " has no upgrade level to raise", Object().Name());
    ShowButtons(row, false);
    return;
  }
  if (level >= LevelPower::kMaxLevel) {
    ShowButtons(row, false);
    return;
  }
  ShowButtons(row, true);
  ShowPrice(row, level);
  // Bound by power, not by list entry: the state machine's list may be replaced meanwhile.
  if (byAd) byAd->Clicked.Add(*this, [this, power, index] { BuyWithAd(power, index); });
  if (byCoins) byCoins->Clicked.Add(*this, [this, power, index] { BuyWithCoins(power, index); });
}

const MenuUpgrade::PowerUI* MenuUpgrade::GetPowerUI(Power_e power) const {
  const auto found = std::find_if(_AllPower.begin(), _AllPower.end(),
                                  [power](const PowerUI& look) { return look.Power == power; });
  return found == _AllPower.end() ? nullptr : &*found;
}

// The pointer leads into the game's vector and is good only until that list is replaced or
// resized, so callers fetch it again for each action instead of storing it.
LevelPower* MenuUpgrade::GetLevelPower(Power_e power) const {
  Game* game = GAME.Get();
  if (!game) return nullptr;
  const auto found = std::find_if(game->AllPowerLevel.begin(), game->AllPowerLevel.end(),
                                  [power](const LevelPower& entry) { return entry.Power == power; });
  return found == game->AllPowerLevel.end() ? nullptr : &*found;
}

void MenuUpgrade::BuyWithCoins(Power_e power, size_t row) {
  const LevelPower* lp = GetLevelPower(power);
  DataManager* data = DATAMANAGER.Get();
  if (!lp || !data || lp->level >= LevelPower::kMaxLevel) return;
  // Copied before AddLevel raises the level through the same entry; read afterwards, it would be
  // the price of the next step.
  const int price = priceUpgrade[static_cast<size_t>(lp->level)];
  if (data->GetCoins() < price) return;
  // Held to the end of the function, so that the coins taken here and the levels saved inside
  // AddLevel are committed together.
  const engine::PrefsStore::Transaction purchase = data->SaveTogether();
  data->RemoveCoins(price);
  AddLevel(power, row);
}

void MenuUpgrade::BuyWithAd(Power_e power, size_t row) {
  const LevelPower* lp = GetLevelPower(power);
  if (!lp || lp->level >= LevelPower::kMaxLevel) return;
  // The ad reports later, so the callback keeps a weak reference to the menu and the power itself,
  // not the entry found above. An ad that was not earned changes nothing.
  OfferRewarded(*this, [menu = engine::Ref<MenuUpgrade>(this), power, row](bool earned) {
    if (MenuUpgrade* self = menu.Get(); earned && self) self->AddLevel(power, row);
  });
}

void MenuUpgrade::AddLevel(Power_e power, size_t row) {
  LevelPower* lp = GetLevelPower(power);
  // Checked again here because time passes between the tap on the ad button and its report: the
  // power may have reached its last level by coins meanwhile.
  if (!lp || lp->level >= LevelPower::kMaxLevel || row >= _AllUpgradeUi.size()) return;
  lp->level += 1;
  const UpgradeUi& ui = _AllUpgradeUi[row];
  if (lp->level >= LevelPower::kMaxLevel) {
    ShowButtons(ui, false);
  } else {
    ShowPrice(ui, lp->level);
  }
  // The menu may be hidden by the time a rewarded ad reports; the level counts all the same.
  if (Object().ActiveInHierarchy()) {
    // A second buy while the gauge still fills starts from where it is: two animations adding
    // their steps would carry the gauge past the level bought.
    _rowFills.resize(_AllUpgradeUi.size());
    engine::StopRoutine(*this, _rowFills[row]);
    _rowFills[row] = engine::StartRoutine(*this, UpgradeAmoutFilled(ui.Ifilled, lp->level));
    // Kept in this list as well so that Continue can stop whatever is still filling.
    _allRoutines.push_back(_rowFills[row]);
  } else if (engine::Image* gauge = ui.Ifilled.Get()) {
    gauge->SetFillAmount(static_cast<float>(lp->level) * kFillPerLevel);
  }
  const Game* game = GAME.Get();
  if (DataManager* data = DATAMANAGER.Get(); data && game) data->SaveLevelPower(game->AllPowerLevel);
}

// The gauge is taken by value because the coroutine outlives the call that started it, and it is
// looked up again after each wait in case the image is gone.
engine::Routine MenuUpgrade::UpgradeAmoutFilled(engine::Ref<engine::Image> gauge, int lvl) {
  PlayEffect("Button");
  const engine::Image* start = gauge.Get();
  if (!start) co_return;
  // The step spans the distance from the gauge's present fill to the new level. From level 1 to 2
  // it is 0.333 / 20, about 0.0167; a second buy with the gauge halfway between 0 and 1 covers 0.5
  // in steps of 0.025.
  const float step = (static_cast<float>(lvl) * kFillPerLevel - start->FillAmount()) / kFillSteps;
  for (int i = 0; i < kFillSteps; ++i) {
    engine::Image* image = gauge.Get();
    if (!image) co_return;
    image->SetFillAmount(image->FillAmount() + step);
    LightImpact();
    co_await engine::WaitForSeconds{kFillStepSeconds};
  }
}

// Everything happens in the callback, once the interstitial opportunity has passed. Rows,
// animations and the next button are put away before the menu hides, and the change to Home comes
// last.
void MenuUpgrade::Continue() {
  OfferInterstitial(*this, [menu = engine::Ref<MenuUpgrade>(this)] {
    MenuUpgrade* self = menu.Get();
    if (!self) return;
    for (const UpgradeUi& row : self->_AllUpgradeUi) {
      if (engine::SceneObject* ui = row.UI.Get()) ui->SetActive(false);
    }
    for (const engine::RoutineId id : self->_allRoutines) engine::StopRoutine(*self, id);
    self->_allRoutines.clear();
    if (engine::Button* next = self->bNext.Get()) next->Object().SetActive(false);
    self->Hide();
    if (Game* game = GAME.Get()) game->SetState(Game::States::Home);
  });
}

// `level` is the current level, below kMaxLevel, and picks the price of the one after it: with the
// default prices, level 1 shows 5000.
void MenuUpgrade::ShowPrice(const UpgradeUi& row, int level) const {
  const engine::Button* button = row.BbuttonCoin.Get();
  if (!button) return;
  if (auto* label = button->Object().GetComponentInChildren<engine::Text>(engine::Search::IncludeInactive)) {
    label->text = std::to_string(priceUpgrade[static_cast<size_t>(level)]);
  }
}

}  // namespace Orvane

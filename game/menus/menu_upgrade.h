#pragma once
// The screen between a won level and home: up to three of the powers the level's doors
// offered, each with its upgrade level (0 to 3) as a three-step gauge, raised one level at a
// time for coins or for a rewarded ad. Upgrades are saved at once, one bought for coins in the
// same commit as its price. Soul, when offered, always takes the first row.

#include <array>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "game/core/level_power.h"
#include "game/core/power.h"
#include "game/menus/a_menu.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/time/routine.h"

namespace Orvane {

class MenuUpgrade : public AMenu {
 public:
  static constexpr float kFillPerLevel = 0.33333334f;
  static constexpr int kFillSteps = 20;
  static constexpr float kFillStepSeconds = 0.05f;  // scaled time: the gauge fills in 1 s
  static constexpr float kNextDelaySeconds = 1.5f;

  // One row of the screen.
  struct UpgradeUi {
    engine::Ref<engine::SceneObject> UI;
    engine::Ref<engine::Image> Ifilled;  // the gauge, filled kFillPerLevel per level
    engine::Ref<engine::Image> Istone;
    engine::Ref<engine::Text> TitleStone;
    engine::Ref<engine::Button> Bbutton;      // upgrade by a rewarded ad
    engine::Ref<engine::Button> BbuttonCoin;  // upgrade for coins; its first label shows the price

    void Describe(auto& fields) {
      fields.Field("UI", UI);
      fields.Field("Ifilled", Ifilled);
      fields.Field("Istone", Istone);
      fields.Field("TitleStone", TitleStone);
      fields.Field("Bbutton", Bbutton);
      fields.Field("BbuttonCoin", BbuttonCoin);
    }
  };

  // The look of one power.
  struct PowerUI {
    Power_e Power = Power_e::Soul;
    std::string Sprite;  // the gauge's picture
    glm::vec4 color{1.0f};  // of the stone
    std::string Icon;  // the stone's picture, white so that `color` tints it; none paints a square

    void Describe(auto& fields) {
      fields.Field("Power", Power);
      fields.Field("Sprite", Sprite);
      fields.Field("color", color);
      fields.Field("Icon", Icon);
    }
  };

  // Top to bottom; the screen is laid out for three.
  std::vector<UpgradeUi> _AllUpgradeUi;
  std::vector<PowerUI> _AllPower;
  engine::Ref<engine::Button> bNext;
  // The coin price of the next level, by the current level.
  std::array<int, LevelPower::kMaxLevel> priceUpgrade{2000, 5000, 12500};

  // Fills the screen for the level just won; called right after this menu's object is shown.
  void SetUpgrade();
  // The same for a given list of upgradeable powers.
  void SetUpgrade(std::vector<Power_e> powers);

  void Describe(auto& fields) {
    fields.Field("_AllUpgradeUi", _AllUpgradeUi);
    fields.Field("_AllPower", _AllPower);
    fields.Field("bNext", bNext);
  }

 protected:
  void Awake() override;

 private:
  void SetUI(Power_e power, UpgradeUi& row);
  const PowerUI* GetPowerUI(Power_e power) const;
  // The state machine's own entry, so a change here is a change of its list.
  LevelPower* GetLevelPower(Power_e power) const;
  void BuyWithCoins(Power_e power, size_t row);
  void BuyWithAd(Power_e power, size_t row);
  void AddLevel(Power_e power, size_t row);
  engine::Routine UpgradeAmoutFilled(engine::Ref<engine::Image> gauge, int lvl);
  void Continue();
  void ShowPrice(const UpgradeUi& row, int level) const;
  // A coin button the balance does not cover is shown disabled. Run on every change of the
  // balance: the win's plain reward is paid just after the screen opens, and a buy spends.
  void ShowAffordable();

  std::vector<engine::RoutineId> _allRoutines;
  // The gauge animation of each row, by row index.
  std::vector<engine::RoutineId> _rowFills;
  // The power each row shows, by row index.
  std::vector<Power_e> _rowPowers;
  bool _listensToCoins = false;
};

}  // namespace Orvane

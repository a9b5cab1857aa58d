#pragma once
// The win screen's celebration: a burst of stars around the title, a light haptic tap, and, for
// a win that pays, coins flying from the reward panel to the coin counter. It is decoration
// only: none of its pieces takes a press, and the screen's buttons answer while it plays.
//
//   celebration->Play(/*coinsFly=*/mult > 0, kRevealDelay);   // when the win screen is displayed

#include <vector>

#include <glm/vec2.hpp>

#include "game/core/ov_behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"

namespace Orvane {

class WinCelebration : public OVBehaviour {
 public:
  // Seconds of scaled time.
  static constexpr float kBurstSeconds = 0.9f;
  static constexpr int kStars = 12;
  static constexpr int kCoins = 8;
  static constexpr float kCoinStagger = 0.07f;  // between two coins' take-offs
  static constexpr float kFlightSeconds = 0.75f;
  // The whole show, from its start to the last coin's arrival.
  static constexpr float kSeconds = (kCoins - 1) * kCoinStagger + kFlightSeconds;
  static_assert(kSeconds >= kBurstSeconds);

  // Set in the template: the burst's centre and the coins' take-off.
  engine::Ref<engine::SceneObject> burstAt;
  engine::Ref<engine::SceneObject> coinsFrom;

  // Starts after `startDelay` seconds of scaled time, when the screen starts to come in.
  void Play(bool coinsFly, float startDelay);
  bool Playing() const { return _playing; }
  // The pieces on screen now (for tests): stars, then coins.
  std::vector<const engine::Image*> ShownPieces() const;

  void Describe(auto& fields) {
    fields.Field("burstAt", burstAt);
    fields.Field("coinsFrom", coinsFrom);
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Image& MakePiece(const char* name, const char* sprite, float size);
  void StepBurst(float seconds);
  void StepCoins(float seconds);
  void HideAll();
  // An element's centre in this object's layout units, from its bottom-left corner.
  glm::vec2 LocalCentre(const engine::SceneObject& element) const;
  // The coin counter's coin, where the coins land; none without a counter.
  const engine::SceneObject* Counter() const;

  std::vector<engine::Ref<engine::Image>> _stars;
  std::vector<engine::Ref<engine::Image>> _coins;
  glm::vec2 _burstCentre{0.0f};
  glm::vec2 _takeOff{0.0f};
  glm::vec2 _landing{0.0f};
  float _elapsed = 0.0f;
  float _startDelay = 0.0f;
  bool _playing = false;
  bool _coinsFly = false;
  bool _tapped = false;
};

}  // namespace Orvane

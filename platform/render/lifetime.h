#pragma once
// Ends an effect: the object destroys itself after `seconds` of game time (scaled, so an effect
// frozen with the game waits with it). Effect templates carry one so nobody has to clean up
// after them.

#include "platform/scene/component.h"

namespace engine {

class Lifetime : public Component {
 public:
  float seconds = 1.0f;

  float Elapsed() const { return elapsed_; }

  void Describe(auto& fields) { fields.Field("seconds", seconds); }

 protected:
  void Update() override;

 private:
  float elapsed_ = 0.0f;
};

}  // namespace engine

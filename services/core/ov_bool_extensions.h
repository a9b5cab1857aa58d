#pragma once
// Random yes/no from the stream the caller gives.

#include "platform/scene/random.h"

class OvBoolExtensions {
 public:
  OvBoolExtensions() = delete;
  // True when a uniform draw in [0, 1] exceeds 0.5.
  static bool CoinFlip(engine::random::Stream& draws);
};

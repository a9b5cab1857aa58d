#pragma once
// Random yes/no from the engine's seedable source.

class OvBoolExtensions {
 public:
  OvBoolExtensions() = delete;
  // True when a uniform draw in [0, 1] exceeds 0.5.
  static bool CoinFlip();
};

#pragma once
// Durations as text for the game's labels.

#include <string>

class OvFloatExtensions {
 public:
  OvFloatExtensions() = delete;
  // "mm:ss" of the whole seconds (truncated towards zero): 75.9 gives "01:15", 3600 "60:00".
  static std::string ToStringTime(float that);
};

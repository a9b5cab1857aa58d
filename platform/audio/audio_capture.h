#pragma once
// A record of every sound the device was asked to play, for tests: attach one to the device
// and read what played with which settings, whether or not anything could be heard.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioPlayRecord {
  std::string clip;    // the clip's resource path
  std::string object;  // the name of the source's scene object
  float volume = 1;    // the source's volume, times the scale given to a one-shot
  float pitch = 1;
  bool loop = false;
  bool oneShot = false;
  float spatialBlend = 0;  // 0 plays flat, 1 fully 3D
  float maxDistance = 0;   // world units
};

class AudioCapture {
 public:
  void Record(AudioPlayRecord play) { plays_.push_back(std::move(play)); }
  const std::vector<AudioPlayRecord>& Plays() const { return plays_; }
  int Count(std::string_view clipPath) const {
    return static_cast<int>(
        std::count_if(plays_.begin(), plays_.end(), [&](const AudioPlayRecord& play) { return play.clip == clipPath; }));
  }
  void Clear() { plays_.clear(); }

 private:
  std::vector<AudioPlayRecord> plays_;
};

}  // namespace engine

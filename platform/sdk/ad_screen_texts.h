#pragma once
// The words on the local ad network's screens. The engine cannot translate them itself, so the
// services hand it the player's language through AdScreenLanguage whenever it is chosen or
// changes; until then the screens speak English. The English texts double as the keys of the
// services' translation tables.

#include <array>
#include <string>

namespace engine {

struct AdScreenTexts {
  std::string adTitle = "Ad";  // also the banner's caption, before the network's name
  std::string rewardedTitle = "Rewarded ad";
  std::string rewardedHint = "Watch to the end to earn the reward";
  std::string learnMore = "Learn more";
  std::string close = "Close";
  std::string rewardEarned = "Reward earned!";
  std::string thanksForWatching = "Thanks for watching";
  std::string consentTitle = "Personalised ads";
  std::string consentExplanation = "We and our partners use your device's data to show ads that fit you.";
  std::string accept = "Accept";
  std::string decline = "Decline";

  // Every text above, so that a translation cannot miss one that is added later.
  static constexpr std::array kAll = {
      &AdScreenTexts::adTitle,      &AdScreenTexts::rewardedTitle,      &AdScreenTexts::rewardedHint,
      &AdScreenTexts::learnMore,    &AdScreenTexts::close,              &AdScreenTexts::rewardEarned,
      &AdScreenTexts::thanksForWatching, &AdScreenTexts::consentTitle, &AdScreenTexts::consentExplanation,
      &AdScreenTexts::accept,       &AdScreenTexts::decline,
  };
};

// What the services call to put the screens in the player's language. A screen already up keeps
// its words (nothing can change the language under a full-screen ad); the banner takes the new
// ones at once.
class AdScreenLanguage {
 public:
  virtual ~AdScreenLanguage() = default;
  virtual void SetTexts(AdScreenTexts texts) = 0;
};

}  // namespace engine

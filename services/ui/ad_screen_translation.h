#pragma once
// The ad network's screens in the player's language: the engine draws them but cannot read the
// services' tables, so the language manager hands it their words (see ad_screen_texts.h).

#include "platform/sdk/ad_screen_texts.h"

namespace Orvane::Velmora {

class I18nManager;

// Each text in the language `i18n` shows. One without a translation stays English and is not
// logged: the content test holds every packaged table to the full set, and a table written for
// another screen need not carry the ad screens' words.
engine::AdScreenTexts TranslatedAdScreenTexts(const I18nManager& i18n);

}  // namespace Orvane::Velmora

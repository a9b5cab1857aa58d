/*
 * Decides whether a string is a web address and, if so, hands it to the injected launcher behind
 * the browser command. The store page route builds its address from a configured base and an
 * encoded identifier, then goes through the same check as any other URL, so a bad base is refused
 * there too.
 */
#include "platform/device/url_opener.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "platform/scene/log.h"

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // The length test must come first, since std::equal reads as many characters of text as prefix
  // has.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    // Unsigned, so bytes from 0x80 up give table indexes 8 to 15 rather than negative ones. UTF-8
    // is encoded byte by byte: C3 A9 becomes "%C3%A9", and a space "%20".
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '.' || c == '-' || c == '_' || c == '~') {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[byte >> 4]);
      encoded.push_back(kHex[byte & 0x0Fu]);
    }
  }
  return encoded;
}

}  // namespace

bool IsWebUrl(std::string_view url) {
  size_t hostStart = 0;
  if (StartsWithNoCase(url, "https://")) {
    hostStart = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    hostStart = 7;
  } else {
    return false;
  }
  if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#') {
    return false;
  }
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
  });
}

UrlOpener::UrlOpener(UrlOpenerSettings settings, ProgramLauncher launcher)
    : settings_(std::move(settings)), launcher_(std::move(launcher)) {}

bool UrlOpener::OpenUrl(std::string_view url) {
  if (!IsWebUrl(url)) {
    log::Warning("OpenUrl refused \"" + std::string(url) + "\": only http and https addresses are opened");
    return false;
  }
  OpenedUrl opened{std::string(url), {settings_.browserCommand, std::string(url)}, false};
  // An empty launcher counts as a failed start. The attempt is still recorded, with launched
  // false, unlike a refused URL.
  opened.launched = launcher_ && launcher_(opened.argv);
  if (!opened.launched) log::Warning("OpenUrl could not start " + settings_.browserCommand + " for " + opened.url);
  const bool launched = opened.launched;
  opened_.push_back(std::move(opened));
  return launched;
}

bool UrlOpener::OpenStorePage(std::string_view appIdentifier) {
  if (settings_.storePageBase.empty()) {
    log::Warning("OpenStorePage: no store page address is set for this platform");
    return false;
  }
  return OpenUrl(settings_.storePageBase + "?id=" + PercentEncode(appIdentifier));
}

}  // namespace engine

#include "platform/device/url_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Records instead of starting a browser.
struct FakeLauncher {
  std::vector<std::vector<std::string>> launches;
  bool succeed = true;
  // The callable keeps `this`, so the launcher has to be declared before the opener and must not
  // move while it is in use.
  ProgramLauncher Get() {
    return [this](const std::vector<std::string>& argv) {
      launches.push_back(argv);
      return succeed;
    };
  }
};

TEST(UrlOpenerTest, RefusesAnythingButAWebAddressWithoutLaunching) {
  FakeLauncher launcher;
  UrlOpener opener({}, launcher.Get());
  for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org",
                          "https://", "http:///path", "https://example.org/a b",
                          "https://example.org/\n; rm -rf ~", "mailto:someone@example.org", "httpx://example.org"}) {
    EXPECT_FALSE(opener.OpenUrl(url)) << url;
  }
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_TRUE(opener.Opened().empty());
}

TEST(UrlOpenerTest, PassesTheUrlAsOneArgumentWithoutAShell) {
  FakeLauncher launcher;
  UrlOpener opener({}, launcher.Get());
  const std::string url = "HTTPS://example.org/privacy?a=1&b=$(whoami);x";
  EXPECT_TRUE(opener.OpenUrl(url));
  ASSERT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(launcher.launches[0], (std::vector<std::string>{"xdg-open", url}));
  ASSERT_EQ(opener.Opened().size(), 1u);
  EXPECT_EQ(opener.Opened()[0].url, url);
  EXPECT_TRUE(opener.Opened()[0].launched);

  // A failed launch is still recorded, with `launched` false.
  launcher.succeed = false;
  EXPECT_FALSE(opener.OpenUrl("http://example.org"));
  EXPECT_FALSE(opener.Opened().back().launched);
}

TEST(UrlOpenerTest, StorePageCarriesTheEncodedAppIdOrIsRefusedWithoutABase) {
  FakeLauncher launcher;
  UrlOpenerSettings settings;
  settings.storePageBase = "https://store.example/apps/details";
  UrlOpener opener(settings, launcher.Get());
  EXPECT_TRUE(opener.OpenStorePage("com.example.game&x=1"));
  ASSERT_EQ(launcher.launches.size(), 1u);
  // Encoding `&` as %26 and `=` as %3D keeps the id from adding a second query parameter.
  EXPECT_EQ(launcher.launches[0][1], "https://store.example/apps/details?id=com.example.game%26x%3D1");

  UrlOpener unset({}, launcher.Get());
  EXPECT_FALSE(unset.OpenStorePage("com.example.game"));
  EXPECT_EQ(launcher.launches.size(), 1u);
}

}  // namespace
}  // namespace engine

/*
 * Checks that NumberFormat writes and parses floats with one given decimal separator, taken from a
 * locale or passed directly, and refuses other text.
 */
#include "platform/device/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>

namespace engine {
namespace {

// A French-style numeric facet, so the test does not depend on which locales the machine has.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(NumberFormat, ReadsAndWritesWithTheLocalesSeparator) {
  // The locale takes ownership of the facet and deletes it, so the bare new needs no matching
  // delete.
  const NumberFormat french = NumberFormat::Of(std::locale(std::locale::classic(), new CommaPoint));
  const NumberFormat english = NumberFormat::Of(std::locale::classic());
  EXPECT_EQ(french.Format(4.5f), "4,5");
  EXPECT_EQ(english.Format(4.5f), "4.5");
  EXPECT_EQ(english.Format(20.0f), "20");
  EXPECT_EQ(english.Format(0.1f), "0.1");
  EXPECT_EQ(french.Parse("4,5"), 4.5f);
  EXPECT_EQ(english.Parse(" 4.5 "), 4.5f);
  EXPECT_EQ(english.Parse("-1"), -1.0f);
  EXPECT_EQ(english.Parse("+45"), 45.0f);
}

TEST(NumberFormat, RefusesWhatIsNotAFiniteNumberInItsFormat) {
  const NumberFormat french(',');
  const NumberFormat english('.');
  // Exponents and grouping commas are refused even where the value would be finite. The run of
  // nines has valid syntax but exceeds the largest float, about 3.4e38.
  for (const char* text : {"", " ", "abc", "4.5x", "1e3", "nan", "inf", "-inf", "1,000.5", "4..5",
                           "999999999999999999999999999999999999999999"}) {
    EXPECT_FALSE(english.Parse(text)) << text;
  }
  EXPECT_FALSE(french.Parse("4.5")) << "a point is not the French decimal separator";
  EXPECT_FALSE(english.Parse("4,5"));
}

}  // namespace
}  // namespace engine

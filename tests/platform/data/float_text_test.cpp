#include "platform/data/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>

namespace engine {
namespace {

// The text std::to_chars gives on the desktop, written out so that it holds where there is none.
TEST(FloatText, WritesWhatToCharsWrites) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {20.0f, "20"},
      {4.5f, "4.5"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      {0.001f, "0.001"},
      {1e-4f, "1e-04"},  // shorter than 0.0001; {fmt} alone writes the latter
      {1e-7f, "1e-07"},
      {10000.0f, "10000"},  // as long as 1e+04: the plain form wins the tie
      {1e5f, "1e+05"},
      {1.5e6f, "1500000"},
      {1234567.9f, "1234567.9"},
      {123456792.0f, "123456792"},  // a whole number keeps its exact digits, not 123456790
      {1.2345679e13f, "1.2345679e+13"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortestText(c.value), c.text);
}

TEST(FloatText, TextReadsBackAsTheSameFloat) {
  EXPECT_EQ(ShortestDouble(0.1f), 0.1);
  // A stride through every bit pattern of positive finite floats, subnormals included.
  const std::uint32_t largest = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max());
  for (std::uint32_t bits = 1; bits <= largest; bits += 7919 * 13) {
    const float value = std::bit_cast<float>(bits);
    const std::string text = ShortestText(value);
    ASSERT_EQ(static_cast<float>(ShortestDouble(value)), value) << text;
    if (text.find('e') == std::string::npos) {
      ASSERT_EQ(ReadPlainDecimal(text), value) << text;
    }
  }
}

TEST(FloatText, ReadsOnlyPlainDecimalsWithinFloatRange) {
  for (const auto& [text, value] : {std::pair{"5.", 5.0f}, {".5", 0.5f}, {"-.5", -0.5f}, {"007", 7.0f}}) {
    EXPECT_EQ(ReadPlainDecimal(text), value) << text;
  }
  const std::string tooLarge = "1" + std::string(39, '0');
  const std::string tooSmall = "0." + std::string(50, '0') + "1";
  for (const std::string& text : {std::string(""), std::string("."), std::string("-"), std::string("+1"),
                                  std::string(" 1"), std::string("1e5"), std::string("0x1p3"), std::string("inf"),
                                  std::string("nan"), std::string("4.5x"), std::string("1.2.3"), std::string("--1"),
                                  tooLarge, tooSmall}) {
    EXPECT_FALSE(ReadPlainDecimal(text)) << text;
  }
}

// A custom numeric facet names no C locale, so only the C++ global changes, as a library that
// installs its own would change it.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(FloatText, IgnoresTheProcesssLocale) {
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  EXPECT_EQ(ShortestText(4.5f), "4.5");
  EXPECT_EQ(ReadPlainDecimal("4.5"), 4.5f);
  EXPECT_EQ(ShortestDouble(4.5f), 4.5);
  std::locale::global(previous);
}

}  // namespace
}  // namespace engine

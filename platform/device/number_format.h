#pragma once
// Numbers as the player reads and types them: with the decimal separator of the device's
// number format ("4,5" on a French phone, "4.5" on an English one). On the desktop that is the
// process's numeric locale, from the environment.

#include <locale>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class NumberFormat {
 public:
  NumberFormat() = default;
  explicit NumberFormat(char decimalSeparator) : decimal_(decimalSeparator) {}
  // The separator of `locale`'s numeric facet.
  static NumberFormat Of(const std::locale& locale);
  // The environment's numeric locale; the plain '.' when it names a locale this machine lacks.
  static NumberFormat FromEnvironment();

  char DecimalSeparator() const { return decimal_; }
  // The shortest text that reads back as the same float: "20", "4.5", "0.1".
  std::string Format(float value) const;
  // A finite number written with this format's separator, blanks around it allowed; nothing
  // for anything else (an empty text, "4.5x", "1e99", "nan").
  std::optional<float> Parse(std::string_view text) const;

 private:
  char decimal_ = '.';
};

}  // namespace engine

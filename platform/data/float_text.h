#pragma once
// Floats as text in the C locale's notation, whatever the process's locale and whichever
// standard library the build uses: some (the web's) have no floating-point std::to_chars or
// std::from_chars, so the text is made with {fmt} and read through a classic-locale stream.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The shortest text that reads back as the same float, exactly as std::to_chars writes it:
// "20", "4.5", "0.1", "1e-07", "1e+06", "123456792", "-0", "inf", "nan".
std::string ShortestText(float value);

// `value`'s shortest text read as a double: 0.1f gives 0.1, not its widening
// 0.10000000149011612, so a JSON writer that prints doubles shortest shows the float's digits.
double ShortestDouble(float value);

// A float in plain decimal notation: an optional '-', digits, an optional '.' and more digits
// ("-4.5", "5.", ".5"). Nothing for anything else: blanks, '+', an exponent, "inf", "nan",
// or a nonzero number too large for a float or so small that it would read as zero.
std::optional<float> ReadPlainDecimal(std::string_view text);

}  // namespace engine

#pragma once
// Text helpers for labels and enumeration names. Letters are ASCII: the names these work on
// are identifiers.

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

class OvStringExtensions {
 public:
  OvStringExtensions() = delete;

  // An HTML colour: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or one of the usual names ("red",
  // "cyan", "grey" ...); all components 0 when it does not parse.
  static glm::vec4 ToColor(std::string_view that);
  static std::string ToCapitalize(std::string_view that);
  // A space between each lower-case letter and a following capital: "RirizeWhite" -> "Ririze White".
  static std::string AddSpacesToSentence(std::string_view that);
  // "RirizeWhite" -> "ririzeWhite".
  static std::string ToCamelCase(std::string_view that);
  // "RirizeWhite" -> "Ririze white".
  static std::string EnumToString(std::string_view that);
};

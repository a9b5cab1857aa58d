// Writes the character templates beside Ririze:
//   orvane-character-builder content
#include <iostream>
#include <string>
#include <vector>

#include "tools/character-builder/character_builder.h"

// Exits with 2 for wrong usage, 1 when something could not be built and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " CONTENT_ROOT\n";
    return 2;
  }
  std::vector<std::string> errors;
  // The same root is read and written, so results land beside their base.
  const bool built = Orvane::CharacterBuilder::BuildAll(argv[1], argv[1], errors);
  for (const std::string& error : errors) std::cerr << error << "\n";
  return built ? 0 : 1;
}

#pragma once
// Writes the eight character templates that are not Ririze, each from the Ririze template: the
// same stones, ring, animator and footstep relay, with a figure of its own (parts reshaped,
// added or taken away, its own materials) and its own character component. One base keeps what
// every character must carry in one place.

#include <filesystem>
#include <string>
#include <vector>

namespace Orvane::CharacterBuilder {

// Reads Templates/Ririze.json under `contentRoot` and writes Templates/Characters/<Name>.json and
// their materials under Materials/Characters/ into `outRoot` (a content root; may be the same).
// False, with the reasons in `errors`, when the base cannot be read or a file not written.
bool BuildAll(const std::filesystem::path& contentRoot, const std::filesystem::path& outRoot,
              std::vector<std::string>& errors);

}  // namespace Orvane::CharacterBuilder

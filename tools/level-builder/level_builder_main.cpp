// Writes the shipped maps from the block library:
//   orvane-level-builder --content content --out content/Maps
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/level-builder/level_builder.h"

int main(int argc, char** argv) {
  Orvane::LevelBuilder::BuildSettings settings;
  CLI::App app{"Assembles Map0 … MapN from the obstacle blocks and door templates."};
  app.add_option("--content", settings.contentRoot, "content root holding Templates/Blocks")->required();
  app.add_option("--out", settings.outDir, "folder the maps are written to")->required();
  app.add_option("--seed", settings.seed, "seed of the layout draw");
  app.add_option("--count", settings.count, "number of maps")->check(CLI::Range(1, 1000));
  // Parsed from a vector (CLI11 wants it reversed): its argc/argv overload trips a false
  // null-dereference warning in GCC 12 at -O2.
  std::vector<std::string> reversed;
  for (int i = argc - 1; i > 0; --i) reversed.emplace_back(argv[i]);
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  }
  std::vector<std::string> errors;
  const bool built = Orvane::LevelBuilder::BuildAll(settings, errors);
  for (const std::string& error : errors) std::cerr << error << "\n";
  if (built) std::cout << "wrote " << settings.count << " maps to " << settings.outDir.string() << "\n";
  return built ? 0 : 1;
}

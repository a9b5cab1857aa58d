// The character builder against the committed templates: they are its output, byte for byte,
// and a base it cannot read is refused with a reason.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tools/character-builder/character_builder.h"

namespace Orvane::CharacterBuilder {
namespace {

const std::filesystem::path kContent = ORVANE_SOURCE_CONTENT;

// A file that cannot be opened reads as an empty string, so a missing committed copy shows up as a
// difference from any output with content.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CharacterBuilder, RebuildsTheCommittedTemplatesAndMaterials) {
  engine::testing::TempDir out;
  std::vector<std::string> errors;
  // The message is evaluated only on failure, and then relies on BuildAll having added at least
  // one error.
  ASSERT_TRUE(BuildAll(kContent, out.Path(), errors)) << errors.front();
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out.Path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::filesystem::path relative = std::filesystem::relative(entry.path(), out.Path());
    EXPECT_EQ(Read(entry.path()), Read(kContent / relative)) << relative << " differs from its committed copy";
  }
  // The loop compares only files that were written, so output that lacks some, or is empty, would
  // pass without this count: 8 + 40 = 48.
  EXPECT_EQ(files, 8 + 8 * 5) << "eight templates with five materials each";
}

TEST(CharacterBuilder, ABaseItCannotReadIsRefused) {
  engine::testing::TempDir empty;
  std::vector<std::string> errors;
  // The empty folder serves as both source and destination; the single error has to name the base
  // file that was not found.
  EXPECT_FALSE(BuildAll(empty.Path(), empty.Path(), errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("Ririze.json"), std::string::npos);
}

}  // namespace
}  // namespace Orvane::CharacterBuilder

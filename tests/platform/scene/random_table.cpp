/*
 * Replays fixed seeds through the random streams and compares what comes out with recorded values,
 * so that a change in the generator, in a mapping or in the seed derivation is noticed. Seed
 * derivations are compared first, then the draws of each mapping, and every difference becomes one
 * line of text. The caller gets the lines back and an empty list means that everything matched.
 */
#include "tests/platform/scene/random_table.h"

#include <cstdint>
#include <cstdio>

#include "platform/scene/random.h"

namespace engine::testing {
namespace {

// One mapping with the draws expected from it in order, since each draw moves the stream on.
struct Case {
  // Only a label for the message; the call that counts is in draw, so the two must be edited
  // together.
  const char* mapping;
  uint64_t seed;
  const char* stream;
  // One draw, widened to a double, which holds every value these mappings give exactly.
  double (*draw)(random::Stream&);
  // Its length sets how many draws are made.
  std::vector<double> expected;
};

// Floats as hexadecimal literals: the table pins every bit.
const Case kCases[] = {
    {"Range(8, 21)", 7, "autoplay",
     [](random::Stream& s) { return static_cast<double>(s.Range(8, 21)); },
     {8, 16, 14, 15, 9, 16, 16, 9}},
    {"Range(-1000000, 1000000)", ~uint64_t{0}, "ads",
     [](random::Stream& s) { return static_cast<double>(s.Range(-1000000, 1000000)); },
     {618061, 461654, -451775, 945006, 578531, -814360}},
    {"Range(0.8f, 1.2f)", 3, "game.effects",
     [](random::Stream& s) { return static_cast<double>(s.Range(0.8f, 1.2f)); },
     {0x1.007ac6p+0, 0x1.0e68f6p+0, 0x1.22fcc8p+0, 0x1.1bf368p+0, 0x1.1e6a08p+0, 0x1.030f2p+0}},
    {"Value()", 3, "game.play",
     [](random::Stream& s) { return static_cast<double>(s.Value()); },
     {0x1.819f3ap-1, 0x1.72b28ap-1, 0x1.e38cccp-1, 0x1.93ee5p-1, 0x1.582e7ap-1, 0x1.040d72p-4}},
    {"Chance(0.35)", 1, "autoplay.ads",
     [](random::Stream& s) { return static_cast<double>(s.Chance(0.35)); },
     {1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0}},
    {"Pick(7)", 2, "autoplay",
     [](random::Stream& s) { return static_cast<double>(s.Pick(7)); },
     {5, 1, 4, 3, 0, 1, 6, 2}},
    {"InsideUnitSphere().z", 5, "particles",
     [](random::Stream& s) { return static_cast<double>(s.InsideUnitSphere().z); },
     {-0x1.0bb25cp-2, -0x1.088b34p-1, 0x1.19552p-2, -0x1.e40a48p-3}},
};

// The rows vary one input at a time: runs 1 and 2 share a stream name, and run 1 appears with two
// names.
struct SeedCase {
  uint64_t runSeed;
  const char* stream;
  uint64_t expected;
};

// The derivation itself, so that a change to it shows here rather than as every draw at once.
const SeedCase kSeeds[] = {
    {1, "game.play", 0xf3c9bfff763e725aULL},
    {2, "game.play", 0x5bb7a64691445c8cULL},
    {1, "game.effects", 0x019dddd1c4996622ULL},
};

}  // namespace

std::vector<std::string> RandomTableMismatches() {
  std::vector<std::string> mismatches;
  for (const SeedCase& c : kSeeds) {
    const uint64_t actual = random::StreamSeed(c.runSeed, c.stream);
    if (actual == c.expected) continue;
    char text[160];
    std::snprintf(text, sizeof text, "StreamSeed(%llu, \"%s\") is 0x%016llx, the table says 0x%016llx",
                  static_cast<unsigned long long>(c.runSeed), c.stream, static_cast<unsigned long long>(actual),
                  static_cast<unsigned long long>(c.expected));
    mismatches.push_back(text);
  }
  for (const Case& c : kCases) {
    // A fresh stream for each case, so adding or reordering cases leaves the others' draws alone.
    random::Stream stream(c.seed, c.stream);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const double actual = c.draw(stream);
      // Compared exactly, as one differing bit is a mismatch; the loop goes on, so later draws are
      // still checked.
      if (actual == c.expected[i]) continue;
      char text[200];
      // 17 significant digits tell any two different doubles apart, so the two numbers printed
      // never look equal.
      std::snprintf(text, sizeof text, "%s of seed %llu stream \"%s\", draw %zu: %.17g, the table says %.17g",
                    c.mapping, static_cast<unsigned long long>(c.seed), c.stream, i, actual, c.expected[i]);
      mismatches.push_back(text);
    }
  }
  return mismatches;
}

}  // namespace engine::testing

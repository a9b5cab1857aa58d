#pragma once
// Draws that fixed seeds must give whatever standard library compiles the engine's random code,
// so that one seed plays one game on every platform. The suite checks them, and so does
// random_table_main.cpp, built against another standard library by random_table_libcxx.sh.

#include <string>
#include <vector>

namespace engine::testing {

// A line for each draw that differs from the table, naming the mapping, seed, stream and place.
std::vector<std::string> RandomTableMismatches();

}  // namespace engine::testing

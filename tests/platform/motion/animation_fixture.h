#pragma once
// A test world over a content folder the test writes; the engine advances animators in the
// motion stage and constraints after the LateUpdates. A Recorder component notes when its
// operations are called by name.

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/component_types.h"
#include "platform/data/instantiate.h"
#include "platform/motion/constraints.h"
#include "platform/time/clock.h"
#include "tests/support/content_test.h"

namespace engine::testing {

class Recorder : public Component {
 public:
  std::vector<double> clacks;  // scaled time of each call
  int steps = 0;

  void Clack() { clacks.push_back(ClockOf(GetScene()).Time()); }
  void Step() { ++steps; }
  void Describe(auto& fields) {
    fields.Operation("Clack", &Recorder::Clack);
    fields.Operation("Step", &Recorder::Step);
  }
};

class AnimationTest : public ContentTest {
 protected:
  AnimationTest() { ComponentTypes::Register<Recorder>("Recorder"); }
};

}  // namespace engine::testing

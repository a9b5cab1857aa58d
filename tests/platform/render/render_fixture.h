#pragma once
// A test world over a content folder the test writes; the engine registers the render layer
// and advances its simulation in the motion stage.

#include "tests/support/content_test.h"

namespace engine::testing {

class RenderTest : public ContentTest {};

}  // namespace engine::testing

#pragma once
// A test world over a content folder the test writes; the engine registers the render layer
// and advances its simulation in the motion stage.

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/data/instantiate.h"
#include "tests/support/content_test.h"

namespace engine::testing {

class RenderTest : public ContentTest {
 protected:
  // Writes a template, copies it into the scene and returns its root's T; null on failure.
  template <class T>
  T* Spawn(std::string_view path, std::string_view json) {
    Write(path, json);
    const auto loaded = GetResources().Load<Template>(path);
    return loaded ? Instantiate(GetScene(), *loaded).GetComponent<T>() : nullptr;
  }
};

}  // namespace engine::testing

/*
 * Routes each draw through two replaceable process-wide hooks, one supplying the value and one
 * hearing it.
 */
#include "platform/scene/entropy.h"

#include <random>
#include <utility>

namespace engine::entropy {
namespace {

// Built on first use, so a draw during another file's static initialisation still finds it
// constructed.
std::function<uint32_t()>& Source() {
  static std::function<uint32_t()> source;
  return source;
}

std::function<void(uint32_t)>& Observer() {
  static std::function<void(uint32_t)> observer;
  return observer;
}

}  // namespace

uint32_t Draw() {
  const uint32_t value = Source() ? Source()() : static_cast<uint32_t>(std::random_device{}());
  // Calling an empty std::function throws, hence the test.
  if (Observer()) Observer()(value);
  return value;
}

void SetSource(std::function<uint32_t()> source) { Source() = std::move(source); }

void SetObserver(std::function<void(uint32_t)> observer) { Observer() = std::move(observer); }

}  // namespace engine::entropy

#pragma once
// Handles: an index into one process-wide slot table plus the generation the slot had when the
// handle was made. Destroying the target bumps the generation, so every handle to it resolves
// to null from then on, and a reused slot is never mistaken for the old target.

#include <cstdint>

namespace engine {

struct Handle {
  uint32_t index = 0;  // zero is the null handle
  uint32_t generation = 0;

  explicit operator bool() const { return index != 0; }
  bool operator==(const Handle&) const = default;
};

class Tracked;

namespace handles {
Handle Acquire(Tracked* target);
void Release(Handle handle);
Tracked* Resolve(Handle handle);
// Slots in use; tests check that destroyed objects give theirs back.
uint32_t LiveCount();
}  // namespace handles

// Base of everything a Ref can point at. Not copyable: the handle names this one object.
class Tracked {
 public:
  Tracked() : handle_(handles::Acquire(this)) {}
  ~Tracked() { handles::Release(handle_); }
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

  Handle GetHandle() const { return handle_; }

 private:
  Handle handle_;
};

}  // namespace engine

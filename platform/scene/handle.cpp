/*
 * Hands out slots in a shared table and turns handles back into pointers. Acquire reuses a freed
 * slot or appends one, Release empties it and moves its generation on, and Resolve returns a
 * target only while the generations agree.
 */
#include "platform/scene/handle.h"

#include <cassert>
#include <vector>

namespace engine::handles {
namespace {

struct Slot {
  Tracked* target = nullptr;
  uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty: the null handle
  std::vector<uint32_t> free;
  uint32_t live = 0;
};

Table& TheTable() {
  // Built on first use, so objects created during static initialisation can already acquire
  // handles.
  static Table table;
  return table;
}

}  // namespace

Handle Acquire(Tracked* target) {
  Table& table = TheTable();
  uint32_t index;
  if (!table.free.empty()) {
    index = table.free.back();
    table.free.pop_back();
  } else {
    index = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  table.slots[index].target = target;
  ++table.live;
  return Handle{index, table.slots[index].generation};
}

void Release(Handle handle) {
  Table& table = TheTable();
  assert(handle.index < table.slots.size());
  Slot& slot = table.slots[handle.index];
  assert(slot.generation == handle.generation);
  slot.target = nullptr;
  // A handle {5, 1} stops matching here, and the slot's next user gets {5, 2}.
  ++slot.generation;
  table.free.push_back(handle.index);
  --table.live;
}

Tracked* Resolve(Handle handle) {
  const Table& table = TheTable();
  if (handle.index == 0 || handle.index >= table.slots.size()) return nullptr;
  const Slot& slot = table.slots[handle.index];
  return slot.generation == handle.generation ? slot.target : nullptr;
}

uint32_t LiveCount() { return TheTable().live; }

}  // namespace engine::handles

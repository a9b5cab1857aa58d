#include "platform/motion/tween_system.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include <glm/common.hpp>

#include "platform/motion/tween_record.h"
#include "platform/motion/tween_shake.h"
#include "platform/scene/log.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

namespace engine {
namespace {

// A frame that lands this close to the end of a cycle finishes it: frame deltas summed in
// floats fall a rounding error short of a round duration, and that must not cost a whole frame.
constexpr float kEndSlackSeconds = 1e-5f;

float UsableSeconds(float seconds, std::string_view what, std::string_view context) {
  if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
  log::Warning("Tween " + std::string(what) + " " + std::to_string(seconds) +
                   " is not a usable number of seconds; using 0",
               context);
  return 0.0f;
}

bool TargetAlive(const TweenRecord& record) {
  return !record.target || handles::Resolve(record.target) != nullptr;
}

TweenRecord NodeRecord(Node& node, TweenChannel channel, const glm::vec3& end) {
  TweenRecord record;
  record.channel = channel;
  record.target = node.Object().GetHandle();
  record.node = &node;
  record.end = glm::vec4(end, 0.0f);
  return record;
}

bool IsRotation(const TweenRecord& record) {
  return record.channel == TweenChannel::Rotation ||
         record.channel == TweenChannel::LocalRotation;
}

bool IsEulerRotation(const TweenRecord& record) {
  return IsRotation(record) && record.rotateMode != RotateMode::By;
}

// Reads the start values: a tween starts from wherever its target is once its delay is over.
void Begin(TweenRecord& record) {
  Node* node = record.node;
  record.to = record.end;
  switch (record.channel) {
    case TweenChannel::Position: record.from = glm::vec4(node->Position(), 0.0f); break;
    case TweenChannel::LocalPosition: record.from = glm::vec4(node->LocalPosition(), 0.0f); break;
    case TweenChannel::LocalScale: record.from = glm::vec4(node->LocalScale(), 0.0f); break;
    case TweenChannel::Rotation:
    case TweenChannel::LocalRotation: {
      const glm::quat start =
          record.channel == TweenChannel::Rotation ? node->Rotation() : node->LocalRotation();
      record.fromRotation = start;
      if (record.rotateMode == RotateMode::By) {
        record.from = glm::vec4(0.0f);
      } else {
        record.from = glm::vec4(EulerDegreesFromQuat(start), 0.0f);
        record.toRotation = QuatFromEulerDegrees(glm::vec3(record.end));
      }
      break;
    }
    case TweenChannel::Value: record.from = record.get(); break;
    case TweenChannel::Shake:
      record.shakeRest = record.shakeLast = node->LocalPosition();
      break;
  }
}

// The next cycle; an incremental one starts where the last ended and adds the same change.
void NextCycle(TweenRecord& record) {
  ++record.cycle;
  if (record.loopType != LoopType::Incremental || record.channel == TweenChannel::Shake) return;
  if (IsRotation(record) && record.rotateMode == RotateMode::By) {
    record.fromRotation *= QuatFromEulerDegrees(glm::vec3(record.end));
    return;
  }
  const glm::vec4 change = record.to - record.from;
  record.from = record.to;
  record.to += change;
  if (IsEulerRotation(record)) {
    // Endless spins would otherwise climb into angles where floats lose whole degrees.
    const glm::vec4 turns = glm::floor(record.from / 360.0f) * 360.0f;
    record.from -= turns;
    record.to -= turns;
    record.fromRotation = record.toRotation;
    record.toRotation = QuatFromEulerDegrees(glm::vec3(record.to));
  }
}

glm::quat RotationAt(const TweenRecord& record, float eased, const glm::vec4& euler) {
  switch (record.rotateMode) {
    case RotateMode::Shortest:
      if (eased == 0.0f) return record.fromRotation;
      if (eased == 1.0f) return record.toRotation;
      return glm::slerp(record.fromRotation, record.toRotation, eased);
    case RotateMode::Euler: return QuatFromEulerDegrees(glm::vec3(euler));
    case RotateMode::By: return record.fromRotation * QuatFromEulerDegrees(glm::vec3(euler));
  }
  return record.toRotation;
}

// Puts the target where `progress` (0 to 1 through the current cycle) says.
void Apply(TweenRecord& record, float progress) {
  const bool backwards = record.loopType == LoopType::Yoyo && record.cycle % 2 == 1;
  const float along = backwards ? 1.0f - progress : progress;
  Node* node = record.node;
  if (record.channel == TweenChannel::Shake) {
    // Whoever placed the node since the last step (a move tween, a follow script) placed it
    // without the shake's offset: that is the new point to shake about.
    if (node->LocalPosition() != record.shakeLast) record.shakeRest = node->LocalPosition();
    glm::vec3 offset = ShakeOffset(record.shakePoints, along);
    if (record.shake.snapping) offset = glm::round(offset);
    record.shakeLast = record.shakeRest + offset;
    node->SetLocalPosition(record.shakeLast);
    return;
  }
  const float eased = Eased(record.ease, along);
  const glm::vec4 value = glm::mix(record.from, record.to, eased);  // exact at 0 and 1
  switch (record.channel) {
    case TweenChannel::Position: node->SetPosition(glm::vec3(value)); break;
    case TweenChannel::LocalPosition: node->SetLocalPosition(glm::vec3(value)); break;
    case TweenChannel::LocalScale: node->SetLocalScale(glm::vec3(value)); break;
    case TweenChannel::Rotation: node->SetRotation(RotationAt(record, eased, value)); break;
    case TweenChannel::LocalRotation:
      node->SetLocalRotation(RotationAt(record, eased, value));
      break;
    case TweenChannel::Value: record.set(value); break;
    case TweenChannel::Shake: break;
  }
}

void End(TweenRecord& record) {
  record.phase = TweenPhase::Ended;
  record.onComplete = nullptr;
  record.onLoop = nullptr;
  // The accessors stay until the slot is freed: this may be running inside one of them.
}

bool IsLastCycle(const TweenRecord& record) {
  return record.loops >= 0 && record.cycle + 1 >= record.loops;
}

// The callback runs last: it may start, kill or complete anything, this tween included.
void EndCompleted(TweenRecord& record) {
  std::function<void()> callback = std::move(record.onComplete);
  End(record);
  if (callback) callback();
}

void Finish(TweenRecord& record, KillMode mode) {
  if (record.phase == TweenPhase::Ended) return;
  if (mode == KillMode::Stop || !TargetAlive(record)) {
    End(record);
    return;
  }
  if (record.phase == TweenPhase::Waiting) Begin(record);
  record.phase = TweenPhase::Running;
  // An endless tween completes the cycle it is in.
  const int last = record.loops < 0 ? record.cycle : record.loops - 1;
  while (record.cycle < last) NextCycle(record);
  Apply(record, 1.0f);
  if (record.phase == TweenPhase::Running) EndCompleted(record);
}

void Step(TweenRecord& record, float delta) {
  if (record.phase == TweenPhase::Ended) return;
  if (!TargetAlive(record)) {
    End(record);
    return;
  }
  if (record.phase == TweenPhase::Waiting) {
    record.time += delta;
    if (record.time < record.delay) return;
    delta = record.time - record.delay;
    record.time = 0.0f;
    Begin(record);
    record.phase = TweenPhase::Running;
  }
  record.time += delta;
  for (;;) {
    if (record.time < record.duration - kEndSlackSeconds) {
      Apply(record, record.time / record.duration);
      return;
    }
    Apply(record, 1.0f);
    if (record.phase != TweenPhase::Running) return;  // its setter ended it
    if (IsLastCycle(record)) {
      EndCompleted(record);
      return;
    }
    record.time = std::max(0.0f, record.time - record.duration);
    NextCycle(record);
    if (record.onLoop) {
      const std::function<void()> callback = record.onLoop;  // it may replace or end itself
      callback();
    }
    if (record.phase != TweenPhase::Running) return;
    // One cycle per step for a zero-length one, or an endless one would never let go.
    if (record.duration <= 0.0f) return;
  }
}

}  // namespace

TweenSystem::TweenSystem(random::Stream shakeDraws, const TweenSettings& settings)
    : settings_(settings), shakeDraws_(std::move(shakeDraws)) {}

TweenSystem::~TweenSystem() = default;

Tween TweenSystem::Move(Node& node, const glm::vec3& position, float duration) {
  return Start(NodeRecord(node, TweenChannel::Position, position), duration);
}

Tween TweenSystem::MoveLocal(Node& node, const glm::vec3& localPosition, float duration) {
  return Start(NodeRecord(node, TweenChannel::LocalPosition, localPosition), duration);
}

Tween TweenSystem::ScaleLocal(Node& node, const glm::vec3& localScale, float duration) {
  return Start(NodeRecord(node, TweenChannel::LocalScale, localScale), duration);
}

Tween TweenSystem::Rotate(Node& node, const glm::vec3& eulerDegrees, float duration,
                          RotateMode mode) {
  TweenRecord record = NodeRecord(node, TweenChannel::Rotation, eulerDegrees);
  record.rotateMode = mode;
  return Start(std::move(record), duration);
}

Tween TweenSystem::RotateLocal(Node& node, const glm::vec3& eulerDegrees, float duration,
                               RotateMode mode) {
  TweenRecord record = NodeRecord(node, TweenChannel::LocalRotation, eulerDegrees);
  record.rotateMode = mode;
  return Start(std::move(record), duration);
}

Tween TweenSystem::ShakePosition(Node& node, const ShakeSettings& settings) {
  TweenRecord record = NodeRecord(node, TweenChannel::Shake, glm::vec3(0.0f));
  record.shake = settings;
  if (!(std::isfinite(settings.vibrato) && settings.vibrato >= 0.0f)) {
    log::Warning("Shake vibrato " + std::to_string(settings.vibrato) +
                     " is not a usable number of swings per second; using 0",
                 node.Object().Name());
    record.shake.vibrato = 0.0f;
  }
  const float duration = UsableSeconds(settings.duration, "duration", node.Object().Name());
  record.shake.duration = duration;
  record.shakePoints = ShakePoints(record.shake, shakeDraws_);
  return Start(std::move(record), duration);
}

Tween TweenSystem::ToVector(const Tracked* owner, std::function<glm::vec4()> get,
                            std::function<void(const glm::vec4&)> set, const glm::vec4& end,
                            float duration) {
  TweenRecord record;
  record.channel = TweenChannel::Value;
  record.target = owner ? owner->GetHandle() : Handle{};
  record.get = std::move(get);
  record.set = std::move(set);
  record.end = end;
  return Start(std::move(record), duration);
}

Tween TweenSystem::Start(TweenRecord&& record, float duration) {
  const std::string_view context = record.node ? std::string_view(record.node->Object().Name())
                                               : std::string_view();
  record.duration = UsableSeconds(duration, "duration", context);
  record.ease = settings_.defaultEase;
  record.phase = TweenPhase::Waiting;
  uint32_t index;
  if (freeSlots_.empty()) {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(std::make_unique<TweenRecord>());
  } else {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  }
  TweenRecord& slot = *slots_[index];
  record.generation = slot.generation;
  slot = std::move(record);
  started_.push_back(index);
  return Tween(*this, TweenId{index, slot.generation});
}

void TweenSystem::Advance(float scaledDelta) {
  if (walking_ > 0) return;  // from inside a callback: the frame's step is already under way
  MergeStarted();
  ++walking_;
  // running_ does not change during the walk: starts wait in started_, ends are only marked.
  // Shakes go last, so that they shake about wherever this frame's other tweens put a node.
  for (const uint32_t index : running_) {
    if (slots_[index]->channel != TweenChannel::Shake) Step(*slots_[index], scaledDelta);
  }
  for (const uint32_t index : running_) {
    if (slots_[index]->channel == TweenChannel::Shake) Step(*slots_[index], scaledDelta);
  }
  --walking_;
  FreeEnded();
}

void TweenSystem::Kill(TweenId id, KillMode mode) {
  TweenRecord* record = Find(id);
  if (!record) return;
  // Its slot is freed by the next Advance: a callback it runs may still be using it.
  ++walking_;
  Finish(*record, mode);
  --walking_;
}

int TweenSystem::KillTweensOf(const Tracked& target, KillMode mode) {
  const Handle handle = target.GetHandle();
  int killed = 0;
  ++walking_;
  // Tweens that completion callbacks start, on this target or not, are left alone.
  for (std::vector<uint32_t>* list : {&running_, &started_}) {
    for (size_t i = 0, count = list->size(); i < count; ++i) {
      TweenRecord& record = *slots_[(*list)[i]];
      if (record.phase == TweenPhase::Ended || !(record.target == handle)) continue;
      Finish(record, mode);
      ++killed;
    }
  }
  --walking_;
  if (walking_ == 0) FreeEnded();
  return killed;
}

void TweenSystem::KillAll(KillMode mode) {
  ++walking_;
  for (std::vector<uint32_t>* list : {&running_, &started_}) {
    for (size_t i = 0, count = list->size(); i < count; ++i) Finish(*slots_[(*list)[i]], mode);
  }
  --walking_;
  if (walking_ == 0) FreeEnded();
}

void TweenSystem::Reset(const TweenSettings& settings) {
  for (const auto& slot : slots_) {
    if (slot->phase != TweenPhase::Ended) End(*slot);
  }
  settings_ = settings;
  if (walking_ == 0) FreeEnded();
}

bool TweenSystem::IsActive(TweenId id) const { return Find(id) != nullptr; }

int TweenSystem::ActiveCount() const {
  int count = 0;
  for (const std::vector<uint32_t>* list : {&running_, &started_}) {
    for (const uint32_t index : *list) count += slots_[index]->phase != TweenPhase::Ended;
  }
  return count;
}

TweenRecord* TweenSystem::Find(TweenId id) {
  return const_cast<TweenRecord*>(std::as_const(*this).Find(id));
}

const TweenRecord* TweenSystem::Find(TweenId id) const {
  if (!id || id.index >= slots_.size()) return nullptr;
  const TweenRecord& record = *slots_[id.index];
  if (record.generation != id.generation || record.phase == TweenPhase::Ended) return nullptr;
  return &record;
}

void TweenSystem::MergeStarted() {
  running_.insert(running_.end(), started_.begin(), started_.end());
  started_.clear();
}

void TweenSystem::FreeEnded() {
  const auto free = [this](uint32_t index) {
    TweenRecord& record = *slots_[index];
    if (record.phase != TweenPhase::Ended) return false;
    uint32_t generation = record.generation + 1;
    if (generation == 0) generation = 1;  // zero is the null id
    record = TweenRecord{};
    record.generation = generation;
    freeSlots_.push_back(index);
    return true;
  };
  std::erase_if(running_, free);
  std::erase_if(started_, free);
}

TweenSystem& TweensOf(const Scene& scene) { return scene.Services().Get<TweenSystem>(); }

}  // namespace engine

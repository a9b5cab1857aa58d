#include "platform/sdk/deferred_calls.h"

#include <algorithm>
#include <utility>

namespace engine {

void DeferredCalls::Post(double delaySeconds, std::function<void()> call) {
  if (!call) return;
  // Due no earlier than the next Update, whatever the delay: a call is never answered inline.
  calls_.push_back(Call{now_ + std::max(0.0, delaySeconds), nextOrder_++, std::move(call)});
}

void DeferredCalls::Update(double realSeconds) {
  now_ += std::max(0.0, realSeconds);
  std::vector<Call> due;
  std::vector<Call> waiting;
  for (Call& call : calls_) (call.due <= now_ ? due : waiting).push_back(std::move(call));
  calls_ = std::move(waiting);
  std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (Call& call : due) call.call();
}

}  // namespace engine

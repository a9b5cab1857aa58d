/*
 * Models the hand as a queue followed by a rotation: each choice waits out the attempt's reaction
 * time, then its stick is turned by an error that is held for a while and redrawn. StartAttempt
 * draws that reaction time and drops choices left from the previous attempt, so it belongs before
 * an attempt's first Act.
 */
#include "game/autoplay/reflexes.h"

#include <array>
#include <cmath>
#include <utility>

namespace Orvane::autoplay {
namespace {

struct NamedSkill {
  Skill skill;
  std::string_view name;
  SkillProfile profile;
};

// Values run reaction minimum, reaction maximum, wobble radians, wobble seconds; the first entry
// doubles as the fallback in Entry.
constexpr std::array kSkills{
    NamedSkill{Skill::Exact, "exact", SkillProfile{}},
    NamedSkill{Skill::Skilled, "skilled", SkillProfile{0.12f, 0.18f, 0.06f, 0.4f}},
    NamedSkill{Skill::Average, "average", SkillProfile{0.2f, 0.3f, 0.14f, 0.35f}},
    NamedSkill{Skill::New, "new", SkillProfile{0.3f, 0.45f, 0.26f, 0.3f}},
};

const NamedSkill& Entry(Skill skill) {
  for (const NamedSkill& entry : kSkills) {
    if (entry.skill == skill) return entry;
  }
  return kSkills.front();
}

}  // namespace

std::optional<Skill> SkillNamed(std::string_view name) {
  for (const NamedSkill& entry : kSkills) {
    if (entry.name == name) return entry.skill;
  }
  return std::nullopt;
}

std::string_view SkillName(Skill skill) { return Entry(skill).name; }

SkillProfile ProfileOf(Skill skill) { return Entry(skill).profile; }

Reflexes::Reflexes(Skill skill, engine::random::Stream draws) : _profile(ProfileOf(skill)), _random(std::move(draws)) {}

void Reflexes::StartAttempt() {
  _pending.clear();
  _acting = {};
  _wobbleUntil = -1.0;
  _wobble = 0.0f;
  _reaction = _profile.reactionMaxSeconds > 0.0f ? _random.Range(_profile.reactionMinSeconds, _profile.reactionMaxSeconds) : 0.0;
}

SteeringChoice Reflexes::Act(const SteeringChoice& wanted, double now) {
  if (_profile.reactionMaxSeconds <= 0.0f && _profile.wobbleRadians <= 0.0f) return wanted;
  _pending.push_back({now, wanted});
  // With a reaction of 0.25, a choice seen at 1.0 takes effect in the first call at 1.25 or later;
  // if several are due, the newest of them wins.
  while (!_pending.empty() && _pending.front().at + _reaction <= now) {
    _acting = _pending.front().choice;
    _pending.pop_front();
  }
  // Wobbled turns a copy, so errors never accumulate in `_acting`.
  return Wobbled(_acting, now);
}

SteeringChoice Reflexes::Wobbled(SteeringChoice choice, double now) {
  if (!choice.hold || _profile.wobbleRadians <= 0.0f) return choice;
  if (now >= _wobbleUntil) {
    _wobble = _random.Range(-_profile.wobbleRadians, _profile.wobbleRadians);
    _wobbleUntil = now + _profile.wobbleSeconds;
  }
  // The turn keeps the stick's length: (0, 1) with a wobble of 0.1 becomes about (0.1, 0.995).
  const float c = std::cos(_wobble);
  const float s = std::sin(_wobble);
  // Turned towards +x for a positive error, as headings count.
  choice.stick = glm::vec2(c * choice.stick.x + s * choice.stick.y, -s * choice.stick.x + c * choice.stick.y);
  choice.heading += _wobble;
  return choice;
}

}  // namespace Orvane::autoplay

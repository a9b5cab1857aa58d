// Synthesises the game's sound effects and its music loop as 16-bit mono WAV files at
// 44.1 kHz. Every sound is made from a few plain building blocks (sine partials, filtered
// noise, pitch sweeps, envelopes), so the whole audio set is reproducible from this file and
// needs no recordings in the tree. The noise is seeded, so running it again gives the same
// bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2 * std::numbers::pi;
// Effects peak at -1 dBFS; the music sits lower, since it plays under the effects.
constexpr double kEffectPeak = 0.89;
constexpr double kMusicPeak = 0.6;

using Signal = std::vector<double>;

int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
double TimeOf(int frame) { return static_cast<double>(frame) / kRate; }

// A small xorshift generator: the standard distributions are not the same on every library,
// and the files should not change with the compiler.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
  // Uniform in [-1, 1).
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }
  // Uniform in [0, 1).
  double Unit() { return (Next() + 1.0) * 0.5; }

 private:
  uint32_t state_;
};

// A state-variable filter: low, band and high pass from one structure, with a cutoff that may
// change every sample (the sweeps of whooshes and crashes).
class Filter {
 public:
  enum class Kind { Low, Band, High };
  Filter(Kind kind, double q) : kind_(kind), damping_(1.0 / q) {}
  double Process(double input, double cutoff) {
    const double f = 2 * std::sin(std::numbers::pi * std::min(cutoff, kRate / 6.0) / kRate);
    low_ += f * band_;
    const double high = input - low_ - damping_ * band_;
    band_ += f * high;
    switch (kind_) {
      case Kind::Low: return low_;
      case Kind::Band: return band_;
      case Kind::High: return high;
    }
    return low_;
  }

 private:
  Kind kind_;
  double damping_;
  double low_ = 0;
  double band_ = 0;
};

// Linear attack, then an exponential decay with time constant `decay` (seconds).
double Pluck(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Rises over `attack`, holds, and falls over `release` to reach 0 at `length`.
double Swell(double t, double attack, double release, double length) {
  if (t < 0 || t > length) return 0;
  double gain = 1;
  if (t < attack) gain = t / attack;
  if (t > length - release) gain = std::min(gain, (length - t) / release);
  return gain;
}

double Lerp(double a, double b, double x) { return a + (b - a) * x; }
// An exponential glide from a to b as x goes 0 to 1: pitch sweeps sound even this way.
double Glide(double a, double b, double x) { return a * std::pow(b / a, std::clamp(x, 0.0, 1.0)); }
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A tone whose frequency follows `hz(t)`, built from sine partials with the given amplitudes
// (partial k at k times the frequency); the phase is accumulated so that sweeps stay smooth.
void AddTone(Signal& out, int start, double seconds, const std::function<double(double)>& hz,
             const std::vector<double>& partials, const std::function<double(double)>& gain) {
  double phase = 0;
  const int frames = Frames(seconds);
  for (int i = 0; i < frames && start + i < static_cast<int>(out.size()); ++i) {
    const double t = TimeOf(i);
    const double f = hz(t);
    double value = 0;
    for (size_t k = 0; k < partials.size(); ++k) {
      // Partials past the Nyquist frequency would fold back as noise.
      if (f * static_cast<double>(k + 1) < kRate / 2.0) value += partials[k] * std::sin(phase * static_cast<double>(k + 1));
    }
    out[static_cast<size_t>(start + i)] += value * gain(t);
    phase = std::fmod(phase + kTau * f / kRate, kTau * 64);
  }
}

// Inharmonic partials (ratio, amplitude, decay): bells, crystals, metal.
struct Partial {
  double ratio;
  double amplitude;
  double decay;
};
void AddBell(Signal& out, int start, double base, const std::vector<Partial>& partials, double seconds,
             double level = 1) {
  const int frames = Frames(seconds);
  for (int i = 0; i < frames && start + i < static_cast<int>(out.size()); ++i) {
    const double t = TimeOf(i);
    double value = 0;
    for (const Partial& p : partials) {
      if (base * p.ratio < kRate / 2.0) value += p.amplitude * std::sin(kTau * base * p.ratio * t) * Pluck(t, 0.002, p.decay);
    }
    out[static_cast<size_t>(start + i)] += level * value;
  }
}

// Filtered noise with a cutoff and a gain that follow time.
void AddNoise(Signal& out, int start, double seconds, Noise& noise, Filter filter,
              const std::function<double(double)>& cutoff, const std::function<double(double)>& gain) {
  const int frames = Frames(seconds);
  for (int i = 0; i < frames && start + i < static_cast<int>(out.size()); ++i) {
    const double t = TimeOf(i);
    out[static_cast<size_t>(start + i)] += filter.Process(noise.Next(), cutoff(t)) * gain(t);
  }
}

// Short fades at both ends so that no file starts or stops on a step, then the peak level.
Signal Finish(Signal signal, double peak = kEffectPeak) {
  const int fade = Frames(0.004);
  const int n = static_cast<int>(signal.size());
  for (int i = 0; i < std::min(fade, n); ++i) {
    const double g = static_cast<double>(i) / fade;
    signal[static_cast<size_t>(i)] *= g;
    signal[static_cast<size_t>(n - 1 - i)] *= g;
  }
  double max = 0;
  for (double v : signal) max = std::max(max, std::abs(v));
  if (max > 0) {
    for (double& v : signal) v *= peak / max;
  }
  return signal;
}

Signal Silence(double seconds) { return Signal(static_cast<size_t>(Frames(seconds)), 0.0); }

// ---- The effects ----------------------------------------------------------------------------

// A soft, short UI blip.
Signal Button() {
  Signal s = Silence(0.09);
  AddTone(s, 0, 0.09, [](double) { return 1046.5; }, {1.0, 0.25, 0.1}, [](double t) { return Pluck(t, 0.002, 0.022); });
  Noise noise(11);
  AddNoise(s, 0, 0.01, noise, {Filter::Kind::High, 0.7}, [](double) { return 4000.0; },
           [](double t) { return 0.3 * Pluck(t, 0.0005, 0.002); });
  return Finish(s);
}

// A firmer two-step press: a low knock, then an upward blip.
Signal ButtonPush() {
  Signal s = Silence(0.18);
  AddTone(s, 0, 0.06, [](double) { return 523.3; }, {1.0, 0.5, 0.2}, [](double t) { return Pluck(t, 0.002, 0.02); });
  AddTone(s, Frames(0.05), 0.13, [](double t) { return Glide(784.0, 1046.5, t / 0.03); }, {1.0, 0.3},
          [](double t) { return 0.9 * Pluck(t, 0.003, 0.04); });
  return Finish(s);
}

// A falling, wobbling tone that sinks into a low rumble.
Signal Death() {
  Signal s = Silence(0.95);
  AddTone(s, 0, 0.95, [](double t) { return Glide(540.0, 65.0, t / 0.85) * (1 + 0.03 * std::sin(kTau * 9 * t)); },
          {1.0, 0.6, 0.4, 0.25, 0.15}, [](double t) { return Swell(t, 0.01, 0.3, 0.95) * (0.8 + 0.2 * std::sin(kTau * 12 * t)); });
  Noise noise(23);
  AddNoise(s, 0, 0.95, noise, {Filter::Kind::Low, 0.8}, [](double t) { return Glide(1500.0, 150.0, t / 0.9); },
           [](double t) { return 0.5 * Swell(t, 0.02, 0.4, 0.95); });
  return Finish(s);
}

// A crunchy burst that darkens, over a low thump.
Signal DestroyObstacle() {
  Signal s = Silence(0.45);
  Noise noise(37);
  AddNoise(s, 0, 0.45, noise, {Filter::Kind::Low, 1.2}, [](double t) { return Glide(5000.0, 250.0, t / 0.35); },
           [](double t) { return Pluck(t, 0.001, 0.09); });
  AddTone(s, 0, 0.3, [](double t) { return Glide(95.0, 45.0, t / 0.25); }, {1.0, 0.3},
          [](double t) { return 0.9 * Pluck(t, 0.002, 0.07); });
  return Finish(s);
}

// A bright rising sweep with a shimmer that fades away: something vanishing.
Signal Disappear() {
  Signal s = Silence(0.55);
  AddTone(s, 0, 0.55, [](double t) { return Glide(480.0, 2300.0, t / 0.5) * (1 + 0.02 * std::sin(kTau * 30 * t)); },
          {1.0, 0.2}, [](double t) { return Swell(t, 0.02, 0.35, 0.55); });
  Noise noise(41);
  AddNoise(s, 0, 0.55, noise, {Filter::Kind::Band, 6.0}, [](double t) { return Glide(2000.0, 7000.0, t / 0.5); },
           [](double t) { return 0.35 * Swell(t, 0.05, 0.3, 0.55); });
  return Finish(s);
}

// A crackle of tiny grains that thins out, over a hiss: matter coming apart.
Signal Disintegrate() {
  const double length = 0.8;
  Signal s = Silence(length);
  Noise noise(53);
  AddNoise(s, 0, length, noise, {Filter::Kind::High, 0.7}, [](double) { return 3000.0; },
           [&](double t) { return 0.25 * Swell(t, 0.01, 0.6, length); });
  Noise grains(59);
  for (double t = 0; t < length - 0.05; t += 0.004 + 0.03 * t * grains.Unit()) {
    const double hz = 1500 + 5000 * grains.Unit();
    const double level = (0.4 + 0.6 * grains.Unit()) * (1 - t / length);
    Noise grainNoise(static_cast<uint32_t>(1000 + t * 10000));
    AddNoise(s, Frames(t), 0.012, grainNoise, {Filter::Kind::Band, 8.0}, [=](double) { return hz; },
             [=](double u) { return 2.5 * level * Pluck(u, 0.0005, 0.003); });
  }
  return Finish(s);
}

// A whoosh through the door with a soft chime on top.
Signal DoorPassed() {
  Signal s = Silence(0.6);
  Noise noise(61);
  AddNoise(s, 0, 0.6, noise, {Filter::Kind::Band, 2.0},
           [](double t) { return t < 0.2 ? Glide(400.0, 2500.0, t / 0.2) : Glide(2500.0, 700.0, (t - 0.2) / 0.4); },
           [](double t) { return Swell(t, 0.15, 0.4, 0.6); });
  AddBell(s, Frames(0.12), 1318.5, {{1, 0.5, 0.18}, {2.0, 0.2, 0.1}, {3.0, 0.08, 0.06}}, 0.45, 0.6);
  return Finish(s);
}

// A dull, short step on hard ground.
Signal Footstep() {
  Signal s = Silence(0.12);
  Noise noise(67);
  AddNoise(s, 0, 0.12, noise, {Filter::Kind::Low, 0.9}, [](double t) { return Glide(900.0, 200.0, t / 0.06); },
           [](double t) { return Pluck(t, 0.001, 0.018); });
  AddTone(s, 0, 0.08, [](double) { return 105.0; }, {1.0}, [](double t) { return 0.6 * Pluck(t, 0.002, 0.02); });
  return Finish(s);
}

// A metallic clunk, then two rising notes: a lock giving way.
Signal GatesUnlock() {
  Signal s = Silence(0.75);
  Noise noise(71);
  AddNoise(s, 0, 0.08, noise, {Filter::Kind::Band, 3.0}, [](double) { return 1800.0; },
           [](double t) { return Pluck(t, 0.0005, 0.012); });
  AddBell(s, 0, 340, {{1, 0.6, 0.05}, {2.44, 0.4, 0.04}, {3.67, 0.3, 0.03}}, 0.15);
  AddBell(s, Frames(0.2), Midi(76), {{1, 0.6, 0.2}, {2, 0.2, 0.1}, {3, 0.1, 0.05}}, 0.3, 0.7);
  AddBell(s, Frames(0.34), Midi(81), {{1, 0.6, 0.3}, {2, 0.2, 0.15}, {3, 0.1, 0.08}}, 0.41, 0.8);
  return Finish(s);
}

// A heavy wooden thud with a short rattle of the hinge.
Signal ImpactTrapdoor() {
  Signal s = Silence(0.55);
  AddTone(s, 0, 0.4, [](double t) { return Glide(75.0, 40.0, t / 0.3); }, {1.0, 0.4, 0.2},
          [](double t) { return Pluck(t, 0.002, 0.1); });
  Noise noise(73);
  AddNoise(s, 0, 0.55, noise, {Filter::Kind::Band, 2.5}, [](double) { return 700.0; },
           [](double t) { return 0.7 * Pluck(t, 0.001, 0.12) * (0.5 + 0.5 * std::sin(kTau * 28 * t)); });
  return Finish(s);
}

// Three sinking notes, the last one long and wavering: the level is lost.
Signal Lose() {
  Signal s = Silence(1.4);
  const int notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) {
    AddTone(s, Frames(0.25 * i), 0.28, [&, i](double) { return Midi(notes[i]); }, {1.0, 0.5, 0.33, 0.2, 0.1},
            [](double t) { return Swell(t, 0.02, 0.08, 0.28); });
  }
  AddTone(s, Frames(0.75), 0.65, [](double t) { return Midi(64) * (1 + 0.012 * std::sin(kTau * 6 * t)); },
          {1.0, 0.5, 0.33, 0.2, 0.1}, [](double t) { return Swell(t, 0.02, 0.35, 0.65); });
  return Finish(s);
}

// A slow, beating, vibrating tone: a thought taking hold.
Signal Mind() {
  Signal s = Silence(0.9);
  for (double detune : {0.0, 3.0, -2.0}) {
    AddTone(s, 0, 0.9, [=](double t) { return (440.0 + detune) * (1 + 0.01 * std::sin(kTau * 5 * t)); }, {1.0, 0.0, 0.3},
            [](double t) { return Swell(t, 0.25, 0.4, 0.9); });
  }
  AddTone(s, 0, 0.9, [](double t) { return 880.0 * (1 + 0.02 * std::sin(kTau * 7 * t)); }, {1.0},
          [](double t) { return 0.3 * Swell(t, 0.35, 0.4, 0.9); });
  return Finish(s);
}

// A buzzing power-up that climbs and pulses faster and faster.
Signal Power() {
  Signal s = Silence(0.85);
  double tremolo = 0;
  AddTone(s, 0, 0.85, [](double t) { return Glide(180.0, 760.0, t / 0.7); }, {1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14},
          [&](double t) {
            tremolo += kTau * Lerp(8, 30, t / 0.85) / kRate;
            return Swell(t, 0.05, 0.15, 0.85) * (0.7 + 0.3 * std::sin(tremolo)) * Lerp(0.6, 1.0, t / 0.85);
          });
  return Finish(s);
}

// A finger snap: a sharp crack and a very short resonance.
Signal Snap() {
  Signal s = Silence(0.14);
  Noise noise(79);
  AddNoise(s, 0, 0.01, noise, {Filter::Kind::High, 0.7}, [](double) { return 2000.0; },
           [](double t) { return Pluck(t, 0.0003, 0.0015); });
  Noise ring(83);
  AddNoise(s, 0, 0.14, ring, {Filter::Kind::Band, 12.0}, [](double) { return 2600.0; },
           [](double t) { return 3.0 * Pluck(t, 0.0005, 0.025); });
  return Finish(s);
}

// A deep drone that swells and recedes under a drifting airy band: open space.
Signal SpaceEnvironment() {
  const double length = 2.0;
  Signal s = Silence(length);
  AddTone(s, 0, length, [](double) { return 55.0; }, {1.0, 0.5, 0.25}, [&](double t) { return Swell(t, 0.6, 0.8, length); });
  AddTone(s, 0, length, [](double) { return 82.8; }, {1.0, 0.3}, [&](double t) { return 0.6 * Swell(t, 0.8, 0.8, length); });
  AddTone(s, 0, length, [](double t) { return 660.0 * (1 + 0.004 * std::sin(kTau * 0.7 * t)); }, {1.0},
          [&](double t) { return 0.12 * Swell(t, 0.9, 0.9, length); });
  Noise noise(89);
  AddNoise(s, 0, length, noise, {Filter::Kind::Band, 5.0}, [](double t) { return Glide(400.0, 1600.0, t / 2.0); },
           [&](double t) { return 0.6 * Swell(t, 0.7, 0.9, length); });
  return Finish(s);
}

// A crystalline chime: the stone appearing.
Signal Stone() {
  Signal s = Silence(1.0);
  AddBell(s, 0, 1046.5, {{1, 0.7, 0.35}, {2.76, 0.35, 0.2}, {5.40, 0.2, 0.1}, {8.93, 0.1, 0.05}}, 1.0);
  AddBell(s, Frames(0.06), 1568.0, {{1, 0.4, 0.3}, {2.76, 0.2, 0.15}}, 0.94, 0.6);
  return Finish(s);
}

// Tick, tock: a clock counting.
Signal Timer() {
  Signal s = Silence(0.5);
  const double hz[] = {3200.0, 2300.0};
  for (int i = 0; i < 2; ++i) {
    Noise noise(static_cast<uint32_t>(97 + i));
    AddNoise(s, Frames(0.25 * i), 0.04, noise, {Filter::Kind::Band, 10.0}, [=](double) { return hz[i]; },
             [](double t) { return 3.0 * Pluck(t, 0.0005, 0.006); });
    AddBell(s, Frames(0.25 * i), hz[i] / 2, {{1, 0.3, 0.015}}, 0.05);
  }
  return Finish(s);
}

// A crash with a boom, then debris clattering down.
Signal WallBreak() {
  Signal s = Silence(0.75);
  Noise noise(101);
  AddNoise(s, 0, 0.75, noise, {Filter::Kind::Low, 0.8}, [](double t) { return Glide(7000.0, 400.0, t / 0.5); },
           [](double t) { return Pluck(t, 0.001, 0.14); });
  AddTone(s, 0, 0.5, [](double t) { return Glide(70.0, 38.0, t / 0.4); }, {1.0, 0.3},
          [](double t) { return 0.9 * Pluck(t, 0.003, 0.12); });
  Noise debris(103);
  for (double t = 0.08; t < 0.65; t += 0.02 + 0.06 * debris.Unit()) {
    const double hz = 800 + 2500 * debris.Unit();
    const double level = 0.5 * (1 - t / 0.7);
    Noise chip(static_cast<uint32_t>(2000 + t * 10000));
    AddNoise(s, Frames(t), 0.03, chip, {Filter::Kind::Band, 6.0}, [=](double) { return hz; },
             [=](double u) { return 2.0 * level * Pluck(u, 0.0005, 0.008); });
  }
  return Finish(s);
}

// A rising rush of energy that passes by.
Signal Wave() {
  Signal s = Silence(0.9);
  Noise noise(107);
  AddNoise(s, 0, 0.9, noise, {Filter::Kind::Band, 3.0},
           [](double t) { return t < 0.5 ? Glide(300.0, 3200.0, t / 0.5) : Glide(3200.0, 1200.0, (t - 0.5) / 0.4); },
           [](double t) { return Swell(t, 0.35, 0.45, 0.9); });
  AddTone(s, 0, 0.9, [](double t) { return Glide(200.0, 620.0, t / 0.6); }, {1.0, 0.4, 0.2},
          [](double t) { return 0.35 * Swell(t, 0.3, 0.4, 0.9); });
  return Finish(s);
}

// A bright rising arpeggio that rings out on its top note: the level is won.
Signal Win() {
  Signal s = Silence(1.3);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    const double decay = i == 3 ? 0.45 : 0.18;
    AddBell(s, Frames(0.11 * i), Midi(notes[i]), {{1, 0.6, decay}, {2, 0.25, decay * 0.6}, {3, 0.12, decay * 0.4}},
            1.3 - 0.11 * i);
  }
  AddTone(s, Frames(0.33), 0.97, [](double) { return Midi(60); }, {1.0, 0.3, 0.15},
          [](double t) { return 0.35 * Swell(t, 0.02, 0.6, 0.97); });
  return Finish(s);
}

// ---- The music ------------------------------------------------------------------------------

// Eight bars at 120 beats a minute over C, A minor, F and G, twice: 16 s. Every note is written
// into a ring of exactly the loop's length, so a tail that rings past the end lands at the
// start, and the loop joins with no step.
Signal Music() {
  constexpr double kBeat = 0.5;
  constexpr int kBars = 8;
  const int length = Frames(kBars * 4 * kBeat);
  Signal ring(static_cast<size_t>(length), 0.0);
  const auto add = [&](double at, double seconds, double hz, const std::vector<double>& partials,
                       const std::function<double(double)>& gain) {
    Signal note = Silence(seconds);
    AddTone(note, 0, seconds, [=](double) { return hz; }, partials, gain);
    const int start = Frames(at);
    for (size_t i = 0; i < note.size(); ++i) ring[(static_cast<size_t>(start) + i) % ring.size()] += note[i];
  };

  // Roots and chord tones of C, Am, F, G.
  const int roots[] = {48, 45, 41, 43};
  const int chords[][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  // The tune in eighth notes per bar (0 is a rest), on the C major pentatonic scale; the
  // second half answers the first.
  const int tune[kBars][8] = {
      {72, 0, 76, 79, 0, 76, 74, 0}, {72, 0, 69, 72, 0, 76, 0, 0}, {69, 0, 72, 74, 0, 72, 69, 0},
      {67, 0, 74, 0, 71, 0, 74, 0},  {76, 0, 79, 81, 0, 79, 76, 0}, {74, 0, 72, 69, 0, 72, 0, 0},
      {69, 0, 72, 76, 0, 74, 72, 0}, {74, 0, 71, 0, 67, 0, 0, 0},
  };

  for (int bar = 0; bar < kBars; ++bar) {
    const double barStart = bar * 4 * kBeat;
    const int chord = bar % 4;
    // A soft pad that breathes across the bar.
    for (int note : chords[chord]) {
      add(barStart, 4 * kBeat + 0.3, Midi(note), {1.0, 0.3, 0.1},
          [](double t) { return 0.12 * Swell(t, 0.4, 0.7, 2.3); });
    }
    // A round plucked bass on beats one and three, the fifth as a passing note on four.
    for (int beat : {0, 2}) {
      add(barStart + beat * kBeat, 0.9, Midi(roots[chord]), {1.0, 0.5, 0.2},
          [](double t) { return 0.5 * Pluck(t, 0.01, 0.25) * Swell(t, 0.0, 0.05, 0.9); });
    }
    add(barStart + 3 * kBeat, 0.45, Midi(roots[chord] + 7), {1.0, 0.4},
        [](double t) { return 0.3 * Pluck(t, 0.01, 0.15) * Swell(t, 0.0, 0.05, 0.45); });
    // The tune, bell-like.
    for (int step = 0; step < 8; ++step) {
      if (tune[bar][step] == 0) continue;
      add(barStart + step * kBeat / 2, 0.7, Midi(tune[bar][step]), {1.0, 0.35, 0.12, 0.05},
          [](double t) { return 0.3 * Pluck(t, 0.006, 0.18) * Swell(t, 0.0, 0.06, 0.7); });
    }
    // A quiet shaker on the off-beats.
    for (int beat = 0; beat < 4; ++beat) {
      Signal tick = Silence(0.06);
      Noise noise(static_cast<uint32_t>(500 + bar * 4 + beat));
      AddNoise(tick, 0, 0.06, noise, {Filter::Kind::High, 0.8}, [](double) { return 6000.0; },
               [](double t) { return 0.12 * Pluck(t, 0.002, 0.012) * Swell(t, 0.0, 0.01, 0.06); });
      const int start = Frames(barStart + (beat + 0.5) * kBeat);
      for (size_t i = 0; i < tick.size(); ++i) ring[(static_cast<size_t>(start) + i) % ring.size()] += tick[i];
    }
  }
  // No fades here: the ring's ends already meet.
  double max = 0;
  for (double v : ring) max = std::max(max, std::abs(v));
  for (double& v : ring) v *= kMusicPeak / max;
  return ring;
}

// ---- Output ---------------------------------------------------------------------------------

void PutU16(std::ofstream& out, uint16_t v) {
  const char bytes[] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  out.write(bytes, 2);
}
void PutU32(std::ofstream& out, uint32_t v) {
  PutU16(out, static_cast<uint16_t>(v & 0xFFFF));
  PutU16(out, static_cast<uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& path, const Signal& signal) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const uint32_t dataBytes = static_cast<uint32_t>(signal.size() * 2);
  out.write("RIFF", 4);
  PutU32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, kRate);
  PutU32(out, kRate * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  out.write("data", 4);
  PutU32(out, dataBytes);
  for (double v : signal) {
    const long sample = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(sample)));
  }
  return static_cast<bool>(out);
}

struct Sound {
  const char* name;
  Signal (*make)();
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <content/Sounds folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const Sound effects[] = {
      {"Button", Button},
      {"ButtonPush", ButtonPush},
      {"Death", Death},
      {"DestroyObstacle", DestroyObstacle},
      {"Disappear", Disappear},
      {"Disintegrate", Disintegrate},
      {"DoorPassed", DoorPassed},
      {"Footstep", Footstep},
      {"GatesUnlock", GatesUnlock},
      {"ImpactTrapdoor", ImpactTrapdoor},
      {"Lose", Lose},
      {"Mind", Mind},
      {"Power", Power},
      {"Snap", Snap},
      {"SpaceEnvironment", SpaceEnvironment},
      {"Stone", Stone},
      {"Timer", Timer},
      {"WallBreak", WallBreak},
      {"Wave", Wave},
      {"Win", Win},
  };
  const Sound musics[] = {{"MainTheme", Music}};

  int failures = 0;
  const auto write = [&](const std::filesystem::path& folder, const Sound& sound) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / (std::string(sound.name) + ".wav");
    if (!WriteWav(path, sound.make())) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      ++failures;
    }
  };
  for (const Sound& sound : effects) write(root / "Effects", sound);
  for (const Sound& sound : musics) write(root / "Musics", sound);
  return failures == 0 ? 0 : 1;
}

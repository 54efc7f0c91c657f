// Small sound-synthesis toolkit for the sound generator: a seeded random source, oscillators,
// filters that stay stable while their cutoff moves, envelopes and a stereo reverb.
// Everything is deterministic: the same seed gives the same samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift64*: fast, seeded, the same on every machine.
class Rng {
 public:
  explicit Rng(uint64_t seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545F4914F6CDD1Dull;
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double Bipolar() { return 2.0 * Uniform() - 1.0; }

 private:
  uint64_t m_state;
};

// Topology-preserving state-variable filter: low, band and high pass at once, modulation-safe.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Process(double x, double cutoff, double q, double rate) {
    cutoff = std::clamp(cutoff, 5.0, 0.45 * rate);
    const double g = std::tan(kPi * cutoff / rate);
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - m_ic2;
    const double v1 = a1 * m_ic1 + a2 * v3;
    const double v2 = m_ic2 + a2 * m_ic1 + a3 * v3;
    m_ic1 = 2.0 * v1 - m_ic1;
    m_ic2 = 2.0 * v2 - m_ic2;
    return {v2, v1, x - k * v1 - v2};
  }
  double Low(double x, double cutoff, double q, double rate) { return Process(x, cutoff, q, rate).low; }
  double Band(double x, double cutoff, double q, double rate) { return Process(x, cutoff, q, rate).band; }
  double High(double x, double cutoff, double q, double rate) { return Process(x, cutoff, q, rate).high; }

 private:
  double m_ic1 = 0.0, m_ic2 = 0.0;
};

// One-pole low pass; High() is the complement (x − low).
class OnePole {
 public:
  double Low(double x, double cutoff, double rate) {
    const double a = 1.0 - std::exp(-kTwoPi * cutoff / rate);
    m_z += a * (x - m_z);
    return m_z;
  }
  double High(double x, double cutoff, double rate) { return x - Low(x, cutoff, rate); }

 private:
  double m_z = 0.0;
};

// Phase accumulator with band-limited saw and square (polyBLEP) and plain sine and triangle.
class Oscillator {
 public:
  explicit Oscillator(double phase = 0.0) : m_phase(phase) {}
  // Each call advances one sample at `hz`.
  double Sine(double hz, double rate) { return std::sin(kTwoPi * Step(hz, rate)); }
  double Triangle(double hz, double rate) {
    const double p = Step(hz, rate);
    return 4.0 * std::abs(p - 0.5) - 1.0;
  }
  double Saw(double hz, double rate) {
    const double dt = hz / rate;
    const double p = Step(hz, rate);
    return 2.0 * p - 1.0 - Blep(p, dt);
  }
  double Square(double hz, double rate, double width = 0.5) {
    const double dt = hz / rate;
    const double p = Step(hz, rate);
    double v = p < width ? 1.0 : -1.0;
    v += Blep(p, dt);
    v -= Blep(std::fmod(p + 1.0 - width, 1.0), dt);
    return v;
  }
  double phase() const { return m_phase; }

 private:
  double Step(double hz, double rate) {
    const double p = m_phase;
    m_phase += hz / rate;
    m_phase -= std::floor(m_phase);
    return p;
  }
  static double Blep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0.0;
  }
  double m_phase;
};

// --- envelopes (t in seconds since the note began)
inline double ExpDecay(double t, double tau) { return t < 0.0 ? 0.0 : std::exp(-t / tau); }
// Linear attack to 1 over `attack`, then exponential decay with time constant `tau`.
inline double AttackDecay(double t, double attack, double tau) {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}
// Attack, decay to `sustain`, hold until `gate`, release; all linear-in-time segments except the
// exponential decay and release, which sound natural.
inline double Adsr(double t, double attack, double decay, double sustain, double gate, double release) {
  if (t < 0.0) return 0.0;
  auto held = [&](double time) {
    if (time < attack) return time / attack;
    return sustain + (1.0 - sustain) * std::exp(-(time - attack) / decay);
  };
  if (t < gate) return held(t);
  return held(gate) * std::exp(-(t - gate) / release);
}

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Gain of a 3 ms raised-cosine taper over the last samples of a voice of `length` samples: a
// voice cut off while still sounding would click.
inline double EndTaper(size_t i, size_t length, int rate) {
  const size_t taper = std::min(length / 4, static_cast<size_t>(0.003 * rate));
  if (taper == 0 || i + taper < length) return 1.0;
  const double x = static_cast<double>(length - i) / static_cast<double>(taper);  // 1 → 0
  return 0.5 - 0.5 * std::cos(kPi * x);
}

// Adds `source` into `target` starting at sample `offset`, scaled by `gain`, with an end taper.
inline void MixInto(std::vector<float>& target, const std::vector<float>& source, size_t offset, double gain, int rate) {
  for (size_t i = 0; i < source.size() && offset + i < target.size(); ++i) {
    target[offset + i] += static_cast<float>(source[i] * gain * EndTaper(i, source.size(), rate));
  }
}

// Schroeder–Moorer reverb (parallel damped combs, series all-passes), one per channel with
// slightly different delays for width. Input mono, output added to left and right.
class Reverb {
 public:
  Reverb(int rate, double roomSize, double damping) {
    const int combSamples[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};  // tuned at 44.1 kHz, in samples
    const int allpassSamples[] = {556, 441, 341, 225};
    const double scale = rate / 44100.0;
    for (int channel = 0; channel < 2; ++channel) {
      const int spread = channel * 23;
      for (int length : combSamples) m_combs[channel].push_back(Comb(static_cast<size_t>((length + spread) * scale), roomSize, damping));
      for (int length : allpassSamples) m_allpasses[channel].push_back(Allpass(static_cast<size_t>((length + spread) * scale)));
    }
  }
  void Process(double input, double& left, double& right) {
    double out[2];
    for (int channel = 0; channel < 2; ++channel) {
      double sum = 0.0;
      for (Comb& comb : m_combs[channel]) sum += comb.Process(input);
      for (Allpass& allpass : m_allpasses[channel]) sum = allpass.Process(sum);
      out[channel] = sum;
    }
    left = out[0];
    right = out[1];
  }

 private:
  struct Comb {
    Comb(size_t length, double feedback, double damping) : buffer(std::max<size_t>(1, length)), feedback(feedback), damping(damping) {}
    double Process(double x) {
      const double y = buffer[index];
      store = y * (1.0 - damping) + store * damping;
      buffer[index] = x + store * feedback;
      index = (index + 1) % buffer.size();
      return y;
    }
    std::vector<double> buffer;
    size_t index = 0;
    double feedback, damping, store = 0.0;
  };
  struct Allpass {
    explicit Allpass(size_t length) : buffer(std::max<size_t>(1, length)) {}
    double Process(double x) {
      const double delayed = buffer[index];
      const double y = delayed - x;
      buffer[index] = x + delayed * 0.5;
      index = (index + 1) % buffer.size();
      return y;
    }
    std::vector<double> buffer;
    size_t index = 0;
  };
  std::vector<Comb> m_combs[2];
  std::vector<Allpass> m_allpasses[2];
};

}  // namespace synth

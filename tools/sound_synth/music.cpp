// The music loop: a bouncy C-major tune over I–V–vi–IV, eight bars at 128 beats per minute.
// Everything is rendered one bar-cycle long plus a tail; the tail is then added back onto the
// start, so that the loop is exactly periodic and plays seamlessly.
#include "dsp.h"
#include "sounds.h"

#include <cmath>

namespace synth {

namespace {

constexpr int kRate = kDeviceRate;
constexpr double kBeat = 60.0 / 128.0;
constexpr int kBars = 8;
constexpr double kLoopSeconds = kBars * 4 * kBeat;  // 15 s
constexpr double kTailSeconds = 3.0;

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(size_t n) : left(n, 0.0f), right(n, 0.0f) {}
};

size_t SampleOf(double seconds) { return static_cast<size_t>(std::llround(seconds * kRate)); }
double TimeOf(size_t i) { return static_cast<double>(i) / kRate; }

// Adds a mono voice at `start` seconds with a balance `pan` (−1 left … +1 right) and a reverb send.
void Place(Stereo& dry, std::vector<float>& send, const std::vector<float>& voice, double start, double gain, double pan,
           double reverb) {
  const size_t offset = SampleOf(start);
  const double left = gain * std::min(1.0, 1.0 - pan), right = gain * std::min(1.0, 1.0 + pan);
  for (size_t i = 0; i < voice.size() && offset + i < dry.left.size(); ++i) {
    const double v = voice[i] * EndTaper(i, voice.size(), kRate);
    dry.left[offset + i] += static_cast<float>(v * left);
    dry.right[offset + i] += static_cast<float>(v * right);
    send[offset + i] += static_cast<float>(v * gain * reverb);
  }
}

std::vector<float> Kick() {
  std::vector<float> out(SampleOf(1.2));
  Oscillator body;
  Svf click;
  Rng rng(0x4B1Cu);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double tone = body.Sine(48.0 + 110.0 * ExpDecay(t, 0.028), kRate) * AttackDecay(t, 0.001, 0.17);
    const double snap = click.Band(rng.Bipolar(), 3000.0, 1.0, kRate) * ExpDecay(t, 0.003);
    out[i] = static_cast<float>(tone + 0.3 * snap);
  }
  return out;
}

std::vector<float> Clap(uint64_t seed) {
  std::vector<float> out(SampleOf(0.5));
  Rng rng(seed);
  Svf band, high;
  Oscillator tone;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    // Three quick bursts then the ringing tail, as hands clap.
    double env = 0.0;
    for (double burst : {0.0, 0.009, 0.018}) env = std::max(env, 0.8 * AttackDecay(t - burst, 0.0005, 0.006));
    env = std::max(env, AttackDecay(t - 0.022, 0.001, 0.07));
    const double white = rng.Bipolar();
    const double noise = band.Band(white, 1300.0, 0.9, kRate) + 0.4 * high.High(white, 5000.0, 0.7, kRate);
    const double body = tone.Sine(190.0, kRate) * AttackDecay(t, 0.001, 0.03);
    out[i] = static_cast<float>(noise * env + 0.3 * body);
  }
  return out;
}

std::vector<float> HiHat(uint64_t seed, double tau) {
  std::vector<float> out(SampleOf(0.15));
  Rng rng(seed);
  Svf filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    out[i] = static_cast<float>(filter.High(rng.Bipolar(), 7500.0, 0.8, kRate) * AttackDecay(t, 0.0008, tau));
  }
  return out;
}

// Round, plucky bass: a sine with a filtered saw on top whose brightness falls fast.
std::vector<float> Bass(double hz, double gate) {
  std::vector<float> out(SampleOf(gate + 0.3));
  Oscillator sine, saw;
  Svf filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double cutoff = 220.0 + 1400.0 * ExpDecay(t, 0.05);
    const double v = sine.Sine(hz, kRate) + 0.45 * filter.Low(saw.Saw(hz, kRate), cutoff, 1.1, kRate);
    out[i] = static_cast<float>(v * Adsr(t, 0.004, 0.12, 0.55, gate, 0.04));
  }
  return out;
}

// Off-beat chord stab: detuned pulse waves through a soft low pass.
std::vector<float> Stab(const std::vector<int>& notes, double gate) {
  std::vector<float> out(SampleOf(gate + 0.35));
  std::vector<Oscillator> oscillators(notes.size() * 2);
  Svf filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    double v = 0.0;
    for (size_t n = 0; n < notes.size(); ++n) {
      const double hz = MidiToHz(notes[n]);
      v += oscillators[2 * n].Square(hz * 1.002, kRate, 0.35) + oscillators[2 * n + 1].Square(hz * 0.998, kRate, 0.4);
    }
    const double cutoff = 900.0 + 2200.0 * ExpDecay(t, 0.06);
    out[i] = static_cast<float>(filter.Low(v / static_cast<double>(notes.size()), cutoff, 0.8, kRate) *
                                Adsr(t, 0.003, 0.06, 0.35, gate, 0.05));
  }
  return out;
}

// Marimba-like mallet: a sine with a quickly fading fourth partial (the "knock").
std::vector<float> Mallet(double hz) {
  std::vector<float> out(SampleOf(1.1));
  Oscillator fundamental, partial;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double v = fundamental.Sine(hz, kRate) * AttackDecay(t, 0.0015, 0.16) +
                     0.35 * partial.Sine(hz * 3.93, kRate) * AttackDecay(t, 0.0008, 0.018);
    out[i] = static_cast<float>(v);
  }
  return out;
}

// Lead: a bell-like pluck (square and sine) with gentle delayed vibrato.
std::vector<float> Lead(double hz, double gate) {
  std::vector<float> out(SampleOf(gate + 0.8));
  Oscillator square, sine, vibrato, bell;
  Svf filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double depth = t > 0.18 ? std::min(1.0, (t - 0.18) / 0.2) * 0.004 : 0.0;
    const double f = hz * (1.0 + depth * vibrato.Sine(5.2, kRate));
    const double tone = 0.45 * square.Square(f, kRate, 0.5) + 0.7 * sine.Sine(f, kRate);
    const double cutoff = 1400.0 + 2600.0 * ExpDecay(t, 0.09);
    const double chime = 0.2 * bell.Sine(2.0 * f, kRate) * ExpDecay(t, 0.05);
    out[i] = static_cast<float>((filter.Low(tone, cutoff, 0.7, kRate) + chime) * Adsr(t, 0.005, 0.2, 0.6, gate, 0.12));
  }
  return out;
}

struct Chord {
  int root;                // bass root (MIDI, octave 2)
  std::vector<int> stab;   // voicing around middle C
  std::vector<int> arp;    // arpeggio tones, octave 5
};

struct MelodyNote {
  int bar;
  double beat, beats;
  int midi;
};

}  // namespace

Sound MakeMusicLoop() {
  const size_t total = SampleOf(kLoopSeconds + kTailSeconds);
  Stereo mix(total);
  std::vector<float> send(total, 0.0f);

  // I – V – vi – IV, I – V – IV – V (back to I at the loop).
  const Chord C{36, {60, 64, 67}, {72, 76, 79, 84}};
  const Chord G{43, {59, 62, 67}, {71, 74, 79, 83}};
  const Chord Am{45, {60, 64, 69}, {69, 72, 76, 81}};
  const Chord F{41, {60, 65, 69}, {69, 72, 77, 81}};
  const Chord* bars[kBars] = {&C, &G, &Am, &F, &C, &G, &F, &G};

  const auto kick = Kick();
  const auto clapA = Clap(0xC1A9u), clapB = Clap(0xC1ABu);
  auto beatTime = [](int bar, double beat) { return (bar * 4 + beat) * kBeat; };

  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = *bars[bar];
    // Drums: kick on 1 and 3 (and a push before 3 in the even bars), claps on 2 and 4, eighth hats.
    for (double beat : {0.0, 2.0}) Place(mix, send, kick, beatTime(bar, beat), 0.85, 0.0, 0.0);
    if (bar % 2 == 1) Place(mix, send, kick, beatTime(bar, 1.5), 0.45, 0.0, 0.0);
    for (double beat : {1.0, 3.0}) Place(mix, send, beat == 1.0 ? clapA : clapB, beatTime(bar, beat), 0.42, 0.0, 0.35);
    for (int eighth = 0; eighth < 8; ++eighth) {
      const bool off = eighth % 2 == 1;
      Place(mix, send, HiHat(0x4A7000u + static_cast<uint64_t>(bar * 8 + eighth), off ? 0.035 : 0.018),
            beatTime(bar, eighth * 0.5), off ? 0.3 : 0.16, 0.35, 0.05);
    }
    if (bar == kBars - 1) {  // a little clap roll into the top of the loop
      for (int k = 0; k < 3; ++k) Place(mix, send, Clap(0xF111u + static_cast<uint64_t>(k)), beatTime(bar, 3.25 + 0.25 * k), 0.14 + 0.06 * k, -0.2, 0.3);
    }
    // Bass: root, root, octave, root, fifth, root, octave, fifth in eighths, short and bouncy.
    const int pattern[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int eighth = 0; eighth < 8; ++eighth) {
      Place(mix, send, Bass(MidiToHz(chord.root + pattern[eighth]), kBeat * 0.32), beatTime(bar, eighth * 0.5), 0.5, 0.0, 0.0);
    }
    // Chord stabs on the off-beats.
    for (int beat = 0; beat < 4; ++beat) Place(mix, send, Stab(chord.stab, kBeat * 0.22), beatTime(bar, beat + 0.5), 0.26, -0.35, 0.3);
    // Mallet arpeggio in sixteenths, up and down the chord, quieter on the weak sixteenths.
    const int order[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
      const int tone = chord.arp[static_cast<size_t>(order[sixteenth % 8])];
      Place(mix, send, Mallet(MidiToHz(tone)), beatTime(bar, sixteenth * 0.25), sixteenth % 2 ? 0.09 : 0.14, 0.45, 0.4);
    }
  }

  const MelodyNote melody[] = {
      {0, 0, 0.5, 76}, {0, 0.5, 0.5, 79}, {0, 1, 1, 84}, {0, 2, 0.5, 83}, {0, 2.5, 0.5, 79}, {0, 3, 1, 76},
      {1, 0, 0.5, 74}, {1, 0.5, 0.5, 79}, {1, 1, 1, 83}, {1, 2, 0.5, 81}, {1, 2.5, 0.5, 79}, {1, 3, 1, 74},
      {2, 0, 0.5, 72}, {2, 0.5, 0.5, 76}, {2, 1, 1, 81}, {2, 2, 0.5, 79}, {2, 2.5, 0.5, 76}, {2, 3, 0.5, 72}, {2, 3.5, 0.5, 76},
      {3, 0, 1, 77}, {3, 1, 0.5, 81}, {3, 1.5, 0.5, 79}, {3, 2, 0.5, 77}, {3, 2.5, 0.5, 76}, {3, 3, 1, 74},
      {4, 0, 0.5, 76}, {4, 0.5, 0.5, 79}, {4, 1, 0.75, 84}, {4, 1.75, 0.25, 86}, {4, 2, 1, 88}, {4, 3, 1, 84},
      {5, 0, 0.5, 86}, {5, 0.5, 0.5, 83}, {5, 1, 1, 79}, {5, 2, 0.5, 81}, {5, 2.5, 0.5, 83}, {5, 3, 1, 86},
      {6, 0, 0.5, 84}, {6, 0.5, 0.5, 81}, {6, 1, 1, 77}, {6, 2, 0.5, 79}, {6, 2.5, 0.5, 81}, {6, 3, 1, 84},
      {7, 0, 1, 83}, {7, 1, 0.5, 81}, {7, 1.5, 0.5, 79}, {7, 2, 0.5, 77}, {7, 2.5, 0.5, 74}, {7, 3, 1, 79},
  };
  for (const MelodyNote& note : melody) {
    Place(mix, send, Lead(MidiToHz(note.midi), note.beats * kBeat * 0.8), beatTime(note.bar, note.beat), 0.3, 0.05, 0.45);
  }

  // Reverb over the sends, then fold everything past the loop length back onto its start.
  Reverb reverb(kRate, 0.78, 0.4);
  for (size_t i = 0; i < total; ++i) {
    double l, r;
    reverb.Process(send[i] * 0.04, l, r);
    mix.left[i] += static_cast<float>(0.6 * l);
    mix.right[i] += static_cast<float>(0.6 * r);
  }
  const size_t loop = SampleOf(kLoopSeconds);
  for (size_t i = loop; i < total; ++i) {
    mix.left[i - loop] += mix.left[i];
    mix.right[i - loop] += mix.right[i];
  }
  Sound sound{"music_loop", kRate, 2, {}, true, true};
  sound.samples.resize(2 * loop);
  for (size_t i = 0; i < loop; ++i) {
    // Soft saturation keeps the peaks round.
    sound.samples[2 * i] = static_cast<float>(std::tanh(1.2 * mix.left[i]));
    sound.samples[2 * i + 1] = static_cast<float>(std::tanh(1.2 * mix.right[i]));
  }
  Finish(sound, -4.0);
  return sound;
}

}  // namespace synth

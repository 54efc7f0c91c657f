// Recipes of the sound effects. Each layers noise and pitch-enveloped oscillators through filters
// and envelopes; every random choice comes from a fixed seed.
#include "dsp.h"
#include "sounds.h"

#include <cmath>

namespace synth {

namespace {

constexpr int kRate = kDeviceRate;

std::vector<float> Silence(double seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }
double TimeOf(size_t i) { return static_cast<double>(i) / kRate; }
size_t SampleOf(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }

Sound Make(const char* name, std::vector<float> samples, double peakDecibels, double fadeOut = 0.01) {
  Sound sound{name, kRate, 1, std::move(samples), false};
  Finish(sound, peakDecibels, fadeOut);
  return sound;
}

// A short band-passed noise grain (debris, coin rattle, crackle).
std::vector<float> Grain(Rng& rng, double seconds, double centre, double q, double tau) {
  std::vector<float> out = Silence(std::max(seconds, 8.0 * tau));
  Svf filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    out[i] = static_cast<float>(filter.Band(rng.Bipolar(), centre, q, kRate) * AttackDecay(t, 0.0008, tau));
  }
  return out;
}

// A bell by two-operator FM with an inharmonic ratio; `brightness` is the starting index.
std::vector<float> FmBell(double hz, double seconds, double ratio, double brightness, double tau) {
  std::vector<float> out = Silence(std::max(seconds, 7.0 * tau));
  Oscillator modulator;
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double index = brightness * ExpDecay(t, tau * 0.35);
    const double mod = modulator.Sine(hz * ratio, kRate) * index;
    phase += hz / kRate;
    out[i] = static_cast<float>(std::sin(kTwoPi * phase + mod) * AttackDecay(t, 0.001, tau));
  }
  return out;
}

// A soft plucked tone: sine with a little second and third harmonic, quick attack.
std::vector<float> Pluck(double hz, double seconds, double tau, double brightness = 0.3) {
  std::vector<float> out = Silence(std::max(seconds, 7.0 * tau));
  Oscillator a, b, c;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double bright = brightness * ExpDecay(t, tau * 0.3);
    const double v = a.Sine(hz, kRate) + bright * b.Sine(2.0 * hz, kRate) + 0.5 * bright * c.Sine(3.0 * hz, kRate);
    out[i] = static_cast<float>(v * AttackDecay(t, 0.002, tau));
  }
  return out;
}

Sound Explosion() {
  Rng rng(0xB00Bu);
  const double length = 2.4;
  std::vector<float> out = Silence(length);
  Svf crackFilter, bodyFilter, rumbleFilter;
  Oscillator sub;
  OnePole brown, flutter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double white = rng.Bipolar();
    // Crack: the first bright instant of the blast.
    const double crack = crackFilter.High(white, 1800.0, 0.7, kRate) * AttackDecay(t, 0.0004, 0.012);
    // Body: noise whose low pass closes from bright to dark as the blast spreads.
    const double bodyCutoff = 160.0 + 5200.0 * ExpDecay(t, 0.14);
    const double body = bodyFilter.Low(white, bodyCutoff, 0.9, kRate) * AttackDecay(t, 0.002, 0.42);
    // Sub thump: a sine falling from 130 Hz to 38 Hz.
    const double subHz = 38.0 + 92.0 * ExpDecay(t, 0.08);
    const double thump = sub.Sine(subHz, kRate) * AttackDecay(t, 0.001, 0.32);
    // Rumble tail: dark brown noise with a slow wobble.
    const double brownNoise = brown.Low(white, 90.0, kRate) * 6.0;
    const double wobble = 0.75 + 0.25 * std::tanh(8.0 * flutter.Low(rng.Bipolar(), 4.0, kRate));
    const double rumble = rumbleFilter.Low(brownNoise, 140.0, 0.7, kRate) * (1.0 - ExpDecay(t, 0.06)) *
                          ExpDecay(t, 0.85) * wobble;
    out[i] = static_cast<float>(0.55 * crack + 1.0 * body + 0.95 * thump + 0.9 * rumble);
  }
  // Debris: falling pieces, dense at first, thinning out.
  for (double t = 0.06; t < 1.7;) {
    const double rate = 45.0 * ExpDecay(t, 0.45) + 2.0;
    t += -std::log(1.0 - rng.Uniform()) / rate;
    if (t >= 1.7) break;
    const bool chunk = rng.Uniform() < 0.25;
    const double centre = chunk ? rng.Range(180.0, 450.0) : rng.Range(900.0, 4200.0);
    const auto grain = Grain(rng, chunk ? 0.09 : 0.04, centre, chunk ? 2.0 : 3.5, chunk ? 0.03 : rng.Range(0.004, 0.012));
    const double loudness = rng.Range(0.15, 0.45) * (0.35 + 0.65 * ExpDecay(t, 0.6)) * (chunk ? 2.2 : 1.0);
    MixInto(out, grain, SampleOf(t), loudness, kRate);
  }
  // Gentle saturation glues the layers and adds weight.
  for (float& s : out) s = static_cast<float>(std::tanh(1.6 * s) / std::tanh(1.6));
  return Make("explosion", std::move(out), -1.0, 0.15);
}

Sound Fuse() {
  // A burning fuse, made to loop seamlessly: the extra 0.15 s is cross-faded over the start.
  Rng rng(0xF05Eu);
  const double length = 1.2, overlap = 0.15;
  std::vector<float> raw = Silence(length + overlap);
  Svf hiss, sparkle;
  OnePole flutter;
  for (size_t i = 0; i < raw.size(); ++i) {
    const double white = rng.Bipolar();
    const double base = hiss.High(white, 2600.0, 0.6, kRate);
    const double bright = sparkle.Band(white, 6500.0, 0.9, kRate);
    const double amount = 0.65 + 0.35 * std::tanh(6.0 * flutter.Low(rng.Bipolar(), 18.0, kRate));
    raw[i] = static_cast<float>((0.45 * base + 0.8 * bright) * amount);
  }
  // Crackles: little pops of burning powder.
  for (double t = 0.0; t < length + overlap;) {
    t += -std::log(1.0 - rng.Uniform()) / 28.0;
    const auto pop = Grain(rng, 0.012, rng.Range(2500.0, 7500.0), 2.5, rng.Range(0.0012, 0.003));
    MixInto(raw, pop, SampleOf(t), rng.Range(0.6, 1.6), kRate);
  }
  const size_t n = SampleOf(length), fade = SampleOf(overlap);
  std::vector<float> out(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n));
  for (size_t i = 0; i < fade; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(fade);
    // Equal power: the two noises are unrelated.
    out[i] = static_cast<float>(raw[i] * std::sin(0.5 * kPi * x) + raw[n + i] * std::cos(0.5 * kPi * x));
  }
  Sound sound{"fuse", kRate, 1, std::move(out), true};
  Finish(sound, -6.0);
  return sound;
}

Sound Click() {
  Rng rng(0xC11Cu);
  std::vector<float> out = Silence(0.085);
  Oscillator body, overtone;
  Svf tickFilter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double hz = 620.0 + 1500.0 * ExpDecay(t, 0.006);  // a quick downward "pop"
    const double tone = body.Sine(hz, kRate) * AttackDecay(t, 0.0006, 0.016);
    const double ring = overtone.Sine(2.0 * hz * 1.01, kRate) * AttackDecay(t, 0.0004, 0.006);
    const double tick = tickFilter.Band(rng.Bipolar(), 4200.0, 1.2, kRate) * AttackDecay(t, 0.0002, 0.0015);
    out[i] = static_cast<float>(tone + 0.25 * ring + 0.5 * tick);
  }
  return Make("click", std::move(out), -6.0, 0.01);
}

Sound Coin() {
  std::vector<float> out = Silence(0.7);
  const double first = MidiToHz(83), second = MidiToHz(88);  // B5 then E6
  const double split = 0.075;
  Oscillator sq, sine, shimmer;
  Svf tone;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const bool late = t >= split;
    const double hz = late ? second : first;
    // One envelope across both notes: the jump in pitch is phase-continuous, so nothing clicks.
    const double env = late ? ExpDecay(t - split, 0.2) : std::min(1.0, t / 0.001);
    const double v = 0.55 * sine.Sine(hz, kRate) + 0.3 * sq.Square(hz, kRate, 0.5);
    const double sparkle = late ? 0.18 * shimmer.Sine(2.0 * second, kRate) * ExpDecay(t - split, 0.07) : 0.0;
    out[i] = static_cast<float>(tone.Low(v, 5200.0, 0.7, kRate) * env + sparkle);
  }
  return Make("coin", std::move(out), -7.0, 0.05);
}

Sound CashIn() {
  Rng rng(0xCA54u);
  std::vector<float> out = Silence(1.1);
  // "Ka": the drawer's clack.
  Svf clackFilter;
  Oscillator thunk;
  for (size_t i = 0; i < SampleOf(0.3); ++i) {
    const double t = TimeOf(i);
    const double clack = clackFilter.Band(rng.Bipolar(), 2800.0, 2.0, kRate) * AttackDecay(t, 0.0005, 0.012);
    const double low = thunk.Sine(140.0 + 120.0 * ExpDecay(t, 0.01), kRate) * AttackDecay(t, 0.001, 0.03);
    out[i] += static_cast<float>(0.7 * clack + 0.6 * low);
  }
  // "Ching": a bright A-major arpeggio of metallic bells.
  const double notes[] = {MidiToHz(93), MidiToHz(97), MidiToHz(100), MidiToHz(105)};  // A6 C#7 E7 A7
  for (int k = 0; k < 4; ++k) {
    const double start = 0.07 + 0.035 * k;
    MixInto(out, FmBell(notes[k], 1.0, 1.41, 2.2, k == 3 ? 0.35 : 0.22), SampleOf(start), k == 3 ? 0.45 : 0.32, kRate);
    MixInto(out, Pluck(notes[k], 0.6, 0.25, 0.2), SampleOf(start), 0.25, kRate);
  }
  // Coins rattling into the drawer.
  for (int k = 0; k < 9; ++k) {
    const double t = rng.Range(0.05, 0.45);
    MixInto(out, Grain(rng, 0.02, rng.Range(5000.0, 9000.0), 6.0, 0.004), SampleOf(t), rng.Range(0.3, 0.7), kRate);
  }
  return Make("cash_in", std::move(out), -3.0, 0.1);
}

// A whoosh: band-passed noise sweeping between `fromHz` and `toHz`, with a faint tonal glide.
std::vector<float> Swoosh(uint64_t seed, double length, double fromHz, double toHz, double peakAt) {
  Rng rng(seed);
  std::vector<float> out = Silence(length);
  Svf band, air;
  Oscillator glide;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double x = t / length;
    const double sweep = fromHz * std::pow(toHz / fromHz, x);
    // Rise to the peak, then fall; smooth at both ends.
    const double shape = x < peakAt ? std::sin(0.5 * kPi * x / peakAt) : std::cos(0.5 * kPi * (x - peakAt) / (1.0 - peakAt));
    const double env = shape * shape;
    const double white = rng.Bipolar();
    const double noise = band.Band(white, sweep, 1.4, kRate) + 0.07 * air.High(white, 5000.0, 0.7, kRate);
    const double tone = 0.12 * glide.Sine(sweep * 0.35, kRate);
    out[i] = static_cast<float>((noise + tone) * env);
  }
  return out;
}

Sound SwooshOpen() { return Make("swoosh_open", Swoosh(0x0BE7u, 0.38, 380.0, 3600.0, 0.65), -6.0, 0.005); }
Sound SwooshClose() { return Make("swoosh_close", Swoosh(0xC105u, 0.32, 3400.0, 360.0, 0.3), -6.0, 0.005); }

Sound Claim() {
  Rng rng(0xC1A1u);
  std::vector<float> out = Silence(0.9);
  const int notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  for (int k = 0; k < 4; ++k) {
    const bool last = k == 3;
    MixInto(out, Pluck(MidiToHz(notes[k]), 0.8, last ? 0.32 : 0.16, 0.45), SampleOf(0.055 * k), last ? 0.55 : 0.4, kRate);
    MixInto(out, FmBell(MidiToHz(notes[k] + 12), 0.5, 2.0, 1.2, 0.12), SampleOf(0.055 * k), 0.12, kRate);
  }
  // Twinkles over the last note.
  for (int k = 0; k < 6; ++k) {
    const double t = 0.18 + 0.06 * k + rng.Range(0.0, 0.03);
    MixInto(out, FmBell(rng.Range(3500.0, 5200.0), 0.12, 1.0, 0.6, 0.03), SampleOf(t), 0.12 * (1.0 - k / 7.0), kRate);
  }
  // A soft echo a little later.
  std::vector<float> echoed = out;
  MixInto(echoed, out, SampleOf(0.11), 0.25, kRate);
  return Make("claim", std::move(echoed), -4.0, 0.08);
}

// A bright brass-like synth voice: two detuned saws through a low pass that opens on the attack.
std::vector<float> BrassNote(double hz, double length, double gate, double vibratoFrom) {
  std::vector<float> out = Silence(std::max(length, gate + 0.9));
  Oscillator a, b, vibrato;
  Svf filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double depth = t > vibratoFrom ? std::min(1.0, (t - vibratoFrom) / 0.2) * 0.006 : 0.0;
    const double f = hz * (1.0 + depth * vibrato.Sine(5.5, kRate));
    const double v = 0.5 * a.Saw(f * 1.003, kRate) + 0.5 * b.Saw(f * 0.997, kRate);
    const double env = Adsr(t, 0.012, 0.12, 0.7, gate, 0.12);
    const double cutoff = 700.0 + 3800.0 * Adsr(t, 0.02, 0.15, 0.45, gate, 0.1);
    out[i] = static_cast<float>(filter.Low(v, cutoff, 0.9, kRate) * env);
  }
  return out;
}

// Adds a reverb tail (mono sum of the stereo reverb) to a mono sound.
std::vector<float> WithReverb(const std::vector<float>& dry, double mix, double tailSeconds) {
  std::vector<float> out(dry.size() + SampleOf(tailSeconds), 0.0f);
  Reverb reverb(kRate, 0.8, 0.35);
  for (size_t i = 0; i < out.size(); ++i) {
    const double x = i < dry.size() ? dry[i] : 0.0;
    double l, r;
    reverb.Process(x * 0.05, l, r);
    out[i] = static_cast<float>(x + mix * 0.5 * (l + r));
  }
  return out;
}

Sound Success() {
  std::vector<float> out = Silence(2.05);
  // Pick-up notes G5 C6 E6 G6, then a held C major chord.
  const int run[] = {79, 84, 88, 91};
  for (int k = 0; k < 4; ++k) {
    MixInto(out, BrassNote(MidiToHz(run[k]), 0.3, 0.07, 1.0), SampleOf(0.085 * k), 0.35, kRate);
    MixInto(out, Pluck(MidiToHz(run[k] + 12), 0.3, 0.1, 0.3), SampleOf(0.085 * k), 0.12, kRate);
  }
  const double chordAt = 0.36;
  for (int note : {72, 76, 79, 84}) MixInto(out, BrassNote(MidiToHz(note), 1.2, 0.75, 0.3), SampleOf(chordAt), 0.26, kRate);
  MixInto(out, FmBell(MidiToHz(96), 1.2, 3.5, 1.5, 0.4), SampleOf(chordAt), 0.2, kRate);
  MixInto(out, Pluck(MidiToHz(48), 1.0, 0.35, 0.2), SampleOf(chordAt), 0.35, kRate);  // low C underneath
  return Make("success", WithReverb(out, 0.35, 0.3), -3.0, 0.25);
}

Sound Failure() {
  // A sad descending "wah wah wah waaah".
  struct Note {
    int midi;
    double start, gate;
  } notes[] = {{67, 0.0, 0.24}, {66, 0.3, 0.24}, {65, 0.6, 0.24}, {64, 0.9, 0.75}};
  std::vector<float> out = Silence(2.0);
  for (const Note& note : notes) {
    const bool last = note.gate > 0.5;
    std::vector<float> voice = Silence(note.gate + 0.6);
    Oscillator a, b, vibrato;
    Svf wah;
    const double hz = MidiToHz(note.midi);
    for (size_t i = 0; i < voice.size(); ++i) {
      const double t = TimeOf(i);
      // The last note wobbles and sags as it dies away.
      const double wobble = last ? std::min(1.0, t / 0.25) * 0.025 * vibrato.Sine(6.0, kRate) : 0.0;
      const double sag = last ? -0.05 * std::max(0.0, (t - 0.35) / 0.5) : 0.0;
      const double f = hz * (1.0 + wobble + sag);
      const double v = 0.6 * a.Square(f, kRate, 0.42) + 0.4 * b.Saw(f * 1.004, kRate);
      const double cutoff = 450.0 + 1400.0 * Adsr(t, 0.06, 0.18, 0.4, note.gate, 0.1);  // the "wah"
      voice[i] = static_cast<float>(wah.Low(v, cutoff, 2.2, kRate) * Adsr(t, 0.02, 0.25, 0.75, note.gate, 0.09));
    }
    MixInto(out, voice, SampleOf(note.start), 0.5, kRate);
  }
  return Make("failure", WithReverb(out, 0.2, 0.2), -5.0, 0.2);
}

Sound Footstep() {
  Rng rng(0xF007u);
  std::vector<float> out = Silence(0.16);
  Svf thudFilter, scuffFilter;
  Oscillator tap;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double white = rng.Bipolar();
    const double thud = thudFilter.Low(white, 520.0, 0.8, kRate) * AttackDecay(t, 0.002, 0.032);
    const double knock = tap.Sine(70.0 + 60.0 * ExpDecay(t, 0.015), kRate) * AttackDecay(t, 0.0015, 0.03);
    const double scuff = scuffFilter.Band(white, 2400.0, 1.3, kRate) * AttackDecay(t - 0.004, 0.001, 0.012);
    out[i] = static_cast<float>(2.2 * thud + 0.6 * knock + 0.22 * scuff);
  }
  return Make("footstep", std::move(out), -8.0, 0.03);
}

Sound Splash() {
  Rng rng(0x5A1Au);
  std::vector<float> out = Silence(1.2);
  Oscillator plop;
  Svf bodyFilter, gloopFilter, sprayFilter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = TimeOf(i);
    const double white = rng.Bipolar();
    // The plop of something entering the water: a quick upward sweep.
    const double plopHz = 240.0 + 700.0 * std::min(1.0, t / 0.045);
    const double bloop = plop.Sine(plopHz, kRate) * AttackDecay(t, 0.002, 0.03);
    // The sploosh: noise whose low pass closes as the water settles, with a hollow resonance.
    const double bodyCutoff = 700.0 + 5300.0 * ExpDecay(t, 0.1);
    const double body = bodyFilter.Low(white, bodyCutoff, 1.3, kRate) * AttackDecay(t - 0.008, 0.008, 0.2);
    const double gloop = gloopFilter.Band(white, 520.0 + 200.0 * ExpDecay(t, 0.2), 4.0, kRate) * AttackDecay(t - 0.01, 0.01, 0.25);
    const double spray = sprayFilter.High(white, 3200.0, 0.7, kRate) * AttackDecay(t - 0.012, 0.006, 0.07);
    out[i] = static_cast<float>(0.5 * bloop + 0.9 * body + 0.9 * gloop + 0.35 * spray);
  }
  // Droplets falling back: little upward chirps, thinning out.
  for (double t = 0.06; t < 1.0;) {
    t += -std::log(1.0 - rng.Uniform()) / (55.0 * ExpDecay(t, 0.3) + 6.0);
    if (t >= 1.0) break;
    const double f0 = rng.Range(900.0, 2600.0), rise = rng.Range(1.4, 2.0), len = rng.Range(0.012, 0.03);
    std::vector<float> drop = Silence(len + 0.02);
    Oscillator osc;
    for (size_t i = 0; i < drop.size(); ++i) {
      const double u = TimeOf(i);
      drop[i] = static_cast<float>(osc.Sine(f0 * std::pow(rise, std::min(1.0, u / len)), kRate) * AttackDecay(u, 0.001, len * 0.45));
    }
    MixInto(out, drop, SampleOf(t), rng.Range(0.2, 0.45) * (0.4 + 0.6 * ExpDecay(t, 0.4)), kRate);
  }
  return Make("splash", std::move(out), -3.0, 0.1);
}

}  // namespace

std::vector<Sound> MakeEffects() {
  std::vector<Sound> sounds;
  sounds.push_back(Explosion());
  sounds.push_back(Fuse());
  sounds.push_back(Click());
  sounds.push_back(Coin());
  sounds.push_back(CashIn());
  sounds.push_back(SwooshOpen());
  sounds.push_back(SwooshClose());
  sounds.push_back(Claim());
  sounds.push_back(Success());
  sounds.push_back(Failure());
  sounds.push_back(Footstep());
  sounds.push_back(Splash());
  return sounds;
}

}  // namespace synth

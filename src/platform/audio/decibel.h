// Conversions between linear gain and decibels as the mixer uses them.
//
//   decibels = 20 · log10(linear)        linear = 10^(decibels / 20)
//
// −80 dB is the floor and means silence: a linear gain of 0 (or below 0.0001) reads as −80 dB,
// and −80 dB (or less) plays as a gain of exactly 0. +20 dB (×10) is the loudest a mixer
// parameter takes.
#pragma once

namespace engine {

inline constexpr float kSilenceDecibels = -80.0f;
inline constexpr float kMaxDecibels = 20.0f;

// 20·log10(linear), never below −80.
float LinearToDecibels(float linear);
// 10^(decibels/20); exactly 0 at −80 dB and below.
float DecibelsToLinear(float decibels);

}  // namespace engine

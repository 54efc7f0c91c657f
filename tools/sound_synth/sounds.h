// The game's sounds as recipes: each function synthesises one finished sound.
#pragma once

#include "wav_writer.h"

#include <vector>

namespace synth {

// Explosion, fuse, click, coin, cash-in, swoosh open and close, claim, success, failure, footstep,
// splash: mono at the device rate, finished (normalised, faded).
std::vector<Sound> MakeEffects();
// The cheerful music loop: stereo at the device rate, 8 bars at 128 beats per minute (15 s),
// seamless, written as Ogg Vorbis.
Sound MakeMusicLoop();

}  // namespace synth

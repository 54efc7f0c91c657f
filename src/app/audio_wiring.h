// Creates the audio layer's persistent objects (sound manager, click sound), makes the
// configuration set the haptic interval, and starts the game music with the first level. Sound and
// haptic requests of every layer reach them through Feedback (audio/feedback.h). Call once the
// engine systems exist and before the boot initialises the configuration.
#pragma once

namespace engine {
class AudioEngine;
class Runtime;
}  // namespace engine

namespace Tolvek {

void ConnectAudio(engine::Runtime& runtime, engine::AudioEngine& audio);

}  // namespace Tolvek

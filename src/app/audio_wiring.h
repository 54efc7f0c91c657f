// Connects the sound manager and the haptic player to the layers that call them through
// connection points (the wallet and interface framework's AppFeedback, the gameplay's
// GameFeedback), and starts the game music. Call once the engine systems exist and before the
// boot initialises the configuration.
#pragma once

namespace engine {
class AudioEngine;
class Runtime;
}  // namespace engine

namespace Tolvek {

void ConnectAudio(engine::Runtime& runtime, engine::AudioEngine& audio);

}  // namespace Tolvek

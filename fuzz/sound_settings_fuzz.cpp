// libFuzzer target for "sound.settings": any bytes are refused with a located message, or read
// into settings whose volumes are finite and that survive a write and a second read unchanged.
#include "audio/sound_manager_settings.h"
#include "fuzz_support.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Tolvek;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto stream = engine::nrbf::ReadClassStream(bytes);
  if (!stream) return 0;
  auto settings = FromClassObject(stream.Value());
  if (!settings) {
    if (settings.Error().empty()) fuzzing::Broken("sound_settings_fuzz", "error without a message");
    return 0;
  }
  const SoundManagerSettings& read = settings.Value();
  for (float volume : {read.MasterVolume, read.MusicVolume, read.SfxVolume, read.UIVolume}) {
    if (!std::isfinite(volume)) fuzzing::Broken("sound_settings_fuzz", "a volume that is not finite was accepted");
  }
  auto again = engine::nrbf::ReadClassStream(engine::nrbf::WriteClassStream(ToClassObject(read)));
  if (!again) fuzzing::Broken("sound_settings_fuzz", "written settings do not read: " + again.Error().Describe());
  auto second = FromClassObject(again.Value());
  if (!second || !(second.Value() == read)) fuzzing::Broken("sound_settings_fuzz", "settings do not survive a write and a read");
  return 0;
}

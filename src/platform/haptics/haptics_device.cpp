/*
 * Passes haptic requests to the current device unless the switch is off or the kind is None. The
 * counting device is held separately, so its count survives while another device is in use.
 */
#include "platform/haptics/haptics_device.h"

namespace engine {
namespace {

class CountingDevice final : public HapticsDevice {
 public:
  void Play(HapticKind) override { ++played; }
  int played = 0;
};

// Must stay above g_device, which copies this pointer during initialisation.
std::shared_ptr<CountingDevice> g_counting = std::make_shared<CountingDevice>();
std::shared_ptr<HapticsDevice> g_device = g_counting;
bool g_active = true;

}  // namespace

void Haptics::SetHapticsActive(bool active) { g_active = active; }
bool Haptics::hapticsActive() { return g_active; }

void Haptics::Play(HapticKind kind) {
  if (g_active && g_device && kind != HapticKind::None) g_device->Play(kind);
}

void Haptics::SetDevice(std::shared_ptr<HapticsDevice> device) {
  g_device = device ? std::move(device) : std::shared_ptr<HapticsDevice>(g_counting);
}

int Haptics::playedCount() { return g_counting->played; }

}  // namespace engine

/*
 * Holds the one shared settings record, built when first asked for.
 */
#include "platform/render/render_settings.h"

namespace engine {

RenderSettings& RenderSettings::Current() {
  static RenderSettings settings;
  return settings;
}

}  // namespace engine

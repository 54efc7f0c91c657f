// Which visual theme is in force: a fixed one, or rotation by the player's progress.
#pragma once

#include <cstdint>

namespace Tolvek {

struct ThemeSettings {
  int32_t selectedTheme = -1;            // -1: rotate themes by progress
  int32_t levelCountBeforeNewTheme = 1;  // levels done per theme
};

}  // namespace Tolvek

// Builders of the screen fade, the launch cover and the title banner for scenes made in code.
//
//   FadeManager* fades = CreateFadeManager(scene);       // its own canvas, drawn over every other
//   CreateLaunchGameFade(*fades);                         // the launch cover, over the effects
//   AnimatorTitleBanner* banner = CreateTitleBanner(*winPanelNode, "LEVEL COMPLETE", "LEVEL 12");
//
// The fade's canvas is a root canvas of its own with `kFadeCanvasSortingOrder`: a fade placed
// under the interface's canvas would be drawn under whatever screen is added after it.
#pragma once

#include "ui/framework/fade_effects.h"
#include "ui/framework/fade_manager.h"
#include "ui/framework/launch_game_fade.h"
#include "ui/framework/move_scale_fade_rect_tfm.h"
#include "ui/framework/title_banner.h"

#include "platform/scene/scene.h"

#include <memory>
#include <string>

namespace Tolvek {

inline constexpr int kFadeCanvasSortingOrder = 1000;

// A root canvas (1080x1920 reference, like the interface's) carrying the FadeManager with its
// logo and simple effects. The manager wakes at once and shows its black screen.
FadeManager* CreateFadeManager(engine::Scene& scene, const std::string& name = "FadeCanvas");

// The opaque launch cover on the fade manager's canvas, drawn over the effects.
LaunchGameFade* CreateLaunchGameFade(FadeManager& fadeManager, const std::string& name = "LaunchGameFade");

// A title banner anchored at the top centre of `parent`: a rounded, shadowed ribbon with the
// title (bold, letters popping in) and a level pill under it. Starts hidden; the screen plays it
// (ResetToHiddenAnimation, PlayShowAnimation, PlayHideAnimation).
AnimatorTitleBanner* CreateTitleBanner(engine::Node& parent, const std::string& title, const std::string& levelText,
                                       glm::vec2 anchoredPosition = {0.0f, -300.0f},
                                       const std::string& name = "TitleBanner");

// The banner's state machine: states "Hidden", "Showing", "Shown", "Hiding" on the triggers
// "Reset", "Show", "Hide"; tracks "dropY" (the body's height above its place), "alpha" (body),
// "titlePop" (letter progress) and "levelAlpha" (level pill). Shared by every stock banner.
std::shared_ptr<const engine::AnimatorController> TitleBannerController();

// The opening picture of the logo fade: the game's bomb cut out of a black square (made once).
engine::ui::Sprite LogoOpeningSprite();

}  // namespace Tolvek

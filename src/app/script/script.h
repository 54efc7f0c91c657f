// UI test scripts: one step per line, read into steps that the script runner plays through the real
// pointer and key input of the running game (script_runner.h).
//
//   tap NAME                      the visible interactable button whose node is NAME or whose label
//                                 reads NAME (waits up to 10 s of game time for it); OUTER/NAME
//                                 asks for the one inside a node named OUTER (Upgrade1/classicBtn)
//   tap-any NAME1 NAME2 ...       the first of the names that can be tapped
//   key NAME                      press and release a key (escape, space, return, a, 1, f1, ...)
//   drag X1 Y1 X2 Y2 [SECONDS]    a finger moved in reference pixels (1080x1920, top-left origin)
//   set-slider NAME VALUE         the visible slider whose node (or a node above it) is NAME is
//                                 dragged by a finger from its knob to VALUE (0 to 1 along it) and
//                                 released; fails when it does not end there (waits up to 10 s for it)
//   wait SECONDS                  game time
//   wait-for KIND [TIMEOUT]       until the current panel or the active popup is of class KIND, or a
//                                 simulated ad of that class (EditorInterstitial, EditorRewardedVideo)
//                                 is on screen
//   expect-none KIND [SECONDS]    no panel, popup or simulated ad of class KIND is on screen now, nor
//                                 in any frame of the next SECONDS of game time (an ad that is
//                                 loading stops the game's time, so it is seen before the end)
//   place-bombs [none|losing]     the level's stored winning placement, touched in; "none": nothing;
//                                 "losing": one bomb whose cut leaves the building over the line
//                                 (app/autoplay/losing_bomb.h; fails on a level that has none)
//   expect-text TEXT              some visible text contains TEXT
//   expect-currency NAME OP N     the wallet's balance compared with N, OP one of = > <
//   expect-bar NAME OP N          the same for the currency bar's counter, once it has stopped
//                                 counting and every coin has landed (waits up to 10 s)
//   expect-saved NAME OP N        the same for the balance in the save file on disk
//   remember NAME                 notes the wallet's balance; an expect step's N written +K then
//                                 means that balance plus K (expect-currency Coin = +100)
//   expect-equipped TYPE [not] ITEM  the item worn of a content type (CHARACTER_SKIN, ...) is ITEM
//                                 (or, with not, anything else)
//   expect-upgrade UPGRADE OP N   the levels bought of an upgrade (Upgrade0, ...) compared with N
//   expect-switch NAME on|off     the settings switch row NAME (vibrationElement, ...) shows on or off
//   screenshot FILE               a PNG of the window (headless runs note it and go on)
//   ad finish                     the simulated ad on screen (waits for one) is watched to the end and
//                                 closed: the claim or close button once it appears
//   ad close                      the simulated ad is left early: the video's skip; an interstitial
//                                 as soon as its close button appears
//   store fail | store cancel     the desktop store's next purchase fails / is cancelled by the player
//
// `#` outside double quotes starts a comment; a name or file with spaces goes in double quotes;
// expect-text takes the rest of its line. Errors name the file, the line and the problem.
#pragma once

#include "platform/input/input.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tolvek {

// How far a step got in one frame.
struct StepOutcome {
  enum class State { Running, Done, Failed };
  State state = State::Running;
  std::string message{};  // Done: what happened (may be empty); Failed: why

  static StepOutcome Running() { return {}; }
  static StepOutcome Done(std::string message = {}) { return {State::Done, std::move(message)}; }
  static StepOutcome Failed(std::string message) { return {State::Failed, std::move(message)}; }
};

// Time since a step began, in seconds of game time (paused with the game), and the frame's share
// of it; the unscaled forms go on while the game's time scale is 0.
struct StepClock {
  float elapsed = 0.0f;
  float deltaTime = 0.0f;
  float unscaledElapsed = 0.0f;
  float unscaledDeltaTime = 0.0f;
  int frames = 0;  // frames run since the step began (0 on its first call)
};

enum class StepKind {
  Tap,
  TapAny,
  Key,
  Drag,
  SetSlider,
  Wait,
  WaitFor,
  ExpectNone,
  PlaceBombs,
  ExpectText,
  ExpectCurrency,
  ExpectEquipped,
  ExpectUpgrade,
  ExpectSwitch,
  Remember,
  Screenshot,
  Ad,
  Store,
  Custom,  // made in code (the autoplay), never read from a file
};

struct ScriptStep {
  StepKind kind = StepKind::Wait;
  int line = 0;        // in the script file (0 for steps made in code)
  std::string source;  // the step as written, for the log
  std::vector<std::string> names{};  // tap / tap-any: buttons; set-slider: the slider; wait-for, expect-none: the class;
                                     // expect-currency: the currency
  std::string text{};                // expect-text: the text looked for; screenshot: the file
  engine::KeyCode key = engine::KeyCode::None;
  glm::vec2 from{0.0f};  // drag, reference pixels
  glm::vec2 to{0.0f};
  float seconds = 0.0f;  // wait, drag, expect-none: duration; tap, tap-any, wait-for, set-slider: time limit
  float value = 0.0f;    // set-slider: where the slider ends, 0 to 1
  bool none = false;     // place-bombs none; expect-switch off
  bool losing = false;   // place-bombs losing
  char op = '=';         // expect-currency, expect-upgrade
  uint64_t amount = 0;
  bool relative = false;  // expect-*: the amount adds to the balance noted by `remember`
  std::function<StepOutcome(const StepClock&)> custom{};
  // Steps made in code may be conditional: asked when the step comes up, false skips it.
  std::function<bool()> when{};
};

// Defaults of the optional arguments and the fixed waits.
constexpr float kTapTimeoutSeconds = 10.0f;
constexpr float kWaitForTimeoutSeconds = 30.0f;
constexpr float kDragSeconds = 0.3f;
// The reference canvas that script coordinates are given in.
constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;

struct ScriptParseResult {
  std::vector<ScriptStep> steps;
  std::string error;  // "FILE:LINE: problem", empty when the script is valid
};

// Reads a whole script; `fileName` is only used in messages.
ScriptParseResult ParseScript(std::string_view text, const std::string& fileName);
// Reads the file, then parses it ("FILE: cannot be read: ..." when it cannot be opened).
ScriptParseResult LoadScript(const std::string& path);

// Key names of the `key` step ("escape", "space", "a", "f1", ...), case ignored; None when unknown.
engine::KeyCode KeyFromName(std::string_view name);
// The names KeyFromName knows, for messages.
std::string KnownKeyNames();

}  // namespace Tolvek

/*
 * Plays a list of scripted steps against the running game: it queues mouse and key input, then
 * checks screens, texts, balances and saves. At each EndOfFrame, RunStage updates one clock and
 * advances the active step, an ActiveStep object that MakeStep builds when its turn comes. Running
 * keeps that object for the next frame, Done moves on within the same frame, and Failed ends the
 * script through Finish. Steps that send input are small state machines, since the effect of a
 * queued press is looked for on a later call. Balances noted by one step reach later ones through
 * the map in Remembered.
 */
#include "app/script/script_runner.h"

#include "app/application_manager.h"
#include "app/autoplay/losing_bomb.h"
#include "app/autoplay/solution_player.h"
#include "app/script/bomb_aim.h"
#include "app/script/ui_probe.h"
#include "config/enum_names.h"
#include "config/unlockable_content.h"
#include "data/game_datas.h"
#include "data/save_file.h"
#include "ui/meta/currency_counter.h"
#include "ui/meta/money_top_canvas.h"
#include "platform/device/data_folder.h"
#include "gameplay/bombs/bomb.h"
#include "gameplay/common/gameplay_random.h"
#include "gameplay/bombs/bomb_manager.h"
#include "gameplay/bombs/player_controller.h"
#include "gameplay/flow/game_manager.h"
#include "gameplay/flow/gameplay_services.h"
#include "gameplay/level/level.h"
#include "gameplay/level/level_registry.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/selectable.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/runtime.h"
#include "services/purchasing/desktop_store_agent.h"
#include "ui/framework/push_button.h"
#include "ui/screens/settings_panel.h"
#include "ui/screens/ads/editor_ad_screens.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>

namespace Tolvek {

namespace {

using engine::Input;

// A press is held this long before the release (game frames and real seconds, whichever is later).
constexpr int kHoldFrames = 3;
constexpr float kHoldSeconds = 0.08f;
// A screenshot that is not written within this much real time fails.
constexpr float kScreenshotSeconds = 10.0f;
// No step outlasts its own time limit by more than this in unscaled time, even while the game's
// time is paused.
constexpr float kStepUnscaledGrace = 120.0f;
// At most this many texts or buttons are listed in a message.
constexpr size_t kListedAtMost = 16;

// Rounds to whole units because it is used for messages only: (12.4, 7.6) reads "(12, 8)".
std::string Point(glm::vec2 p) { return fmt::format("({:.0f}, {:.0f})", p.x, p.y); }

// Lists at most kListedAtMost items and counts the rest, so 18 items print 16 and then " and 2
// more". An empty list gives an empty string.
std::string Quoted(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size() && i < kListedAtMost; ++i) text += (i ? ", \"" : "\"") + items[i] + "\"";
  if (items.size() > kListedAtMost) text += fmt::format(" and {} more", items.size() - kListedAtMost);
  return text;
}

// Unlike Quoted, this neither quotes nor shortens the list, so callers pass lists they want to see
// in full.
std::string Joined(const std::vector<std::string>& items, const char* separator = ", ") {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) text += (i ? separator : "") + items[i];
  return text;
}

// A null control or a selectable of another type gives nullptr. TapStep then has no listener to
// confirm the click, and reports the tap as one that did not click.
engine::ui::CallbackList<>* ClickList(engine::ui::Selectable* control) {
  if (auto* push = dynamic_cast<PushButton*>(control)) return &push->onClick;
  if (auto* button = dynamic_cast<engine::ui::Button*>(control)) return &button->onClick;
  return nullptr;
}

// The button's state in a few words, for the list of candidates.
std::string StateOf(const ButtonView& button, bool moving) {
  // The first obstacle wins: a hidden button that is also not interactable reads "hidden". The
  // caller decides `moving`, since one ButtonView holds no earlier position to compare with.
  if (!button.visible) return "hidden";
  if (!button.interactable) return "not interactable";
  if (!button.reachable) return "covered by " + button.coveredBy;
  if (moving) return "moving";
  return "ready";
}

}  // namespace

// One object lives for the length of one step and keeps its state between frames. The first
// Advance gets a zeroed clock, so frames == 0 marks the first call, and each later frame brings
// one more call until the outcome is Done or Failed. The object may also be destroyed while still
// running, so anything it registered elsewhere must be undone in its destructor.
class ScriptRunner::ActiveStep {
 public:
  virtual ~ActiveStep() = default;
  virtual StepOutcome Advance(const StepClock& clock) = 0;
};

namespace {

using ActiveStep = ScriptRunner::ActiveStep;

// --- tap, tap-any

class TapStep final : public ActiveStep {
 public:
  // Tap and TapAny share the whole search. Names are tried in the order given, so an earlier name
  // wins when two buttons are ready in the same frame.
  explicit TapStep(const ScriptStep& step) : m_names(step.names), m_limit(step.seconds), m_any(step.kind == StepKind::TapAny) {}
  // The runner can drop the step during the hold, on Stop or at the time limit, and the button
  // must not keep a listener of a finished step.
  ~TapStep() override { StopListening(); }

  StepOutcome Advance(const StepClock& clock) override {
    switch (m_phase) {
      case Phase::Seek: return Seek(clock);
      case Phase::Hold:
        m_holdUnscaled += clock.unscaledDeltaTime;
        // Both conditions must hold. At 60 frames per second three frames last only 0.05 s, so the
        // time decides and the release comes after five frames; at 20 frames per second two frames
        // already last 0.1 s, so the frame count decides. Unscaled time lets the hold end while
        // the game is paused.
        if (clock.frames - m_pressFrame >= kHoldFrames && m_holdUnscaled >= kHoldSeconds) {
          Input::QueueMouseButton(0, false, m_point);
          // The click is judged on the next call, which leaves the game a frame to take in the
          // queued release.
          m_phase = Phase::Released;
        }
        return StepOutcome::Running();
      case Phase::Released: {
        const bool clicked = m_clicked && *m_clicked;
        StopListening();
        if (!clicked) {
          return StepOutcome::Failed(fmt::format("the tap at {} did not click {}", Point(m_point), m_description));
        }
        return StepOutcome::Done(fmt::format("tapped {} at {}{}", m_description, Point(m_point),
                                             m_waited > 0.0f ? fmt::format(" after {:.2f} s", m_waited) : ""));
      }
    }
    return StepOutcome::Running();
  }

 private:
  enum class Phase { Seek, Hold, Released };

  // Searches afresh each frame and presses only when a name has exactly one visible, interactable
  // match that is also reachable and still. Stillness needs the centre from the frame before, so
  // the first call never presses.
  StepOutcome Seek(const StepClock& clock) {
    const std::vector<ButtonView> buttons = ListButtons();
    std::map<engine::Node*, glm::vec2> centres;
    for (const auto& button : buttons) {
      if (button.visible) centres[button.node] = button.centre;
    }
    // A button not seen in the frame before counts as moving. A centre going from x = 100 to 100.4
    // is still, one going to 101 is moving; a press on a sliding button could land beside it.
    auto moving = [&](const ButtonView& button) {
      auto it = m_previousCentres.find(button.node);
      return it == m_previousCentres.end() || glm::distance(it->second, button.centre) > 0.5f;
    };
    for (const std::string& name : m_names) {
      std::vector<const ButtonView*> live;
      for (const auto& button : buttons) {
        if (button.visible && button.interactable && button.Matches(name)) live.push_back(&button);
      }
      // Two live matches fail at once instead of waiting for the limit, because choosing one would
      // make the tap depend on list order. Reachability is not asked here, so a covered match
      // counts as well.
      if (live.size() > 1) {
        std::vector<std::string> described;
        for (const ButtonView* button : live) described.push_back(button->Describe() + " at " + Point(button->centre));
        return StepOutcome::Failed(fmt::format("{} visible interactable buttons match \"{}\": {}", live.size(), name,
                                               Joined(described)));
      }
      // A single match that is covered or moving is no failure: the next name gets its chance, and
      // the same search runs again next frame.
      if (live.size() == 1 && live.front()->reachable && !moving(*live.front())) return Press(*live.front(), clock);
    }
    // Stored only after the search, because moving() has to compare with the centres of the
    // previous frame.
    m_previousCentres = std::move(centres);
    if (clock.elapsed < m_limit) return StepOutcome::Running();

    // Out of time: say what there is.
    std::vector<std::string> matching, others;
    for (const auto& button : buttons) {
      const bool matches = std::any_of(m_names.begin(), m_names.end(), [&](const std::string& n) { return button.Matches(n); });
      if (matches) {
        matching.push_back(button.Describe() + " (" + StateOf(button, moving(button)) + ")");
      } else if (button.visible) {
        others.push_back(button.Describe() + (button.tappable() ? "" : " (" + StateOf(button, false) + ")"));
      }
    }
    // From here on only the message is built. It separates buttons that match a wanted name, with
    // the state of each, from the other visible ones, so that a wrong name can be told from a
    // blocked button.
    std::string wanted = m_any ? "none of " + Joined(m_names) : "no button \"" + m_names.front() + "\"";
    std::string message = fmt::format("{} could be tapped within {:.0f} s", wanted, m_limit);
    message += matching.empty() ? "; no button is named or labelled so" : "; matching: " + Joined(matching);
    message += others.empty() ? "; no other button is visible" : "; visible buttons: " + Joined(others);
    return StepOutcome::Failed(message);
  }

  // Keeps the centre in m_point, so that the release goes to the same spot as the press. The
  // listener is added before any input is queued, so the click cannot come before it.
  StepOutcome Press(const ButtonView& button, const StepClock& clock) {
    m_point = button.centre;
    m_description = button.Describe();
    m_waited = clock.elapsed;
    m_control = button.control;
    if (auto* list = ClickList(button.control)) {
      m_clicked = std::make_shared<bool>(false);
      // The lambda holds its own share of the flag, so it never refers to the step itself and
      // stays valid if the step is destroyed first.
      m_listener = list->AddListener([clicked = m_clicked] { *clicked = true; });
    }
    // The pointer is moved first, so that it is already over the button when the press arrives.
    Input::QueueMouseMotion(m_point);
    Input::QueueMouseButton(0, true, m_point);
    m_pressFrame = clock.frames;
    m_phase = Phase::Hold;
    return StepOutcome::Running();
  }

  // Can be called twice, as happens when the Released phase runs before the destructor: the handle
  // is set back to 0, which stands for no listener.
  void StopListening() {
    if (m_listener && m_control) {
      if (auto* list = ClickList(m_control.get())) list->RemoveListener(m_listener);
    }
    m_listener = 0;
  }

  std::vector<std::string> m_names;
  float m_limit;
  // Changes only the wording of the timeout message, "none of ..." instead of "no button ...".
  bool m_any;
  Phase m_phase = Phase::Seek;
  // Centres of the buttons that were visible in the last searched frame, keyed by node; moving()
  // compares against them.
  std::map<engine::Node*, glm::vec2> m_previousCentres;
  glm::vec2 m_point{0.0f};
  std::string m_description;
  // Time spent searching before the press. It is used for the report, which leaves out the "after"
  // part when it is 0.
  float m_waited = 0.0f;
  int m_pressFrame = 0;
  float m_holdUnscaled = 0.0f;
  engine::Ref<engine::ui::Selectable> m_control;
  // Null when the control has no click list; otherwise set to true by the listener.
  std::shared_ptr<bool> m_clicked;
  int m_listener = 0;
};

// --- key

class KeyStep final : public ActiveStep {
 public:
  // The name serves the report only; what is pressed is decided by step.key.
  explicit KeyStep(const ScriptStep& step) : m_key(step.key), m_name(step.names.empty() ? "" : step.names.front()) {}
  StepOutcome Advance(const StepClock& clock) override {
    // Down and up are queued on different frames, so the game has a frame in which the key is
    // held. The step takes three calls: down at frame 0, up at frame 1, done at frame 2.
    if (clock.frames == 0) {
      Input::QueueKey(m_key, true);
      return StepOutcome::Running();
    }
    if (clock.frames == 1) {
      Input::QueueKey(m_key, false);
      return StepOutcome::Running();
    }
    return StepOutcome::Done("pressed " + m_name);
  }

 private:
  engine::KeyCode m_key;
  std::string m_name;
};

// --- drag

class DragStep final : public ActiveStep {
 public:
  // The end points stay in reference coordinates and are converted on use, so a resized window
  // does not spoil them.
  explicit DragStep(const ScriptStep& step) : m_from(step.from), m_to(step.to), m_seconds(step.seconds) {}
  StepOutcome Advance(const StepClock& clock) override {
    // Reference points are turned into screen points each frame: the window may change size.
    const glm::vec2 from = ReferenceToScreen(m_from);
    const glm::vec2 to = ReferenceToScreen(m_to);
    // Comes a call after the release was queued, so the next step starts only once the game has
    // had a frame to handle it.
    if (m_released) return StepOutcome::Done(fmt::format("dragged from {} to {} on the screen", Point(from), Point(to)));
    if (clock.frames == 0) {
      Input::QueueMouseMotion(from);
      Input::QueueMouseButton(0, true, from);
      return StepOutcome::Running();
    }
    // The pointer follows elapsed time, not the frame count: with a length of 0.5 s, 0.25 s gives
    // t = 0.5, the middle of the way. The clamp keeps a long last frame from running past the end
    // point.
    const float t = std::min(clock.elapsed / m_seconds, 1.0f);
    const glm::vec2 at = glm::mix(from, to, t);
    Input::QueueMouseMotion(at);
    if (t >= 1.0f) {
      // The last motion has just reached the end point, so the release happens there and not at
      // some point short of it.
      Input::QueueMouseButton(0, false, to);
      m_released = true;
    }
    return StepOutcome::Running();
  }

 private:
  glm::vec2 m_from, m_to;
  float m_seconds;
  bool m_released = false;
};

// --- set-slider

class SetSliderStep final : public ActiveStep {
 public:
  // The value is a position along the slider from 0 to 1, as it is compared with normalizedValue()
  // at the end. The limit covers only the search, not the drag.
  explicit SetSliderStep(const ScriptStep& step) : m_name(step.names.front()), m_value(step.value), m_limit(step.seconds) {}

  StepOutcome Advance(const StepClock& clock) override {
    switch (m_phase) {
      case Phase::Seek: return Seek(clock);
      case Phase::Move: {
        // The clock has been running since the search began, so the time of the press is
        // subtracted. Without that, a long search would make the knob jump to the end in the first
        // frame.
        const float t = std::min((clock.elapsed - m_pressedAt) / kDragSeconds, 1.0f);
        Input::QueueMouseMotion(glm::mix(m_from, m_to, t));
        if (t >= 1.0f) {
          m_phase = Phase::Hold;
          // The hold is counted from the frame in which the pointer reached the target, not from
          // the press.
          m_holdFrame = clock.frames;
        }
        return StepOutcome::Running();
      }
      case Phase::Hold:
        // The finger rests on the value for a few frames, then lifts.
        if (clock.frames - m_holdFrame < kHoldFrames) return StepOutcome::Running();
        // The result is read on the next call, after the game has had a frame to process the
        // release.
        Input::QueueMouseButton(0, false, m_to);
        m_phase = Phase::Released;
        return StepOutcome::Running();
      case Phase::Released: {
        // The slider is fetched again through its reference, because its screen may have closed
        // while the drag was going on.
        engine::ui::Slider* slider = m_slider.get();
        if (!slider) return StepOutcome::Failed("the slider \"" + m_name + "\" went away during the drag");
        const float reached = slider->normalizedValue();
        // The drag works in screen points, so the slider rarely lands exactly on the value. A
        // target of 0.50 accepts 0.51 and rejects 0.53.
        if (std::abs(reached - m_value) > 0.02f) {
          return StepOutcome::Failed(fmt::format("the drag of \"{}\" from {} to {} left it at {:.2f}, not {:.2f}", m_name,
                                                 Point(m_from), Point(m_to), reached, m_value));
        }
        return StepOutcome::Done(fmt::format("dragged {} from {} to {}: {:.2f}", m_name, Point(m_from), Point(m_to), reached));
      }
    }
    return StepOutcome::Running();
  }

 private:
  enum class Phase { Seek, Move, Hold, Released };

  // Follows the same pattern as the button search: several live matches fail at once, and the
  // press waits until the knob has been seen twice at nearly the same place.
  StepOutcome Seek(const StepClock& clock) {
    const std::vector<SliderView> sliders = FindSliders(m_name);
    std::vector<const SliderView*> live;
    for (const auto& view : sliders) {
      if (view.visible && view.interactable) live.push_back(&view);
    }
    // Covered sliders count here too, so the name has to be unambiguous even before one of them
    // can be reached.
    if (live.size() > 1) {
      std::vector<std::string> described;
      for (const SliderView* view : live) described.push_back(view->node->name() + " at " + Point(view->knob));
      return StepOutcome::Failed(
          fmt::format("{} visible sliders are named \"{}\" or sit under it: {}", live.size(), m_name, Joined(described)));
    }
    if (live.size() == 1 && live.front()->reachable) {
      const SliderView& view = *live.front();
      // Still: a panel sliding in would carry the knob away from the finger.
      const bool still = m_previousKnob && glm::distance(*m_previousKnob, view.knob) <= 0.5f;
      // Updated only while exactly one live slider is reachable. The first sighting has nothing to
      // compare with, so the press comes on the second one at the earliest.
      m_previousKnob = view.knob;
      if (still) {
        m_slider = view.slider;
        m_from = view.knob;
        // Both ends of the drag are fixed at the moment of the press, and the later frames move
        // between these two points without looking the slider up again.
        m_to = view.PointAt(m_value);
        m_pressedAt = clock.elapsed;
        Input::QueueMouseMotion(m_from);
        Input::QueueMouseButton(0, true, m_from);
        m_phase = Phase::Move;
        return StepOutcome::Running();
      }
    }
    if (clock.elapsed < m_limit) return StepOutcome::Running();
    if (sliders.empty()) {
      return StepOutcome::Failed(fmt::format("no slider is named \"{}\" or sits under a node of that name", m_name));
    }
    std::vector<std::string> states;
    for (const auto& view : sliders) {
      // The causes are tested in the order in which the search needs them. A slider that passes
      // the first three was held back only because its knob had not come to rest.
      const std::string state = !view.visible        ? "hidden"
                                : !view.interactable ? "not interactable"
                                : !view.reachable    ? "covered by " + view.coveredBy
                                                     : "moving";
      states.push_back(view.node->name() + " (" + state + ")");
    }
    return StepOutcome::Failed(fmt::format("the slider \"{}\" could not be dragged within {:.0f} s: {}", m_name, m_limit,
                                           Joined(states)));
  }

  std::string m_name;
  float m_value;
  float m_limit;
  Phase m_phase = Phase::Seek;
  // Empty until a reachable knob has been seen, which keeps the first sighting from counting as
  // still.
  std::optional<glm::vec2> m_previousKnob;
  engine::Ref<engine::ui::Slider> m_slider;
  glm::vec2 m_from{0.0f};
  glm::vec2 m_to{0.0f};
  // Value of clock.elapsed at the press; the Move phase measures its progress from here.
  float m_pressedAt = 0.0f;
  int m_holdFrame = 0;
};

// --- expect-switch

class ExpectSwitchStep final : public ActiveStep {
 public:
  // For this step `none` carries the expected state: set means off, clear means on.
  explicit ExpectSwitchStep(const ScriptStep& step) : m_name(step.names.front()), m_on(!step.none) {}
  // Judged once, with no waiting. A switch that is still changing needs a wait step before this
  // one.
  StepOutcome Advance(const StepClock&) override {
    SettingsRadialElement* row = nullptr;
    // The persistent scene is searched as well, since a settings panel may live outside the active
    // one. The active scene can be null, hence the check in the loop.
    for (engine::Scene* scene : {engine::Runtime::Get().activeScene(), &engine::Runtime::Get().persistentScene()}) {
      if (!scene) continue;
      for (SettingsRadialElement* element : scene->FindComponents<SettingsRadialElement>(false)) {
        // Inactive rows are passed over, so a hidden panel with a row of the same name does not
        // answer. Of several active rows, the last one found counts.
        if (element->node().name() == m_name && element->node().activeInHierarchy()) row = element;
      }
    }
    if (!row) return StepOutcome::Failed("no switch row \"" + m_name + "\" is on screen");
    const char* shown = row->isOn() ? "on" : "off";
    if (row->isOn() != m_on) return StepOutcome::Failed(fmt::format("{} is {}, expected {}", m_name, shown, m_on ? "on" : "off"));
    return StepOutcome::Done(fmt::format("{} is {}", m_name, shown));
  }

 private:
  std::string m_name;
  bool m_on;
};

// --- wait, wait-for

class WaitStep final : public ActiveStep {
 public:
  // Waits in game time, so the wait stands still while the game does; the runner's unscaled limit
  // bounds it.
  explicit WaitStep(float seconds) : m_seconds(seconds) {}
  StepOutcome Advance(const StepClock& clock) override {
    // The small slack absorbs rounding in the summed frame times: sixty frames of 1/60 s may add
    // up to slightly less than 1, which would otherwise cost one more frame. A wait of 0 s ends in
    // its first call.
    return clock.elapsed + 1e-4f >= m_seconds ? StepOutcome::Done() : StepOutcome::Running();
  }

 private:
  float m_seconds;
};

// Looks at the screens before the time, so one that appears in the very frame the limit runs out
// still passes, and a limit of 0 makes this a single check.
class WaitForStep final : public ActiveStep {
 public:
  explicit WaitForStep(const ScriptStep& step) : m_kind(step.names.front()), m_limit(step.seconds) {}
  StepOutcome Advance(const StepClock& clock) override {
    const ScreenState screens = CurrentScreens();
    if (screens.Is(m_kind)) {
      return StepOutcome::Done(clock.elapsed > 0.0f ? fmt::format("{} after {:.2f} s", m_kind, clock.elapsed) : m_kind);
    }
    if (clock.elapsed < m_limit) return StepOutcome::Running();
    return StepOutcome::Failed(fmt::format("no {} within {:.0f} s: {}", m_kind, m_limit, screens.Describe()));
  }

 private:
  std::string m_kind;
  float m_limit;
};

// Fails as soon as a screen of the class shows, passes once the time has gone by without one.
class ExpectNoneStep final : public ActiveStep {
 public:
  explicit ExpectNoneStep(const ScriptStep& step) : m_kind(step.names.front()), m_seconds(step.seconds) {}
  StepOutcome Advance(const StepClock& clock) override {
    // Checked before the time, so the last frame of the span is covered too. With a length of 0
    // this is a single check of the current frame.
    const ScreenState screens = CurrentScreens();
    if (screens.Is(m_kind)) {
      return StepOutcome::Failed(clock.elapsed > 0.0f ? fmt::format("{} showed after {:.2f} s", m_kind, clock.elapsed)
                                                      : fmt::format("{} is on screen", m_kind));
    }
    if (clock.elapsed + 1e-4f < m_seconds) return StepOutcome::Running();
    return StepOutcome::Done(m_seconds > 0.0f ? fmt::format("no {} for {:g} s", m_kind, m_seconds) : "no " + m_kind);
  }

 private:
  std::string m_kind;
  float m_seconds;
};

// --- place-bombs

class PlaceBombsStep final : public ActiveStep {
 public:
  // Places the bombs one after another by real touches. The level is awaited once; then each bomb
  // goes through Aim, Hold and Verify, and Verify starts the next one. The losing variant differs
  // only in where its single bomb comes from and in the random seed set at the end.
  explicit PlaceBombsStep(const ScriptStep& step) : m_limit(step.seconds), m_losing(step.losing) {}

  StepOutcome Advance(const StepClock& clock) override {
    switch (m_phase) {
      case Phase::Ready: return WaitReady(clock);
      case Phase::Aim: return Aim(clock);
      case Phase::Hold: return Hold(clock);
      case Phase::Verify: return Verify(clock);
    }
    return StepOutcome::Running();
  }

 private:
  // Ready waits for a playable level, Aim presses on the piece, Hold keeps the finger down and
  // lifts it, and Verify checks the bomb that appeared.
  enum class Phase { Ready, Aim, Hold, Verify };

  // Why the level cannot take bombs yet ("" when it can).
  std::string NotReady() {
    GameManager* manager = GameManager::instance();
    // The order matters: the checks below use the manager and its level, so those are ruled out as
    // null first.
    if (!manager || !GameManager::levelLoaded || manager->inLoading() || !manager->level()) return "no level is loaded";
    if (manager->gameState() != GameState::InGame) {
      return fmt::format("the level is not in play (game state {})", GameStateName(manager->gameState()));
    }
    BombManager* bombs = manager->level()->bombManager();
    if (!bombs) return "the level has no bomb manager";
    if (bombs->bombsHaveExploded || bombs->isDetonating()) return "the bombs have gone off";
    if (!engine::Runtime::Get().FindObjectOfType<PlayerController>()) return "the scene has no player controller";
    if (!engine::Camera::main()) return "the scene has no camera";
    if (!engine::PhysicsWorld::Current()) return "there is no physics world";
    return {};
  }

  // The limit applies to this wait alone, and each bomb later gets the same limit of its own. The
  // step as a whole may thus outlast m_limit, bounded by the runner's unscaled limit.
  StepOutcome WaitReady(const StepClock& clock) {
    const std::string notReady = NotReady();
    if (!notReady.empty()) {
      if (clock.elapsed < m_limit) return StepOutcome::Running();
      return StepOutcome::Failed(fmt::format("after {:.0f} s {}", m_limit, notReady));
    }
    Level* level = GameManager::instance()->level();
    m_level = level;
    m_name = level->node().name();
    if (m_losing) {
      const LosingBombChoice choice = ChooseLosingBomb(*level);
      if (!choice.bomb) return StepOutcome::Failed(fmt::format("level \"{}\" has no losing bomb: {}", m_name, choice.why));
      // A list of one bomb, so the other phases treat a losing placement just like a stored
      // solution.
      m_bombs = {*choice.bomb};
      m_report.push_back("to lose: " + choice.why + ";");
      return Aim(clock);
    }
    auto description = GameplayServices::Levels().Description(m_name);
    if (!description) return StepOutcome::Failed(fmt::format("level \"{}\": {}", m_name, description.Error()));
    // The stored winning placement; its bombs are placed in list order.
    m_bombs = description.Value()->solution;
    if (m_bombs.empty()) return StepOutcome::Failed(fmt::format("level \"{}\" stores no winning placement", m_name));
    return Aim(clock);
  }

  // Counts from 1 for the reader, so m_next = 0 of three bombs reads "bomb 1 of 3". It indexes
  // m_bombs and must not be called once m_next has passed the last bomb.
  std::string Which() const {
    return fmt::format("bomb {} of {} (piece \"{}\")", m_next + 1, m_bombs.size(), m_bombs[m_next].piece);
  }

  // Where the finger must be now for the bomb in hand. The camera moves in the late update, so
  // its pose at the end of this frame is the one the controller aims with in the next frame.
  // Returns the problem; `retry` tells whether a later frame may solve it (the view is moving).
  std::string AimNow(bool& retry) {
    // Problems found before the aiming itself are final, because waiting does not bring back a
    // missing piece or refill the stock. Only a failed aim sets `retry`.
    retry = false;
    Level* level = m_level.get();
    if (!level || !level->bombManager()) return "the level went away while bombs were placed";
    const SolutionBomb& bomb = m_bombs[m_next];
    engine::Node* piece = FindPieceNode(*level, bomb.piece);
    if (!piece) return Which() + ": the level has no such piece";
    // AimNow runs again just before the release, so this check also relies on the press alone not
    // placing a bomb yet.
    if (piece->GetComponentInChildren<Bomb>()) return Which() + ": the piece already carries a bomb";
    if (level->bombManager()->bombStock() <= 0) return Which() + ": no bomb is left in the stock";
    const auto* controller = engine::Runtime::Get().FindObjectOfType<PlayerController>();
    const engine::Camera* camera = engine::Camera::main();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Current();
    if (!controller || !camera || !world) return Which() + ": " + NotReady();
    const AimResult aim = AimAtPiece(*piece, bomb.height, *controller, *camera, *world);
    if (!aim.found) {
      retry = true;
      return Which() + ": " + aim.error;
    }
    // Written only on success, so Verify sees the touch point and piece that the release really
    // used.
    m_touch = aim.touch;
    m_piece = piece;
    return {};
  }

  // The view may still be moving in: a spot that cannot be touched yet is tried again each frame.
  StepOutcome Retry(const std::string& problem, bool retry, const StepClock& clock) {
    // Measured from the first aim at this bomb and shared by Aim and Hold. With a limit of 10 s, a
    // bomb first aimed at when the clock shows 25 s is given up at 35 s.
    if (retry && clock.elapsed - m_aimSince < m_limit) return StepOutcome::Running();
    return StepOutcome::Failed(retry ? fmt::format("{} (for {:.0f} s)", problem, m_limit) : problem);
  }

  StepOutcome Aim(const StepClock& clock) {
    // True only on entry from another phase. Repeated calls while the view moves keep the first
    // m_aimSince; otherwise the limit would start over each frame and never run out.
    if (m_phase != Phase::Aim) {
      m_phase = Phase::Aim;
      m_aimSince = clock.elapsed;
    }
    bool retry = false;
    if (const std::string problem = AimNow(retry); !problem.empty()) return Retry(problem, retry, clock);
    // Taken before the press, so that Verify can require exactly one bomb more.
    m_placedBefore = m_level->bombManager()->placedBombs().size();
    Input::QueueMouseMotion(m_touch);
    Input::QueueMouseButton(0, true, m_touch);
    m_pressFrame = clock.frames;
    // Starts from zero for each bomb; the time left over from the previous hold would cut this one
    // short.
    m_holdUnscaled = 0.0f;
    m_phase = Phase::Hold;
    return StepOutcome::Running();
  }

  StepOutcome Hold(const StepClock& clock) {
    m_holdUnscaled += clock.unscaledDeltaTime;
    // Waits for both the frame count and the real time, as a tap does.
    if (clock.frames - m_pressFrame < kHoldFrames || m_holdUnscaled < kHoldSeconds) return StepOutcome::Running();
    // The finger follows the spot if the view moved while it was held, then lifts.
    bool retry = false;
    // While the spot cannot be touched the finger stays down, and this phase is tried again next
    // frame under the bomb's time limit.
    if (const std::string problem = AimNow(retry); !problem.empty()) return Retry(problem, retry, clock);
    Input::QueueMouseMotion(m_touch);
    Input::QueueMouseButton(0, false, m_touch);
    m_phase = Phase::Verify;
    return StepOutcome::Running();
  }

  // Runs a call after the release and checks three things in turn: that the level is still there,
  // that one bomb was added, and that it sits on the intended piece.
  StepOutcome Verify(const StepClock& clock) {
    const SolutionBomb& bomb = m_bombs[m_next];
    const std::string which = Which();
    Level* level = m_level.get();
    BombManager* bombs = level ? level->bombManager() : nullptr;
    if (!bombs) return StepOutcome::Failed("the level went away while bombs were placed");
    const auto& placed = bombs->placedBombs();
    // Exactly one more is required, so no bomb and two bombs both fail: with 2 placed before, the
    // list must now hold 3. The last entry is then the new one.
    if (placed.size() != m_placedBefore + 1 || !placed.back()) {
      // Done only for the message: an interface element at the touch point is a likely reason why
      // the touch never reached the level. The first hit is named with its parent.
      const auto hits = engine::ui::EventSystem::current().RaycastAll(m_touch);
      return StepOutcome::Failed(fmt::format("{}: the touch at {} placed no bomb{}", which, Point(m_touch),
                                             hits.empty() ? "" : " (the interface there: \"" + (hits.front().node->parent() ? hits.front().node->parent()->name() + "/" : std::string()) + hits.front().node->name() + "\")"));
    }
    Bomb* made = placed.back().get();
    engine::Node* on = made->ObjectToExplode();
    // The count alone is not enough, since the touch may have landed on a neighbouring piece.
    if (on != m_piece.get()) {
      return StepOutcome::Failed(fmt::format("{}: the touch at {} placed it on \"{}\"", which, Point(m_touch),
                                             on ? on->name() : std::string("nothing")));
    }
    // Converted into the piece's own space, where the stored height is given, so both numbers in
    // the report can be compared. A difference is reported but does not fail the step.
    const float height = on->InverseTransformPoint(made->node().position()).y;
    m_report.push_back(fmt::format("{} at {:.3f} (stored {:.3f})", bomb.piece, height, bomb.height));
    // The next bomb is aimed at within this same call. For three bombs m_next runs 0, 1, 2 and
    // ends the step when it becomes 3.
    if (++m_next < m_bombs.size()) return Aim(clock);
    // A fixed seed makes the random draws that follow the same in each run. It is set last, so
    // that draws made while placing do not shift the sequence.
    if (m_losing) GameplayRandom::Seed(kLosingBoomSeed);
    // The losing report opens with a part that already ends in a semicolon, so its parts are
    // joined by a space alone.
    return StepOutcome::Done(fmt::format("{}: {}", m_name, Joined(m_report, m_losing ? " " : ", ")));
  }

  float m_limit;
  bool m_losing;
  Phase m_phase = Phase::Ready;
  engine::Ref<Level> m_level;
  std::string m_name;
  std::vector<SolutionBomb> m_bombs;
  // Index of the bomb in hand; raised in Verify once that bomb is confirmed.
  size_t m_next = 0;
  float m_aimSince = 0.0f;  // when the bomb in hand was first aimed at
  glm::vec2 m_touch{0.0f};
  // The piece last aimed at, compared in Verify with the one that carries the new bomb.
  engine::Ref<engine::Node> m_piece;
  size_t m_placedBefore = 0;
  int m_pressFrame = 0;
  float m_holdUnscaled = 0.0f;
  std::vector<std::string> m_report;
};

// --- expect-text, expect-currency

class ExpectTextStep final : public ActiveStep {
 public:
  // Matches any part of a visible text, with case respected, and judges once. A text that appears
  // later needs a wait before this step.
  explicit ExpectTextStep(const ScriptStep& step) : m_text(step.text) {}
  StepOutcome Advance(const StepClock&) override {
    const std::vector<std::string> texts = VisibleTexts();
    for (const auto& text : texts) {
      if (text.find(m_text) != std::string::npos) return StepOutcome::Done("found \"" + text + "\"");
    }
    if (texts.empty()) return StepOutcome::Failed("no visible text contains \"" + m_text + "\"; nothing is written on screen");
    return StepOutcome::Failed("no visible text contains \"" + m_text + "\"; visible texts: " + Quoted(texts));
  }

 private:
  std::string m_text;
};

// Gives nullopt both before the application is ready and for a name without a currency asset, so
// an unknown currency is not mistaken for a balance of 0.
std::optional<uint64_t> WalletBalance(const std::string& name) {
  if (!ApplicationManager::isInitialized() || !ApplicationManager::assets().GetCurrencyAsset(name)) return std::nullopt;
  return ApplicationManager::datas().GetCurrencyValue(name);
}

// Sorted so that the message reads the same whatever order the dictionary yields.
std::string KnownCurrencies() {
  if (!ApplicationManager::isInitialized()) return "the wallet is not ready";
  std::vector<std::string> names;
  for (const auto& [name, asset] : ApplicationManager::assets().currencyAssetDictionary) names.push_back(name);
  std::sort(names.begin(), names.end());
  return "known: " + (names.empty() ? std::string("none") : Joined(names));
}

// The balance the currency bar shows once its counter is still, nullopt while it counts.
std::optional<uint64_t> BarBalance(const std::string& name, bool& known) {
  // `known` separates the two reasons for an empty result: without a counter waiting is pointless,
  // while a counter that is still running is worth another look next frame.
  MoneyTopCanvas* bar = MoneyTopCanvas::Instance();
  CurrencyCounter* counter = bar ? bar->GetCounter(name) : nullptr;
  known = counter != nullptr;
  // An amount held back from the display also counts as unsettled, because the bar does not show
  // the full balance yet. The bar cannot be null past the counter check, as a counter is only
  // found through it.
  if (!counter || counter->isCounting() || bar->HeldBackCurrency(name) > 0) return std::nullopt;
  // Rounded rather than cut off, so a counter resting at 99.9999 gives 100 and not 99.
  return static_cast<uint64_t>(std::llround(counter->currentCurrency()));
}

// Reads the balance from the file on disk, not from memory, which shows whether it was really
// saved. On nullopt, `problem` holds the reason.
std::optional<uint64_t> SavedBalance(const std::string& name, std::string& problem) {
  if (!ApplicationManager::isInitialized()) {
    problem = "the player data is not ready";
    return std::nullopt;
  }
  // Must come before the read, or the file could still lack a save that was already asked for.
  ApplicationManager::datas().FinishBackgroundSaves();
  const std::string path = engine::DataFolder::PathOf("product.sav");
  auto saved = ReadSaveFile(path);
  if (!saved) {
    problem = "the save file " + path + " could not be read: " + saved.Error();
    return std::nullopt;
  }
  const uint64_t* value = saved.Value().currencyDictionary.Find(name);
  // A readable file without an entry for the currency means a balance of 0, not a failure.
  return value ? *value : 0;
}

// Balances noted by `remember` (one runner at a time).
std::map<std::string, uint64_t>& Remembered() {
  // Lives until the process ends, so notes outlast the step and the runner that made them.
  static std::map<std::string, uint64_t> remembered;
  return remembered;
}

class RememberStep final : public ActiveStep {
 public:
  RememberStep(const ScriptStep& step, const ScriptRunnerOptions& options)
      : m_name(step.names.front()), m_balance(options.balance) {}
  StepOutcome Advance(const StepClock&) override {
    // A balance function given in the options takes the place of the game's wallet.
    const std::optional<uint64_t> balance = m_balance ? m_balance(m_name) : WalletBalance(m_name);
    if (!balance) return StepOutcome::Failed("the game has no currency \"" + m_name + "\"");
    // A second note for the same currency replaces the first.
    Remembered()[m_name] = *balance;
    return StepOutcome::Done(fmt::format("{} is {}", m_name, *balance));
  }

 private:
  std::string m_name;
  std::function<std::optional<uint64_t>(const std::string&)> m_balance;
};

// Compares a balance from one of three places: the wallet, the bar on screen or the save file. The
// wallet and the file are judged in the first call, while the bar is given time to finish
// counting.
class ExpectCurrencyStep final : public ActiveStep {
 public:
  ExpectCurrencyStep(const ScriptStep& step, const ScriptRunnerOptions& options)
      : m_name(step.names.front()), m_where(step.text), m_op(step.op), m_amount(step.amount),
        m_relative(step.relative), m_balance(options.balance) {}
  StepOutcome Advance(const StepClock& clock) override {
    // Turns "+N" into an absolute amount once: with 500 remembered, +50 becomes 550. The flag is
    // cleared because waiting for the bar calls Advance again, and each call would add the
    // remembered balance once more.
    if (m_relative) {
      auto noted = Remembered().find(m_name);
      if (noted == Remembered().end()) return StepOutcome::Failed("+N needs a remember " + m_name + " step before it");
      m_amount += noted->second;
      m_relative = false;
    }
    std::optional<uint64_t> balance;
    if (m_where == "bar") {
      bool known = false;
      balance = BarBalance(m_name, known);
      if (!known) return StepOutcome::Failed("the currency bar has no counter for \"" + m_name + "\"");
      if (!balance) {
        // An unsettled counter is looked at again each frame for up to 10 s before the step gives
        // up.
        if (clock.elapsed < 10.0f) return StepOutcome::Running();
        return StepOutcome::Failed("the currency bar's " + m_name + " counter was still counting after 10 s");
      }
    } else if (m_where == "saved") {
      std::string problem;
      balance = SavedBalance(m_name, problem);
      if (!balance) return StepOutcome::Failed(problem);
    } else {
      balance = m_balance ? m_balance(m_name) : WalletBalance(m_name);
      if (!balance) {
        return StepOutcome::Failed("the game has no currency \"" + m_name + "\"" +
                                   (m_balance ? std::string() : " (" + KnownCurrencies() + ")"));
      }
    }
    const std::string what = m_where.empty() ? m_name : m_name + " (" + m_where + ")";
    // Any operator other than '=' and '>' is treated as '<'. Both sides are unsigned, so the
    // comparison is exact.
    const bool holds = m_op == '=' ? *balance == m_amount : m_op == '>' ? *balance > m_amount : *balance < m_amount;
    if (!holds) return StepOutcome::Failed(fmt::format("{} is {}, expected {} {}", what, *balance, m_op, m_amount));
    return StepOutcome::Done(fmt::format("{} is {}", what, *balance));
  }

 private:
  std::string m_name;
  std::string m_where;  // "" the wallet, "bar", "saved"
  char m_op;
  uint64_t m_amount;
  bool m_relative;
  std::function<std::optional<uint64_t>(const std::string&)> m_balance;
};

// --- expect-equipped

class ExpectEquippedStep final : public ActiveStep {
 public:
  // Needs two names, the content type and then the item; the operator '!' turns the check round.
  explicit ExpectEquippedStep(const ScriptStep& step) : m_type(step.names[0]), m_item(step.names[1]), m_negated(step.op == '!') {}
  StepOutcome Advance(const StepClock&) override {
    if (!ApplicationManager::isInitialized()) return StepOutcome::Failed("the player data is not ready");
    const auto type = ParseEnumName<UnlockableContentType>(m_type);
    const UnlockableContentRef worn = ApplicationManager::datas().GetCurrentUnlockableContent(*type);
    const std::string name = worn ? worn->name : std::string("nothing");
    // Fails when the match equals the negation: a plain check fails if the names differ, a negated
    // one if they are the same. With nothing worn the name is "nothing", so a negated check for an
    // item passes.
    if ((name == m_item) == m_negated) {
      return StepOutcome::Failed(fmt::format("{} wears {}, expected {}{}", m_type, name, m_negated ? "anything but " : "", m_item));
    }
    return StepOutcome::Done(fmt::format("{} wears {}", m_type, name));
  }

 private:
  std::string m_type;
  std::string m_item;
  bool m_negated;
};

// --- expect-upgrade

class ExpectUpgradeStep final : public ActiveStep {
 public:
  explicit ExpectUpgradeStep(const ScriptStep& step) : m_name(step.names.front()), m_op(step.op), m_amount(step.amount) {}
  StepOutcome Advance(const StepClock&) override {
    if (!ApplicationManager::isInitialized()) return StepOutcome::Failed("the player data is not ready");
    const auto type = ParseEnumName<UpgradeType>(m_name);
    // A level below 0 is raised to 0 before the cast; as an unsigned number, -1 would become a
    // huge level and satisfy any '>' check.
    const auto level = static_cast<uint64_t>(std::max(ApplicationManager::datas().GetUpgradeLevel(static_cast<int32_t>(*type)), 0));
    const bool holds = m_op == '=' ? level == m_amount : m_op == '>' ? level > m_amount : level < m_amount;
    if (!holds) return StepOutcome::Failed(fmt::format("{} is at level {}, expected {} {}", m_name, level, m_op, m_amount));
    return StepOutcome::Done(fmt::format("{} is at level {}", m_name, level));
  }

 private:
  std::string m_name;
  char m_op;
  uint64_t m_amount;
};

// --- screenshot

class ScreenshotStep final : public ActiveStep {
 public:
  ScreenshotStep(const ScriptStep& step, const ScriptRunnerOptions& options) : m_path(step.text), m_take(options.screenshot) {}
  StepOutcome Advance(const StepClock& clock) override {
    // Without a screenshot function the step passes, so the same script can run with and without a
    // window.
    if (!m_take) return StepOutcome::Done("skipped: a headless run has no window to take " + m_path + " from");
    // An empty state means nothing has been requested yet, so the picture is asked for once
    // however many frames the answer takes.
    if (!m_state) {
      m_state = std::make_shared<State>();
      // The callback shares ownership of the state and does not touch the step, so an answer that
      // comes after the timeout still writes to valid memory.
      m_take(m_path, [state = m_state](bool ok, const std::string& error) {
        state->done = true;
        state->ok = ok;
        state->error = error;
      });
    }
    // Tested in the same call as the request, so an answer given at once ends the step without a
    // further frame.
    if (m_state->done) {
      return m_state->ok ? StepOutcome::Done("wrote " + m_path) : StepOutcome::Failed("screenshot " + m_path + ": " + m_state->error);
    }
    // Counts real time, so that a paused game does not stretch the wait.
    if (clock.unscaledElapsed < kScreenshotSeconds) return StepOutcome::Running();
    return StepOutcome::Failed("screenshot " + m_path + ": no frame was presented to take it from");
  }

 private:
  struct State {
    bool done = false;
    bool ok = false;
    std::string error;
  };
  std::string m_path;
  std::function<void(const std::string&, std::function<void(bool, const std::string&)>)> m_take;
  std::shared_ptr<State> m_state;
};

// --- ad finish, ad close

// Ends the simulated ad on screen as a player would, with a tap on its button. Ads run while the
// game's time stands still, so this step counts real time.
class AdStep final : public ActiveStep {
 public:
  // Any word other than "finish" means close.
  explicit AdStep(const ScriptStep& step) : m_finish(step.names.front() == "finish"), m_limit(step.seconds) {}
  StepOutcome Advance(const StepClock& clock) override {
    // Once the button is known, the work is handed to an inner TapStep with a clock of its own.
    // That clock's `elapsed` carries unscaled time, because the tap measures its limit by
    // `elapsed`, which stands still while the ad pauses the game.
    if (m_tap) {
      m_tapClock.elapsed += clock.unscaledDeltaTime;
      m_tapClock.deltaTime = clock.unscaledDeltaTime;
      m_tapClock.unscaledDeltaTime = clock.unscaledDeltaTime;
      m_tapClock.unscaledElapsed += clock.unscaledDeltaTime;
      // Skipped on the first forwarded call, so the tap begins at frame 0 as it would under the
      // runner.
      if (m_tapStarted) ++m_tapClock.frames;
      m_tapStarted = true;
      StepOutcome outcome = m_tap->Advance(m_tapClock);
      // Only success is reworded to name the ad; Running and Failed pass through unchanged.
      if (outcome.state == StepOutcome::State::Done) {
        return StepOutcome::Done(fmt::format("{} {}: {}", m_finish ? "finished" : "closed", m_ad, outcome.message));
      }
      return outcome;
    }
    const std::string button = WhichButton();
    if (!button.empty()) {
      ScriptStep tap;
      tap.kind = StepKind::Tap;
      tap.names = {button};
      // The tap receives the full limit again, so looking for the ad and tapping it may together
      // take up to twice m_limit.
      tap.seconds = m_limit;
      m_tap = std::make_unique<TapStep>(tap);
      // The first tap call gets an empty clock, so time spent waiting for the ad does not count
      // against the tap.
      return Advance(StepClock{});
    }
    if (clock.unscaledElapsed < m_limit) return StepOutcome::Running();
    return StepOutcome::Failed(m_ad.empty() ? fmt::format("no simulated ad came within {:.0f} s", m_limit)
                                            : fmt::format("{} could not be {} within {:.0f} s", m_ad,
                                                          m_finish ? "watched to the end" : "closed", m_limit));
  }

 private:
  // The button to tap once it shows ("" while none is there yet).
  std::string WhichButton() {
    if (!engine::Runtime::HasCurrent()) return {};
    auto& runtime = engine::Runtime::Get();
    if (EditorRewardedVideo* video = runtime.FindObjectOfType<EditorRewardedVideo>()) {
      m_ad = "EditorRewardedVideo";
      // In a rewarded video the skip button ends the ad early and stands for "close", while the
      // close button stands for "finish". An inactive button gives "", which keeps the step
      // waiting.
      if (!m_finish) return video->m_skipAdBtn && video->m_skipAdBtn->node().activeInHierarchy() ? "skipAdBtn" : "";
      return video->m_closeAdBtn && video->m_closeAdBtn->node().activeInHierarchy() ? "closeAdBtn" : "";
    }
    if (EditorInterstitial* ad = runtime.FindObjectOfType<EditorInterstitial>()) {
      // An interstitial has one button here, so "finish" and "close" both lead to it.
      m_ad = "EditorInterstitial";
      return ad->m_closeAdBtn && ad->m_closeAdBtn->node().activeInHierarchy() ? "closeAdBtn" : "";
    }
    return {};
  }

  bool m_finish;
  float m_limit;
  // Keeps the class of the ad last seen, even while its button is not up yet. Empty at the limit
  // means that no ad came at all.
  std::string m_ad;
  std::unique_ptr<TapStep> m_tap;
  StepClock m_tapClock;
  bool m_tapStarted = false;
};

// --- store fail, store cancel

class StoreStep final : public ActiveStep {
 public:
  // Any word other than "fail" means cancel.
  explicit StoreStep(const ScriptStep& step) : m_fail(step.names.front() == "fail") {}
  StepOutcome Advance(const StepClock&) override {
    // The cast gives null both when there is no agent and when it is another kind of store.
    auto* store = dynamic_cast<PurchasingManagement::DesktopStoreAgent*>(PurchasingManagement::PurchasingManager::agent());
    if (!store) return StepOutcome::Failed("the game has no desktop store (purchasing is off)");
    // This only prepares the store and buys nothing, so the step has to stand before the one that
    // starts the purchase.
    m_fail ? store->FailNext() : store->CancelNext();
    return StepOutcome::Done(m_fail ? "the next purchase fails" : "the next purchase is cancelled");
  }

 private:
  bool m_fail;
};

// --- steps made in code

class CustomStep final : public ActiveStep {
 public:
  explicit CustomStep(std::function<StepOutcome(const StepClock&)> run) : m_run(std::move(run)) {}
  StepOutcome Advance(const StepClock& clock) override {
    // An empty function fails with a message, where calling it would throw. MakeStep relies on
    // this for its fallback.
    return m_run ? m_run(clock) : StepOutcome::Failed("a step made in code has nothing to run");
  }

 private:
  std::function<StepOutcome(const StepClock&)> m_run;
};

// Called when a step's turn comes, so its object starts fresh. The options go only to the steps
// that read balances or take screenshots.
std::unique_ptr<ActiveStep> MakeStep(const ScriptStep& step, const ScriptRunnerOptions& options) {
  switch (step.kind) {
    case StepKind::Tap:
    case StepKind::TapAny: return std::make_unique<TapStep>(step);
    case StepKind::Key: return std::make_unique<KeyStep>(step);
    case StepKind::Drag: return std::make_unique<DragStep>(step);
    case StepKind::SetSlider: return std::make_unique<SetSliderStep>(step);
    case StepKind::ExpectSwitch: return std::make_unique<ExpectSwitchStep>(step);
    case StepKind::Wait: return std::make_unique<WaitStep>(step.seconds);
    case StepKind::WaitFor: return std::make_unique<WaitForStep>(step);
    case StepKind::ExpectNone: return std::make_unique<ExpectNoneStep>(step);
    case StepKind::PlaceBombs:
      // With `none` set the step passes at once and does not even wait for a level.
      if (step.none) return std::make_unique<CustomStep>([](const StepClock&) { return StepOutcome::Done("no bombs placed"); });
      return std::make_unique<PlaceBombsStep>(step);
    case StepKind::ExpectText: return std::make_unique<ExpectTextStep>(step);
    case StepKind::ExpectCurrency: return std::make_unique<ExpectCurrencyStep>(step, options);
    case StepKind::ExpectEquipped: return std::make_unique<ExpectEquippedStep>(step);
    case StepKind::ExpectUpgrade: return std::make_unique<ExpectUpgradeStep>(step);
    case StepKind::Remember: return std::make_unique<RememberStep>(step, options);
    case StepKind::Screenshot: return std::make_unique<ScreenshotStep>(step, options);
    case StepKind::Ad: return std::make_unique<AdStep>(step);
    case StepKind::Store: return std::make_unique<StoreStep>(step);
    case StepKind::Custom: return std::make_unique<CustomStep>(step.custom);
  }
  // Reached by a kind that the switch does not list. The empty custom step fails with a message,
  // whereas a null pointer would crash in RunStage.
  return std::make_unique<CustomStep>(nullptr);
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptStep> steps, ScriptRunnerOptions options)
    : m_steps(std::move(steps)), m_options(std::move(options)) {}

// Defined here because destroying the active step needs the full ActiveStep class, which this file
// defines.
ScriptRunner::~ScriptRunner() = default;

// std::endl flushes each line, so a program reading the output sees a step announced before it
// runs.
void ScriptRunner::Print(const std::string& line) const {
  if (m_options.out && m_options.printSteps) *m_options.out << line << std::endl;
}

void ScriptRunner::RunStage(engine::FramePhase phase, engine::Runtime& runtime, float deltaSeconds) {
  // Steps run at the end of the frame only, once the game has finished its own updates, so they
  // see the state the frame ended with.
  if (phase != engine::FramePhase::EndOfFrame || m_finished) return;
  // Kept for Finish, which may be called from Stop, where no runtime is passed in.
  m_runtime = &runtime;
  // Only a step begun in an earlier frame is given this frame's time. One that starts in the loop
  // below keeps its zeroed clock for its first call.
  if (m_active) {
    m_clock.elapsed += deltaSeconds;
    m_clock.deltaTime = deltaSeconds;
    m_clock.unscaledDeltaTime = runtime.time().unscaledDeltaTime;
    m_clock.unscaledElapsed += m_clock.unscaledDeltaTime;
    ++m_clock.frames;
  }
  // Steps that end at once run back to back within the frame.
  while (!m_finished) {
    if (!m_active) {
      // The script ends in the same frame as its last step, and an empty list passes at once. The
      // empty failure text means success.
      if (m_index >= m_steps.size()) {
        Finish({});
        break;
      }
      const ScriptStep& step = m_steps[m_index];
      // Asked only when the step's turn comes, so it can depend on what earlier steps did. A
      // skipped step is neither printed nor counted as passed.
      if (step.when && !step.when()) {
        ++m_index;
        continue;
      }
      // Saves asked for so far land before the next step is announced: a driver that acts on the
      // printed steps (the kill test) finds them on disk.
      if (ApplicationManager::singleton()) ApplicationManager::datas().FinishBackgroundSaves();
      if (!step.source.empty()) Print(step.line > 0 ? fmt::format("line {}: {}", step.line, step.source) : step.source);
      m_active = MakeStep(step, m_options);
      // Each step measures from its own start; its time limits and first-frame checks depend on
      // this.
      m_clock = {};
    }
    StepOutcome outcome = m_active->Advance(m_clock);
    // A step with a 30 s limit may run for 150 s of unscaled time. Its own limit normally ends it
    // first, and this one matters when game time does not advance.
    const float unscaledLimit = m_steps[m_index].seconds + kStepUnscaledGrace;
    if (outcome.state == StepOutcome::State::Running && m_clock.unscaledElapsed > unscaledLimit) {
      // Game time stands still while the time scale is 0 (an ad on screen): no step waits forever.
      outcome = StepOutcome::Failed(
          fmt::format("the step did not end within {:.0f} s of unscaled time: the game's time stood still", unscaledLimit));
    }
    // Leaves the loop but keeps m_active, so the same object continues next frame.
    if (outcome.state == StepOutcome::State::Running) break;
    if (outcome.state == StepOutcome::State::Failed) {
      Finish(outcome.message.empty() ? "the step failed" : outcome.message);
      break;
    }
    if (!outcome.message.empty()) Print("  " + outcome.message);
    // Clearing the step makes the next turn of the loop build its successor, still within this
    // frame.
    m_active.reset();
    ++m_passed;
    ++m_index;
  }
}

// Does nothing once the script has finished, so the first result stands. The reason must not be
// empty, since Finish takes an empty text for success.
void ScriptRunner::Stop(const std::string& why) {
  if (!m_finished) Finish(why);
}

void ScriptRunner::Finish(std::string failure) {
  m_finished = true;
  // Destroys the step in progress, which lets it remove its listeners; m_finished is already set,
  // so no further step is started.
  m_active.reset();
  m_failure = std::move(failure);
  if (m_failure.empty()) {
    m_index = m_steps.size();
    Print(fmt::format("script: {} steps passed", m_passed));
  } else {
    // Reads the line of the step that m_index still points at, so the index must not move before a
    // failure is reported. It is 0 when all steps are already through.
    m_failedLine = m_index < m_steps.size() ? m_steps[m_index].line : 0;
    Print(fmt::format("script: failed at line {}: {}", m_failedLine, m_failure));
  }
  // Without a runtime, as when Stop comes before the first EndOfFrame, there is nothing to ask to
  // quit.
  if (m_options.quitWhenDone && m_runtime) m_runtime->RequestQuit();
}

}  // namespace Tolvek

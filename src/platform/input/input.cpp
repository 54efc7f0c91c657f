/*
 * Collects raw input events and turns them into state that stays fixed for a whole frame. The
 * Queue operations only append to a shared State; BeginFrame retires last frame's touches and
 * edges, replays the held-back events and then the new ones through FrameApply, and finally works
 * out touch movement. Queries read the result and change nothing. A release that would hide a
 * press from the same frame goes to the carry list and is replayed first in the next frame.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <set>

namespace engine {
namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
constexpr int kButtonCount = 3;

// The fields are shared between kinds: position holds the delta for Scroll, code is a key or a
// button index, and source matters for touches only.
struct RawEvent {
  enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCanceled, MouseMotion, MouseButton, Scroll, Key, ReleaseAll };
  Kind kind;
  int64_t source = 0;
  glm::vec2 position{0.0f};
  int code = 0;
  bool down = false;
};

// held lasts until the release is applied; down and up are edges that BeginFrame clears every
// frame.
struct ButtonState {
  bool held = false;
  bool down = false;
  bool up = false;
};

struct State {
  std::vector<RawEvent> queue;  // arrived since the last frame
  std::vector<RawEvent> carry;  // held back for the next frame to keep a press visible
  // touches, sources and previous are parallel arrays: an entry must be added to or erased from
  // all three together, or positions and sources get paired with the wrong touch.
  std::vector<Touch> touches;
  std::vector<int64_t> sources;  // source of each touch, same index
  std::vector<glm::vec2> previous;
  std::array<ButtonState, kKeyCount> keys{};
  std::array<ButtonState, kButtonCount> buttons{};
  glm::vec2 mouse{0.0f};
  glm::vec2 scroll{0.0f};
  glm::vec2 pendingScroll{0.0f};
};

State& S() {
  static State state;
  return state;
}

// Per-frame processing: once an event of a channel (touch source, key, button) is held back,
// the later events of that channel wait too, so their order is kept.
struct FrameApply {
  State& s;
  std::vector<RawEvent> carry;
  // The blocked sets start empty in each frame, so a carried event gets a fresh chance to apply.
  std::set<int64_t> blockedSources;
  std::set<int> blockedKeys;
  std::set<int> blockedButtons;

  int FindTouch(int64_t source) const {
    for (size_t i = 0; i < s.sources.size(); ++i) {
      if (s.sources[i] == source) return static_cast<int>(i);
    }
    return -1;
  }

  // With ids 0 and 2 listed the result is 1. A touch that ended this frame is still listed and
  // keeps its id until the next frame.
  int FreeFingerId() const {
    for (int id = 0;; ++id) {
      bool used = std::any_of(s.touches.begin(), s.touches.end(), [id](const Touch& t) { return t.fingerId == id; });
      if (!used) return id;
    }
  }

  static bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

  // Press, release, press, release of one source between two frames takes four frames to play out:
  // Began with three events carried, Ended with two carried, Began again with one carried, then
  // Ended.
  void ApplyTouch(const RawEvent& event) {
    if (blockedSources.count(event.source)) {
      carry.push_back(event);
      return;
    }
    const int index = FindTouch(event.source);
    // Points into s.touches, so it must not be used after the push_back below, which may move the
    // elements.
    auto* touch = index >= 0 ? &s.touches[index] : nullptr;
    switch (event.kind) {
      case RawEvent::Kind::TouchBegan:
        if (touch && IsOver(touch->phase)) {
          // The same finger lifted and pressed again before this frame: the new press is next frame's.
          Block(event);
        } else if (touch) {
          touch->position = event.position;  // a press without a release: keep the touch going
        } else {
          engine::Touch fresh;
          fresh.fingerId = FreeFingerId();
          fresh.position = fresh.startPosition = event.position;
          fresh.phase = TouchPhase::Began;
          s.touches.push_back(fresh);
          s.sources.push_back(event.source);
          s.previous.push_back(event.position);
        }
        break;
      case RawEvent::Kind::TouchMoved:
        // Only the position changes here; BeginFrame derives Moved afterwards by comparing with
        // the previous position. A touch that began this frame stays Began and keeps its
        // startPosition.
        if (touch && !IsOver(touch->phase)) touch->position = event.position;
        break;
      case RawEvent::Kind::TouchEnded:
      case RawEvent::Kind::TouchCanceled:
        // A release for an unknown source, or for a touch already over, has no effect.
        if (!touch || IsOver(touch->phase)) break;
        if (touch->phase == TouchPhase::Began) {
          Block(event);  // began this frame: it ends next frame
          break;
        }
        if (event.kind == RawEvent::Kind::TouchEnded) {
          touch->position = event.position;
          touch->phase = TouchPhase::Ended;
        } else {
          // The position stays where it was, because a cancel event carries none.
          touch->phase = TouchPhase::Canceled;
        }
        break;
      default:
        break;
    }
  }

  void Block(const RawEvent& event) {
    blockedSources.insert(event.source);
    carry.push_back(event);
  }

  // A repeated press while held is ignored, so key repeat raises no new down edge. If a held key
  // is released and pressed again within one frame, both up and down are set and held stays true.
  static void ApplyButton(ButtonState& state, bool down, bool& heldBack) {
    heldBack = false;
    if (down) {
      if (!state.held) state.held = state.down = true;
    } else if (state.held) {
      if (state.down) {
        heldBack = true;  // pressed this frame: released next frame
      } else {
        state.held = false;
        state.up = true;
      }
    }
  }

  void Key(const RawEvent& event) {
    // Code 0 is KeyCode::None and is dropped too, so its slot never becomes pressed.
    if (event.code <= 0 || event.code >= kKeyCount) return;
    if (blockedKeys.count(event.code)) {
      carry.push_back(event);
      return;
    }
    bool heldBack = false;
    ApplyButton(s.keys[event.code], event.down, heldBack);
    if (heldBack) {
      blockedKeys.insert(event.code);
      carry.push_back(event);
    }
  }

  void Button(const RawEvent& event) {
    if (event.code < 0 || event.code >= kButtonCount) return;
    s.mouse = event.position;
    if (blockedButtons.count(event.code)) {
      carry.push_back(event);
      return;
    }
    bool heldBack = false;
    ApplyButton(s.buttons[event.code], event.down, heldBack);
    if (heldBack) {
      blockedButtons.insert(event.code);
      carry.push_back(event);
    }
  }

  // Uses the normal event paths, so a key pressed this frame still shows its down edge and is
  // released in the next one. A source with events already held back gets its cancel queued behind
  // them.
  void ReleaseAll() {
    for (int code = 1; code < kKeyCount; ++code) {
      if (s.keys[code].held) Key({RawEvent::Kind::Key, 0, {}, code, false});
    }
    for (int button = 0; button < kButtonCount; ++button) {
      if (s.buttons[button].held) Button({RawEvent::Kind::MouseButton, 0, s.mouse, button, false});
    }
    const auto sources = s.sources;
    for (int64_t source : sources) ApplyTouch({RawEvent::Kind::TouchCanceled, source, {}, 0, false});
  }

  void Apply(const RawEvent& event) {
    switch (event.kind) {
      case RawEvent::Kind::TouchBegan:
      case RawEvent::Kind::TouchMoved:
      case RawEvent::Kind::TouchEnded:
      case RawEvent::Kind::TouchCanceled:
        ApplyTouch(event);
        break;
      case RawEvent::Kind::MouseMotion:
        s.mouse = event.position;
        break;
      case RawEvent::Kind::MouseButton:
        Button(event);
        break;
      case RawEvent::Kind::Scroll:
        // Several scroll events in one frame add up: deltas of 1 and 2 read as 3.
        s.scroll += event.position;
        break;
      case RawEvent::Kind::Key:
        Key(event);
        break;
      case RawEvent::Kind::ReleaseAll:
        ReleaseAll();
        break;
    }
  }
};

void Push(RawEvent event) { S().queue.push_back(event); }

}  // namespace

bool Input::simulateTouchWithMouse = true;

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// The reference points into the live list, so copy the touch to keep it beyond the next BeginFrame
// or Reset.
const Touch& Input::GetTouch(int index) {
  assert(index >= 0 && index < touchCount() && "GetTouch: index must be below touchCount()");
  return S().touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

glm::vec2 Input::mousePosition() { return S().mouse; }
glm::vec2 Input::mouseScrollDelta() { return S().scroll; }

bool Input::GetMouseButton(int button) { return button >= 0 && button < kButtonCount && S().buttons[button].held; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < kButtonCount && S().buttons[button].down; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < kButtonCount && S().buttons[button].up; }

namespace {
const ButtonState& KeyState(KeyCode key) {
  // Stands in for None and out-of-range codes, which therefore read as neither held, down nor up.
  static const ButtonState none;
  const int code = static_cast<int>(key);
  return code > 0 && code < kKeyCount ? S().keys[code] : none;
}
}  // namespace

bool Input::GetKey(KeyCode key) { return KeyState(key).held; }
bool Input::GetKeyDown(KeyCode key) { return KeyState(key).down; }
bool Input::GetKeyUp(KeyCode key) { return KeyState(key).up; }

// Mouse button presses count as well as keys.
bool Input::anyKeyDown() {
  const auto& keys = S().keys;
  const auto& buttons = S().buttons;
  return std::any_of(keys.begin(), keys.end(), [](const ButtonState& k) { return k.down; }) ||
         std::any_of(buttons.begin(), buttons.end(), [](const ButtonState& b) { return b.down; });
}

float Input::GetAxisRaw(std::string_view axis) {
  // Opposite keys cancel out to 0, and both keys of one direction still give 1 in size, not 2.
  auto axisOf = [](KeyCode minusA, KeyCode minusB, KeyCode plusA, KeyCode plusB) {
    float value = 0.0f;
    if (GetKey(minusA) || GetKey(minusB)) value -= 1.0f;
    if (GetKey(plusA) || GetKey(plusB)) value += 1.0f;
    return value;
  };
  if (axis == "Horizontal") return axisOf(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
  if (axis == "Vertical") return axisOf(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
  return 0.0f;
}

void Input::QueueTouchBegan(int64_t source, glm::vec2 position) {
  Push({RawEvent::Kind::TouchBegan, source, position});
}
void Input::QueueTouchMoved(int64_t source, glm::vec2 position) {
  Push({RawEvent::Kind::TouchMoved, source, position});
}
void Input::QueueTouchEnded(int64_t source, glm::vec2 position) {
  Push({RawEvent::Kind::TouchEnded, source, position});
}
void Input::QueueTouchCanceled(int64_t source) { Push({RawEvent::Kind::TouchCanceled, source}); }

void Input::QueueMouseMotion(glm::vec2 position) {
  Push({RawEvent::Kind::MouseMotion, 0, position});
  // Moves of a mouse touch that is not down are ignored by the touch processing.
  if (simulateTouchWithMouse) QueueTouchMoved(kMouseSource, position);
}

void Input::QueueMouseButton(int button, bool down, glm::vec2 position) {
  Push({RawEvent::Kind::MouseButton, 0, position, button, down});
  // The left button feeds both the button state and the simulated touch; the other buttons never
  // create touches.
  if (simulateTouchWithMouse && button == 0) {
    if (down) {
      QueueTouchBegan(kMouseSource, position);
    } else {
      QueueTouchEnded(kMouseSource, position);
    }
  }
}

void Input::QueueMouseScroll(glm::vec2 delta) { Push({RawEvent::Kind::Scroll, 0, delta}); }

void Input::QueueKey(KeyCode key, bool down) {
  Push({RawEvent::Kind::Key, 0, {}, static_cast<int>(key), down});
}

// Queued like other input, so it takes effect after the events that arrived before it.
void Input::QueueReleaseAll() { Push({RawEvent::Kind::ReleaseAll}); }

void Input::BeginFrame() {
  State& s = S();
  // Touches that ended last frame are gone; the others start the frame stationary.
  for (size_t i = s.touches.size(); i-- > 0;) {
    // Walking from the back keeps the indices still to be visited valid after an erase.
    if (FrameApply::IsOver(s.touches[i].phase)) {
      s.touches.erase(s.touches.begin() + static_cast<long>(i));
      s.sources.erase(s.sources.begin() + static_cast<long>(i));
      s.previous.erase(s.previous.begin() + static_cast<long>(i));
    }
  }
  for (size_t i = 0; i < s.touches.size(); ++i) {
    // Must be saved before any event is applied, since the movement below is measured from it.
    s.previous[i] = s.touches[i].position;
    s.touches[i].phase = TouchPhase::Stationary;
  }
  for (auto& key : s.keys) key.down = key.up = false;
  for (auto& button : s.buttons) button.down = button.up = false;
  s.scroll = glm::vec2(0.0f);

  // Carried events are older than the queue and go first; otherwise a new press could overtake the
  // release it follows.
  std::vector<RawEvent> events = std::move(s.carry);
  events.insert(events.end(), s.queue.begin(), s.queue.end());
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  s.carry.clear();
  s.queue.clear();

  FrameApply apply{s, {}, {}, {}, {}};
  for (const RawEvent& event : events) apply.Apply(event);
  s.carry = std::move(apply.carry);

  for (size_t i = 0; i < s.touches.size(); ++i) {
    Touch& touch = s.touches[i];
    // Measures the net movement of the frame: x going from 100 to 130 and then 120 gives 20. A
    // touch that moves and returns to its starting point within the frame stays Stationary.
    touch.deltaPosition = touch.phase == TouchPhase::Began ? glm::vec2(0.0f) : touch.position - s.previous[i];
    if (touch.phase == TouchPhase::Stationary && touch.deltaPosition != glm::vec2(0.0f)) touch.phase = TouchPhase::Moved;
  }
}

void Input::Reset() {
  // Replacing the whole state also drops queued and carried events, so no old release shows up
  // later.
  S() = State{};
  simulateTouchWithMouse = true;
}

void InputStage::RunStage(FramePhase phase, Runtime&, float) {
  // Other phases are ignored, because a second BeginFrame in the same frame would clear the edges
  // before they were read.
  if (phase == FramePhase::Input) Input::BeginFrame();
}

}  // namespace engine

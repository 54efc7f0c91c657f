// What a player sees of the interface, read from the live scenes (active and persistent) for the
// script runner: the buttons with where they are and whether a tap would reach them, the visible
// texts, the UI manager's current panel and active popup, and the conversion of reference
// pixels to screen pixels.
//
// A button is a push button (ui/framework/push_button.h) or a platform button
// (engine::ui::Button). It is visible when its node is active, it sits under an enabled canvas,
// the canvas groups above it leave it some opacity and its centre is on the screen; it can be
// tapped when it is also interactable and a tap at its centre reaches it (nothing, such as a
// panel's click blocker, lies over it). Its labels are the texts inside it.
//
// Main thread only; the results point into the scene and are valid for the current frame.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Node;
namespace ui {
class Selectable;
class Slider;
}
}  // namespace engine

namespace Tolvek {

class AUIManager;

struct ButtonView {
  engine::ui::Selectable* control = nullptr;
  engine::Node* node = nullptr;
  std::vector<std::string> labels{};  // visible texts inside the button, rich-text tags removed
  glm::vec2 centre{0.0f};             // screen pixels, bottom-left origin
  bool visible = false;
  bool interactable = false;
  bool reachable = false;        // a tap at the centre would reach this button
  std::string coveredBy{};       // when not reachable: the node a tap there would reach instead

  bool tappable() const { return visible && interactable && reachable; }
  // The node's name, or its label, reads `name` (labels: case and surrounding punctuation ignored).
  // "OUTER/NAME" (any number of parts) also asks for ancestors so named, outermost first, so one
  // of several same-named buttons can be told apart by what holds it: "Upgrade1/classicBtn".
  bool Matches(const std::string& name) const;
  // "MainButton "PLAY"" for messages.
  std::string Describe() const;
};

// Every button of the active and persistent scenes, inactive ones included.
std::vector<ButtonView> ListButtons();

// A slider as a finger sees it: where its knob is and where each value lies along its track.
struct SliderView {
  engine::ui::Slider* slider = nullptr;
  engine::Node* node = nullptr;   // the slider's own node
  glm::vec2 knob{0.0f};           // screen pixels, bottom-left origin
  glm::vec2 start{0.0f};          // the track's points of the lowest and the highest value
  glm::vec2 end{0.0f};
  bool visible = false;
  bool interactable = false;
  bool reachable = false;         // a press on the knob would reach the slider
  std::string coveredBy{};

  bool draggable() const { return visible && interactable && reachable; }
  // The screen point of a value from 0 (lowest) to 1 (highest).
  glm::vec2 PointAt(float normalized) const { return start + (end - start) * normalized; }
};

// The sliders whose node, or a node above them, is named `name` (a settings row names its
// slider), in the active and persistent scenes, inactive ones included.
std::vector<SliderView> FindSliders(const std::string& name);

// Texts on screen: under an enabled canvas, with some opacity, not empty (tags removed).
std::vector<std::string> VisibleTexts();

// The UI manager of the active scene (or of the persistent one), or nullptr.
AUIManager* FindUIManager();
// Class names of the current panel and the active popup ("" when there is none).
struct ScreenState {
  bool hasManager = false;
  std::string panel;
  std::string popup;
  std::string ad;  // the simulated ad over everything ("EditorInterstitial", ...), "" when none
  bool Is(const std::string& kind) const {
    return (!panel.empty() && panel == kind) || (!popup.empty() && popup == kind) || (!ad.empty() && ad == kind);
  }
  std::string Describe() const;
};
ScreenState CurrentScreens();

// Reference pixels (1080x1920, top-left origin) to screen pixels (bottom-left origin): the
// reference canvas's centre sits on the screen's centre and units scale by the interface
// canvas's scale factor, so a point keeps its place on the interface at any window size.
glm::vec2 ReferenceToScreen(glm::vec2 reference);
// The scale factor used by ReferenceToScreen.
float InterfaceScale();

// Whether a visible piece of interface (a graphic with some opacity that catches taps) lies
// under the screen point; a finger there would press the interface, not aim in the 3-D view.
bool IsOverVisibleInterface(glm::vec2 screen);

// Text of a label as a player reads it: rich-text tags removed, trimmed.
std::string PlainText(const std::string& text);

}  // namespace Tolvek

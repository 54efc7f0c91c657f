/*
 * Walks the live scenes afresh on each call and turns their controls, texts and screens into plain
 * view structs, keeping no state between calls. LiveScenes supplies the scenes, ShowingCanvas and
 * IsShown decide what is on display, and the canvas's worldToScreen matrix turns corners into
 * pixels. Buttons and sliders go through the same chain: placed, visible, interactable, and last a
 * raycast at the point a finger would press, so the later answers can be true only when the
 * control is visible. Reference pixels are scaled by the UI manager's canvas, with fallbacks when
 * there is none.
 */
#include "app/script/ui_probe.h"

#include "ui/screens/ads/editor_ad_screens.h"

#include "platform/canvas/canvas.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/graphic.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/selectable.h"
#include "platform/canvas/text.h"
#include "platform/input/screen.h"
#include "platform/scene/runtime.h"
#include "ui/framework/a_ui_manager.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_kind.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace Tolvek {
namespace {

// Opacity at or below this counts as invisible, for canvas groups and for a text's own colour
// alike.
constexpr float kMinAlpha = 0.01f;

// The active scene comes first, so searches that stop at the first find prefer it to the
// persistent one. Without a current runtime the list is empty, and the listings built on it are
// empty too.
std::vector<engine::Scene*> LiveScenes() {
  std::vector<engine::Scene*> scenes;
  if (!engine::Runtime::HasCurrent()) return scenes;
  engine::Runtime& runtime = engine::Runtime::Get();
  if (runtime.activeScene()) scenes.push_back(runtime.activeScene());
  scenes.push_back(&runtime.persistentScene());
  return scenes;
}

// The outermost canvas above a node (the one that places it on the screen), when every canvas
// on the way is enabled; nullptr otherwise.
engine::ui::Canvas* ShowingCanvas(const engine::Node& node) {
  // Each canvas met on the climb replaces the last, so the outermost is left at the end. It stays
  // null for a node under no canvas, which callers take as not shown.
  engine::ui::Canvas* outer = nullptr;
  for (const engine::Node* at = &node; at; at = at->parent()) {
    if (auto* canvas = at->GetComponent<engine::ui::Canvas>()) {
      if (!canvas->isActiveAndEnabled()) return nullptr;
      outer = canvas;
    }
  }
  return outer;
}

bool IsShown(const engine::Node& node) {
  return node.activeInHierarchy() && ShowingCanvas(node) && engine::ui::CanvasGroup::EffectiveAlpha(node) > kMinAlpha;
}

// Trims spaces and punctuation at both ends only, then lowers the case: " Play! " gives "play",
// while "1/3" keeps its slash. The casts to unsigned char matter, since isspace and ispunct are
// undefined for negative char values.
std::string Normalised(const std::string& text) {
  size_t begin = 0, end = text.size();
  auto edge = [](unsigned char c) { return std::isspace(c) || std::ispunct(c); };
  while (begin < end && edge(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && edge(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string lower = text.substr(begin, end - begin);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

bool IsButton(engine::ui::Selectable* control) {
  return dynamic_cast<PushButton*>(control) || dynamic_cast<engine::ui::Button*>(control);
}

}  // namespace

// A '<' that opens no well-formed tag stays as text: "<b>PLAY</b>" gives "PLAY", but "1 < 2" and
// "<3" come out unchanged.
std::string PlainText(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      // A tag is <name>, </name> or <name=value>, name made of letters.
      size_t j = i + 1;
      if (j < text.size() && text[j] == '/') ++j;
      const size_t nameStart = j;
      while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j]))) ++j;
      if (j > nameStart) {
        const size_t close = text.find('>', j);
        // If the name runs to the end of the text, find has already returned npos, so the tag is
        // not accepted. Setting i to the '>' lets the loop's own ++i step past it; in "<size=40>"
        // the value goes with the tag.
        if (close != std::string::npos && (text[j] == '>' || text[j] == '=')) {
          i = close;
          continue;
        }
      }
    }
    plain += text[i];
  }
  size_t begin = plain.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  size_t end = plain.find_last_not_of(" \t\r\n");
  return plain.substr(begin, end - begin + 1);
}

bool ButtonView::Matches(const std::string& name) const {
  auto own = [this](const std::string& wanted) {
    if (node && node->name() == wanted) return true;
    const std::string plain = Normalised(wanted);
    // A name made only of punctuation normalises to nothing and would equal every label that does
    // too, so it can match by node name alone.
    return !plain.empty() &&
           std::any_of(labels.begin(), labels.end(), [&](const std::string& label) { return Normalised(label) == plain; });
  };
  // A label may hold a slash itself ("1/3"): the whole name first.
  if (own(name)) return true;
  const size_t last = name.rfind('/');
  if (last == std::string::npos || !node || !own(name.substr(last + 1))) return false;
  // The outer parts, innermost first, each on a node further out than the one before.
  const engine::Node* at = node->parent();
  // For "A/B/C" end starts at 3, the second slash; the first turn takes "B", the next "A", and
  // nodes between the named ones are skipped. The end == 0 case is a name that starts with a
  // slash: there end - 1 would wrap round and rfind would find the same slash again.
  for (size_t end = last; end != std::string::npos;) {
    const size_t slash = end == 0 ? std::string::npos : name.rfind('/', end - 1);
    const size_t begin = slash == std::string::npos ? 0 : slash + 1;
    const std::string outer = name.substr(begin, end - begin);
    while (at && at->name() != outer) at = at->parent();
    if (!at) return false;
    at = at->parent();
    end = slash;
  }
  return true;
}

std::string ButtonView::Describe() const {
  std::string text = node ? node->name() : "(no node)";
  for (const auto& label : labels) text += " \"" + label + "\"";
  return text;
}

std::vector<ButtonView> ListButtons() {
  std::vector<ButtonView> buttons;
  const glm::vec2 screen(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  for (engine::Scene* scene : LiveScenes()) {
    for (engine::ui::Selectable* control : scene->FindComponents<engine::ui::Selectable>(true)) {
      if (!IsButton(control)) continue;
      ButtonView view;
      view.control = control;
      view.node = &control->node();
      // A hidden button is described by the labels it would show.
      const bool shown = view.node->activeInHierarchy();
      for (engine::ui::Text* label : view.node->GetComponentsInChildren<engine::ui::Text>(!shown)) {
        // A label under an inactive button cannot be active itself, so only its own enabled flag
        // counts there.
        if (shown ? !label->isActiveAndEnabled() : !label->enabled()) continue;
        std::string plain = PlainText(label->text());
        if (!plain.empty()) view.labels.push_back(std::move(plain));
      }
      auto* rect = view.node->GetComponent<engine::ui::RectTransform>();
      engine::ui::Canvas* canvas = ShowingCanvas(*view.node);
      if (rect && canvas && view.node->activeInHierarchy() && control->isActiveAndEnabled()) {
        // Update comes before the corners and the matrix are read, so both are taken from the
        // updated canvas.
        canvas->Update();
        const auto corners = rect->GetWorldCorners();
        // Corners 0 and 2 are opposite, so their mean is the middle of the rectangle wherever its
        // pivot lies.
        const glm::vec3 world = (corners[0] + corners[2]) * 0.5f;
        view.centre = glm::vec2(canvas->worldToScreen() * glm::vec4(world, 1.0f));
        // The abs keeps a mirrored button, whose corners run the other way, from counting as
        // empty.
        const glm::vec2 size = glm::abs(glm::vec2(corners[2] - corners[0]));
        view.visible = IsShown(*view.node) && size.x > 0.5f && size.y > 0.5f && view.centre.x >= 0.0f &&
                       view.centre.y >= 0.0f && view.centre.x <= screen.x && view.centre.y <= screen.y;
      }
      view.interactable = view.visible && control->IsInteractable();
      // A button that was never placed still has its centre at (0, 0), so a raycast there would
      // say nothing about it.
      if (view.visible) {
        const auto hits = engine::ui::EventSystem::current().RaycastAll(view.centre);
        // Only the front hit counts. It may be a label or image inside the button, so the node
        // that handles its click is compared, not the hit itself.
        engine::Node* taker =
            hits.empty() ? nullptr : engine::ui::FindEventHandler<engine::ui::PointerClickHandler>(hits.front().node);
        view.reachable = taker == view.node;
        if (!view.reachable) {
          // When the front hit has no click handler, as with a plain image that blocks taps, the
          // hit node itself is named.
          view.coveredBy = hits.empty() ? "nothing that catches taps"
                                        : "\"" + (taker ? taker : hits.front().node)->name() + "\"";
        }
      }
      buttons.push_back(std::move(view));
    }
  }
  return buttons;
}

std::vector<SliderView> FindSliders(const std::string& name) {
  std::vector<SliderView> sliders;
  const glm::vec2 screen(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  for (engine::Scene* scene : LiveScenes()) {
    for (engine::ui::Slider* slider : scene->FindComponents<engine::ui::Slider>(true)) {
      bool named = false;
      // The climb starts at the slider itself, so a name held by a container picks up every slider
      // beneath it.
      for (const engine::Node* at = &slider->node(); at && !named; at = at->parent()) named = at->name() == name;
      if (!named) continue;
      SliderView view;
      view.slider = slider;
      view.node = &slider->node();
      // The track is the knob's parent, as the slider measures a drag.
      engine::ui::RectTransform* handle = slider->handleRect.get();
      engine::ui::RectTransform* track = handle ? handle->parentRect() : nullptr;
      // Without a handle, or with a handle whose parent gives no rectangle, the slider's own
      // rectangle stands in for the track.
      if (!track) track = view.node->GetComponent<engine::ui::RectTransform>();
      engine::ui::Canvas* canvas = ShowingCanvas(*view.node);
      if (track && canvas && view.node->activeInHierarchy() && slider->isActiveAndEnabled()) {
        canvas->Update();
        auto toScreen = [canvas](const glm::vec3& world) {
          return glm::vec2(canvas->worldToScreen() * glm::vec4(world, 1.0f));
        };
        const auto c = track->GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
        using Direction = engine::ui::Slider::Direction;
        const bool horizontal =
            slider->direction() == Direction::LeftToRight || slider->direction() == Direction::RightToLeft;
        // Each end is the middle of a track edge: left and right when horizontal, bottom and top
        // when vertical.
        glm::vec2 low = horizontal ? toScreen((c[0] + c[1]) * 0.5f) : toScreen((c[0] + c[3]) * 0.5f);
        glm::vec2 high = horizontal ? toScreen((c[2] + c[3]) * 0.5f) : toScreen((c[1] + c[2]) * 0.5f);
        // Reversed directions have their lowest value at the right or the top. For a RightToLeft
        // track from x 100 to 500, start becomes 500 and end 100, so PointAt(0.25) gives 400.
        if (slider->direction() == Direction::RightToLeft || slider->direction() == Direction::TopToBottom) {
          std::swap(low, high);
        }
        view.start = low;
        view.end = high;
        if (handle) {
          const auto h = handle->GetWorldCorners();
          view.knob = toScreen((h[0] + h[2]) * 0.5f);
        } else {
          // PointAt reads start and end, so they must be set before this.
          view.knob = view.PointAt(slider->normalizedValue());
        }
        // Only the knob has to be on the screen; the track's ends may lie outside it, but must be
        // more than half a pixel apart.
        view.visible = IsShown(*view.node) && glm::distance(low, high) > 0.5f && view.knob.x >= 0.0f &&
                       view.knob.y >= 0.0f && view.knob.x <= screen.x && view.knob.y <= screen.y;
      }
      view.interactable = view.visible && slider->IsInteractable();
      if (view.visible) {
        const auto hits = engine::ui::EventSystem::current().RaycastAll(view.knob);
        // Looks for the press handler, not the click handler, because a drag begins with a press.
        engine::Node* taker =
            hits.empty() ? nullptr : engine::ui::FindEventHandler<engine::ui::PointerDownHandler>(hits.front().node);
        view.reachable = taker == view.node;
        if (!view.reachable) {
          view.coveredBy = hits.empty() ? "nothing that catches touches"
                                        : "\"" + (taker ? taker : hits.front().node)->name() + "\"";
        }
      }
      sliders.push_back(std::move(view));
    }
  }
  return sliders;
}

std::vector<std::string> VisibleTexts() {
  std::vector<std::string> texts;
  for (engine::Scene* scene : LiveScenes()) {
    for (engine::ui::Text* text : scene->FindComponents<engine::ui::Text>()) {
      // The text's own colour is tested apart from IsShown, which only takes in the opacity of
      // canvas groups.
      if (!text->isActiveAndEnabled() || text->color().a <= kMinAlpha || !IsShown(text->node())) continue;
      std::string plain = PlainText(text->text());
      if (!plain.empty()) texts.push_back(std::move(plain));
    }
  }
  return texts;
}

AUIManager* FindUIManager() {
  for (engine::Scene* scene : LiveScenes()) {
    if (auto* manager = scene->FindComponent<AUIManager>()) return manager;
  }
  return nullptr;
}

std::string ScreenState::Describe() const {
  if (!hasManager) return "the scene has no UI manager";
  return fmt::format("the current panel is {} and {}{}", panel.empty() ? "none" : panel,
                     popup.empty() ? "no popup is active" : "the active popup is " + popup,
                     ad.empty() ? "" : "; the ad " + ad + " is on screen");
}

ScreenState CurrentScreens() {
  ScreenState state;
  if (engine::Runtime::HasCurrent()) {
    auto& runtime = engine::Runtime::Get();
    // The ad is looked up before the manager, so it is reported even in a scene without one. If
    // both kinds exist, the rewarded video is named.
    if (runtime.FindObjectOfType<EditorRewardedVideo>()) {
      state.ad = "EditorRewardedVideo";
    } else if (runtime.FindObjectOfType<EditorInterstitial>()) {
      state.ad = "EditorInterstitial";
    }
  }
  AUIManager* manager = FindUIManager();
  if (!manager) return state;
  state.hasManager = true;
  // The typeid of the dereferenced pointer names the panel's actual class, not the AUIPanel base.
  if (AUIPanel* panel = manager->currentPanel()) state.panel = ShortClassName(typeid(*panel));
  if (AUIPopup* popup = manager->activePopup()) state.popup = ShortClassName(typeid(*popup));
  return state;
}

float InterfaceScale() {
  const glm::vec2 screen(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  engine::ui::Canvas* canvas = nullptr;
  if (AUIManager* manager = FindUIManager()) canvas = manager->canvas();
  // With no manager, or one without a canvas, the first root canvas that scales with the screen
  // size is used.
  if (!canvas) {
    for (engine::ui::Canvas* root : engine::ui::Canvas::rootCanvases()) {
      if (root->scaleMode == engine::ui::ScaleMode::ScaleWithScreenSize) {
        canvas = root;
        break;
      }
    }
  }
  if (canvas) {
    return engine::ui::Canvas::ComputeScaleFactor(canvas->scaleMode, canvas->screenSize(), canvas->referenceResolution,
                                                  canvas->matchWidthOrHeight, canvas->constantScaleFactor);
  }
  // With no canvas to ask, the scale is worked out for a 1080x1920 reference and the current
  // screen.
  return engine::ui::Canvas::ComputeScaleFactor(engine::ui::ScaleMode::ScaleWithScreenSize, screen,
                                                {1080.0f, 1920.0f}, 0.0f, 1.0f);
}

glm::vec2 ReferenceToScreen(glm::vec2 reference) {
  const glm::vec2 screen(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  const float scale = InterfaceScale();
  // The minus on y turns the top-left origin into a bottom-left one. On a 540x960 screen with
  // scale 0.5, (540, 960) gives the centre (270, 480) and (0, 0) gives the top-left corner (0,
  // 960).
  return {screen.x * 0.5f + (reference.x - 540.0f) * scale, screen.y * 0.5f - (reference.y - 960.0f) * scale};
}

bool IsOverVisibleInterface(glm::vec2 screen) {
  for (const auto& hit : engine::ui::EventSystem::current().RaycastAll(screen)) {
    // An invisible hit is passed over without ending the search, so a transparent touch catcher in
    // front does not hide a visible graphic behind it.
    if (hit.graphic && !hit.graphic->IsInvisible() && hit.node &&
        engine::ui::CanvasGroup::EffectiveAlpha(*hit.node) > kMinAlpha) {
      return true;
    }
  }
  return false;
}

}  // namespace Tolvek

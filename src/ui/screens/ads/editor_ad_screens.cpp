/*
 * Builds the simulated ads node by node and runs them. A builder creates the canvas with AdCanvas,
 * lays out the content, then adds the screen's component to the root and hands it its duration,
 * callback and references. For the two full-screen ads, Start takes over the duration, Update
 * counts it down and Refresh derives what is visible from the time left. Leaving destroys the
 * root, then calls the callback, once. The banner has no countdown: enabling and disabling it
 * publishes the space it takes through a shared static inset.
 */
#include "ui/screens/ads/editor_ad_screens.h"

#include "platform/canvas/canvas.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/time/time.h"
#include "ui/framework/canvas_fitter.h"
#include "ui/framework/ui_look.h"

#include <cmath>

namespace Tolvek {
namespace {

using namespace engine::ui;
using engine::Node;
using icons::IconKind;

// The root returned here also gets the screen's component, so destroying that component's node
// removes the whole ad.
Node* AdCanvas(engine::Scene& scene, const std::string& name) {
  Node* root = CreateCanvasNode(scene, name);
  root->GetComponent<Canvas>()->sortingOrder = kAdCanvasSortingOrder;
  root->AddComponent<CanvasFitter>();
  return root;
}

// The little "AD" tag every simulated ad carries.
void AdTag(Node& parent, glm::vec2 anchor, glm::vec2 position, float scale = 1.0f) {
  // Size, corner radius and font all follow `scale`: the banner's 0.6 gives a tag of 57.6 x 33.6.
  Node* tag = CreateUiNode(parent, "AdTag", anchor, anchor, position, glm::vec2(96.0f, 56.0f) * scale);
  AddImage(*tag, look::Hex(look::kGold), 14.0f * scale)->raycastTarget = false;
  Node* text = CreateStretchedNode(*tag, "Text");
  look::Label(*text, "AD", 36.0f * scale, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f));
}

// The game's own poster: the house ad the simulated screens show.
void Poster(Node& parent, float top) {
  Node* poster = CreateUiNode(parent, "Poster", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, top}, {880.0f, 900.0f});
  look::Plate(*poster, look::Hex(look::kWhite, 0.96f), 70.0f);
  // Anchored to both sides of the poster, so the width is relative: 880 - 40 = 840.
  Node* sky = CreateUiNode(*poster, "Sky", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -250.0f}, {-40.0f, 460.0f});
  Image* skyImage = AddImage(*sky, look::Hex(look::kSky), 56.0f);
  skyImage->SetGradientType(GradientType::Vertical);
  skyImage->SetGradientColor(look::Hex(look::kBlue));
  skyImage->raycastTarget = false;
  // A little tower of blocks with a bomb at its foot.
  const float widths[] = {300.0f, 240.0f, 180.0f, 120.0f};
  const uint32_t colors[] = {look::kOrange, look::kAmber, look::kGold, look::kRed};
  // Blocks sit 80 apart (y = 60, 140, 220, 300) and are 76 high, which leaves a gap of 4. Both
  // arrays above need an entry for each pass.
  for (int i = 0; i < 4; ++i) {
    Node* block = CreateUiNode(*sky, "Block" + std::to_string(i), {0.5f, 0.0f}, {0.5f, 0.0f},
                               {40.0f, 60.0f + 80.0f * static_cast<float>(i)}, {widths[i], 76.0f});
    AddImage(*block, look::Hex(colors[i]), 12.0f)->raycastTarget = false;
  }
  Node* bomb = CreateUiNode(*sky, "Bomb", {0.5f, 0.0f}, {0.5f, 0.0f}, {-250.0f, 90.0f}, {150.0f, 150.0f});
  look::AddIcon(*bomb, IconKind::Bomb);
  // Pulses without end, and ignores the time scale because the game is frozen while an ad shows.
  engine::tween::Scale(bomb, 1.12f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::InOutSine).SetIgnoreTimeScale();
  Node* title = CreateUiNode(*poster, "Title", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 330.0f}, {-40.0f, 130.0f});
  look::Label(*title, "TUMBLEDOWN", 88.0f, look::Hex(look::kOrange), look::Hex(0x7A3E00, 0.5f));
  Node* line = CreateUiNode(*poster, "Tagline", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 220.0f}, {-60.0f, 90.0f});
  look::Label(*line, "Bring every tower below the line!", 46.0f, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f));
  Node* stars = CreateUiNode(*poster, "Stars", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 110.0f}, {-60.0f, 80.0f});
  look::Label(*stars, "15 levels  -  real physics  -  free", 40.0f, look::Hex(0x6B7390), look::Hex(0xFFFFFF, 0.0f));
}

Text* PlacementLabel(Node& parent, const std::string& label) {
  Node* node = CreateUiNode(parent, "Label", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 90.0f}, {-80.0f, 70.0f});
  return look::Label(*node, label, 38.0f, look::Hex(0xFFFFFF, 0.75f), look::Hex(0x000000, 0.3f));
}

}  // namespace

// --- interstitial

void EditorInterstitial::Start() {
  // The countdown starts from m_seconds as it stands now, so the builder must have set it before.
  // The Refresh below matters most for a duration of 0: Update then returns at once and would not
  // bring up the close button.
  m_remaining = m_seconds;
  if (auto* close = m_closeAdBtn.get()) close->onClick.AddListener([this] { Close(); });
  Refresh();
}

void EditorInterstitial::Update() {
  if (m_remaining <= 0.0f || m_closed) return;
  // Stopping at exactly 0 keeps the ring and the number from going negative. The Refresh of that
  // same frame swaps the countdown for the close button; later frames return above.
  m_remaining = std::max(0.0f, m_remaining - engine::Time::Get().unscaledDeltaTime);
  Refresh();
}

// Countdown and close button share the same corner, so one is shown exactly when the other is
// hidden.
void EditorInterstitial::Refresh() {
  const bool done = m_remaining <= 0.0f;
  if (auto* countdown = m_countdown.get()) countdown->SetActive(!done);
  if (auto* close = m_closeAdBtn.get()) close->node().SetActive(done);
  // Rounded up: 4.2 s left reads "5" and 0.3 s reads "1", so 0 is not reached before the close
  // button appears.
  if (auto* text = m_countdownText.get()) text->SetText(std::to_string(static_cast<int>(std::ceil(m_remaining))));
  // With 2 of 5 s left the ring is 0.4 full. The check on m_seconds avoids dividing by zero.
  if (auto* ring = m_countdownRing.get(); ring && m_seconds > 0.0f) ring->SetFillAmount(m_remaining / m_seconds);
}

void EditorInterstitial::Close() {
  // Ignores calls made before the countdown ends, and any second call, so the callback cannot run
  // twice.
  if (m_closed || !canClose()) return;
  m_closed = true;
  // Moved into a local because Destroy takes this component and its members with it. The callback
  // runs last and touches no member, so it is free to open another screen. The explicit nullptr is
  // needed as a moved-from std::function has no specified content.
  auto callback = std::move(onClose);
  onClose = nullptr;
  engine::Destroy(nodePtr());
  if (callback) callback();
}

// --- rewarded video

void EditorRewardedVideo::Start() {
  // Same order as the interstitial: take the duration, hook the buttons, then Refresh so that the
  // right button shows before the first Update.
  m_remaining = m_seconds;
  if (auto* skip = m_skipAdBtn.get()) skip->onClick.AddListener([this] { Skip(); });
  if (auto* close = m_closeAdBtn.get()) close->onClick.AddListener([this] { Close(); });
  Refresh();
}

void EditorRewardedVideo::Update() {
  if (m_remaining <= 0.0f || m_ended) return;
  m_remaining = std::max(0.0f, m_remaining - engine::Time::Get().unscaledDeltaTime);
  Refresh();
}

// Skip and claim exclude each other: skip shows while time is left, claim from the moment it runs
// out.
void EditorRewardedVideo::Refresh() {
  const bool done = m_remaining <= 0.0f;
  if (auto* skip = m_skipAdBtn.get()) skip->node().SetActive(!done);
  if (auto* close = m_closeAdBtn.get()) close->node().SetActive(done);
  // Fills as time passes, the reverse of the interstitial's ring: 1.5 s left of 6 gives 1 - 0.25 =
  // 0.75, while the status reads "Reward in 2 s".
  if (auto* bar = m_progress.get(); bar && m_seconds > 0.0f) bar->SetFillAmount(1.0f - m_remaining / m_seconds);
  if (auto* status = m_statusText.get()) {
    status->SetText(done ? "Reward earned!"
                         : "Reward in " + std::to_string(static_cast<int>(std::ceil(m_remaining))) + " s");
  }
}

// Both ways out end here. Skip passes false, Close passes whether the countdown has ended; the
// first call wins, and the callback also runs for an ad left early, with false. The callback is
// moved out before Destroy for the same reason as in EditorInterstitial::Close.
void EditorRewardedVideo::End(bool watched) {
  if (m_ended) return;
  m_ended = true;
  auto callback = std::move(onEnd);
  onEnd = nullptr;
  engine::Destroy(nodePtr());
  if (callback) callback(watched);
}

// --- banner

void EditorBanner::OnEnable() {
  // x is the top edge and y the bottom: a bottom banner 130 high gives (0, 130). The static is set
  // before the event is raised, so a listener that calls currentInset() gets the same value, and
  // one that subscribes later can still read it.
  s_inset = m_top ? glm::vec2(m_height, 0.0f) : glm::vec2(0.0f, m_height);
  onInsetChanged.Raise(s_inset);
}

void EditorBanner::OnDisable() {
  // Gives both edges back to the interface, also when the banner is destroyed while showing.
  s_inset = glm::vec2(0.0f);
  onInsetChanged.Raise(s_inset);
}

// --- builders

EditorInterstitial* CreateEditorInterstitial(engine::Scene& scene, const std::string& label, float seconds,
                                             std::function<void()> onClose) {
  Node* root = AdCanvas(scene, "EditorInterstitial");
  Node* back = CreateStretchedNode(*root, "Background");
  Image* backImage = AddImage(*back, look::Hex(0x0B1B46));  // swallows every tap under the ad
  backImage->SetGradientType(GradientType::Vertical);
  backImage->SetGradientColor(look::Hex(0x1E3C8C));
  Poster(*root, -640.0f);
  AdTag(*root, {0.0f, 1.0f}, {110.0f, -90.0f});

  Node* countdown = CreateUiNode(*root, "Countdown", {1.0f, 1.0f}, {1.0f, 1.0f}, {-110.0f, -110.0f}, {120.0f, 120.0f});
  AddImage(*countdown, look::Hex(0x000000, 0.45f), 60.0f)->raycastTarget = false;
  // Ring and hole are discs inset in the 120 disc: 120 - 2 * 6 = 108 with radius 54, and 120 - 2 *
  // 16 = 88 with radius 44. The hole covers the ring's middle, leaving a band 10 wide, so the hole
  // has to be created after the ring.
  Node* ringNode = CreateStretchedNode(*countdown, "Ring", glm::vec4(6.0f));
  Image* ring = AddImage(*ringNode, look::Hex(look::kWhite), 54.0f);
  ring->SetType(ImageType::Filled);
  ring->SetFillMethod(FillMethod::Radial360);
  ring->raycastTarget = false;
  Node* hole = CreateStretchedNode(*countdown, "Hole", glm::vec4(16.0f));
  AddImage(*hole, look::Hex(0x0B1B46), 44.0f)->raycastTarget = false;
  Node* countText = CreateStretchedNode(*countdown, "Seconds");
  Text* count = look::Label(*countText, "5", 52.0f);

  // Same anchor, position and size as the countdown, which it replaces when the time is up.
  PushButton* close = look::Button(*root, "closeAdBtn", {1.0f, 1.0f}, {-110.0f, -110.0f}, {120.0f, 120.0f}, "X",
                                   look::Hex(0x000000, 0.55f), std::nullopt, 60.0f);
  look::Button(*root, "playBtn", {0.5f, 0.0f}, {0.0f, 330.0f}, {640.0f, 170.0f}, "PLAY NOW", look::Hex(look::kLeaf),
               IconKind::Play, 76.0f);
  Text* text = PlacementLabel(*root, label);

  auto* screen = root->AddComponent<EditorInterstitial>();
  // These fields must be filled before the component's Start, which reads the duration and adds
  // its listener to m_closeAdBtn.
  screen->m_seconds = seconds;
  screen->onClose = std::move(onClose);
  screen->m_label = text;
  screen->m_countdown = countdown;
  screen->m_countdownText = count;
  screen->m_countdownRing = ring;
  screen->m_closeAdBtn = close;
  // Same condition as in Refresh, applied now so that the button does not show before Start has
  // run. A duration of 0 or less can be closed right away.
  close->node().SetActive(seconds <= 0.0f);
  return screen;
}

EditorRewardedVideo* CreateEditorRewardedVideo(engine::Scene& scene, const std::string& label, float seconds,
                                               std::function<void(bool)> onEnd) {
  Node* root = AdCanvas(scene, "EditorRewardedVideo");
  Node* back = CreateStretchedNode(*root, "Background");
  AddImage(*back, look::Hex(0x05070F));
  Poster(*root, -620.0f);
  AdTag(*root, {0.0f, 1.0f}, {110.0f, -90.0f});

  Node* rewardPlate = CreateUiNode(*root, "Reward", {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 520.0f}, {760.0f, 120.0f});
  look::Plate(*rewardPlate, look::Hex(look::kNavy, 0.8f), 60.0f);
  Node* statusNode = CreateStretchedNode(*rewardPlate, "Status", {40.0f, 0.0f, 40.0f, 0.0f});
  Text* status = look::Label(*statusNode, "", 52.0f, look::Hex(look::kGold), look::Hex(0x000000, 0.4f));

  // Anchored to both sides: on the 1080 wide reference canvas the track is 1080 - 160 = 920 wide.
  Node* track = CreateUiNode(*root, "Progress", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 380.0f}, {-160.0f, 28.0f});
  AddImage(*track, look::Hex(0xFFFFFF, 0.18f), 14.0f)->raycastTarget = false;
  Node* fillNode = CreateStretchedNode(*track, "Fill");
  Image* fill = AddImage(*fillNode, look::Hex(look::kGold), 14.0f);
  // Refresh drives the bar through the fill amount, which needs the Filled type; the node itself
  // keeps its size.
  fill->SetType(ImageType::Filled);
  fill->SetFillMethod(FillMethod::Horizontal);
  fill->SetFillAmount(0.0f);
  fill->raycastTarget = false;

  PushButton* skip = look::Button(*root, "skipAdBtn", {1.0f, 1.0f}, {-150.0f, -100.0f}, {220.0f, 100.0f}, "SKIP",
                                  look::Hex(0x000000, 0.55f), std::nullopt, 46.0f);
  PushButton* close = look::Button(*root, "closeAdBtn", {0.5f, 0.0f}, {0.0f, 230.0f}, {640.0f, 170.0f}, "CLAIM",
                                   look::Hex(look::kLeaf), IconKind::Coin, 80.0f);
  Text* text = PlacementLabel(*root, label);

  auto* screen = root->AddComponent<EditorRewardedVideo>();
  screen->m_seconds = seconds;
  screen->onEnd = std::move(onEnd);
  screen->m_label = text;
  screen->m_statusText = status;
  screen->m_progress = fill;
  screen->m_skipAdBtn = skip;
  screen->m_closeAdBtn = close;
  // Claim stays hidden until the countdown ends, unless there is none.
  close->node().SetActive(seconds <= 0.0f);
  return screen;
}

// Reads the layout out of the name: "EditorPhoneBannerBottom" gives a strip at the bottom, 130
// high and 1080 wide. A name with the wrong start or end is turned down before a node is created,
// so nothing is left in the scene.
EditorBanner* CreateEditorBanner(engine::Scene& scene, const std::string& resource) {
  const bool top = resource.ends_with("Top");
  if (!top && !resource.ends_with("Bottom")) return nullptr;
  if (!resource.starts_with("EditorPhone") && !resource.starts_with("EditorTablet")) return nullptr;
  const bool tablet = resource.starts_with("EditorTablet");
  const bool smart = resource.find("Smart") != std::string::npos;
  const float height = tablet ? 150.0f : 130.0f;
  // Smart banners span the width; the others keep the standard banner's proportions.
  const float width = smart ? 0.0f : (tablet ? 1000.0f : 1080.0f);

  Node* root = AdCanvas(scene, resource);
  // Kept inactive while it is built. On an active root, adding the component could run OnEnable
  // before m_top and m_height are set and announce the defaults, a bottom banner of 130.
  root->SetActive(false);
  // A smart banner's anchors span the canvas from 0 to 1, so its width of 0 means no difference
  // from the full width. The others hang from the middle of the edge with a fixed width.
  const glm::vec2 anchorMin = smart ? glm::vec2(0.0f, top ? 1.0f : 0.0f) : glm::vec2(0.5f, top ? 1.0f : 0.0f);
  const glm::vec2 anchorMax = smart ? glm::vec2(1.0f, top ? 1.0f : 0.0f) : anchorMin;
  Node* strip = CreateUiNode(*root, "Banner", anchorMin, anchorMax, {0.0f, 0.0f}, {width, height});
  // The pivot lies on the screen edge the strip hangs from, so its whole height extends inwards.
  // With a centred pivot half of it would be off the canvas.
  strip->GetComponent<RectTransform>()->SetPivot({0.5f, top ? 1.0f : 0.0f});
  Image* stripImage = AddImage(*strip, look::Hex(look::kWhite));
  stripImage->SetGradientType(GradientType::Vertical);
  stripImage->SetGradientColor(look::Hex(0xE8EEFA));
  // The thin line goes on the side that faces the game: the lower side of a top banner, the upper
  // side of a bottom one.
  Node* edge = CreateUiNode(*strip, "Edge", {0.0f, top ? 0.0f : 1.0f}, {1.0f, top ? 0.0f : 1.0f}, {0.0f, 0.0f}, {0.0f, 4.0f});
  AddImage(*edge, look::Hex(look::kNavy, 0.35f))->raycastTarget = false;
  Node* icon = CreateUiNode(*strip, "Icon", {0.0f, 0.5f}, {0.0f, 0.5f}, {90.0f, 0.0f}, {96.0f, 96.0f});
  AddImage(*icon, look::Hex(look::kOrange), 22.0f)->raycastTarget = false;
  Node* bomb = CreateStretchedNode(*icon, "Bomb", glm::vec4(10.0f));
  look::AddIcon(*bomb, IconKind::Bomb, icons::IconStyle::White);
  Node* title = CreateUiNode(*strip, "Title", {0.0f, 0.5f}, {1.0f, 1.0f});
  // Title and tagline take the upper and lower half of the strip. Both leave 160 free on the left
  // for the icon and 230 on the right for the "OPEN" plate, plus 12 at the outer edge: in a strip
  // 130 high the title gets 65 - 12 = 53.
  title->GetComponent<RectTransform>()->SetOffsetMin({160.0f, 0.0f});
  title->GetComponent<RectTransform>()->SetOffsetMax({-230.0f, -12.0f});
  Text* titleText = look::Label(*title, "Tumbledown", 44.0f, look::Hex(look::kInk), look::Hex(0xFFFFFF, 0.0f));
  titleText->SetAlignment(TextAnchor::MiddleLeft);
  Node* line = CreateUiNode(*strip, "Line", {0.0f, 0.0f}, {1.0f, 0.5f});
  line->GetComponent<RectTransform>()->SetOffsetMin({160.0f, 12.0f});
  line->GetComponent<RectTransform>()->SetOffsetMax({-230.0f, 0.0f});
  Text* lineText = look::Label(*line, "Bring the tower down!", 34.0f, look::Hex(0x6B7390), look::Hex(0xFFFFFF, 0.0f));
  lineText->SetAlignment(TextAnchor::MiddleLeft);
  Node* cta = CreateUiNode(*strip, "Open", {1.0f, 0.5f}, {1.0f, 0.5f}, {-120.0f, 0.0f}, {190.0f, 84.0f});
  AddImage(*cta, look::Hex(look::kLeaf), 42.0f)->raycastTarget = false;
  Node* ctaText = CreateStretchedNode(*cta, "Text");
  look::Label(*ctaText, "OPEN", 40.0f);
  AdTag(*strip, {0.0f, top ? 0.0f : 1.0f}, {46.0f, top ? 22.0f : -22.0f}, 0.6f);

  auto* banner = root->AddComponent<EditorBanner>();
  banner->m_top = top;
  banner->m_height = height;
  // Runs OnEnable, which now announces the real edge and height.
  root->SetActive(true);
  return banner;
}

}  // namespace Tolvek

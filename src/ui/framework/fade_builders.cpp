/*
 * Builds the fade canvas, the launch cover and the title banner in code, drawing the bomb opening
 * and the ribbon tails as textures at run time. Each builder switches its top node off, adds
 * children and components, fills in the component fields and only then restores the node, so that
 * components find their references when they wake. The two fade effects are left inactive for the
 * manager. The banner's animator controller drives four named float tracks, which
 * CreateTitleBanner binds to the body, the pill and the title text; the names must agree on both
 * sides.
 */
#include "ui/framework/fade_builders.h"

#include "platform/animation/animation_clip.h"
#include "platform/animation/animator_controller.h"
#include "platform/canvas/animation_bindings.h"
#include "platform/canvas/canvas_group.h"
#include "platform/canvas/icons/vector_raster.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/texture_store.h"
#include "platform/canvas/ui_builder.h"
#include "platform/scene/node.h"
#include "platform/tween/ease.h"

#include <cmath>
#include <functional>
#include <vector>

namespace Tolvek {
namespace {

using namespace engine::ui;

glm::vec4 Hex(uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// A full-screen transparent tap catcher.
engine::Node* Blocker(engine::Node& parent) {
  engine::Node* blocker = CreateStretchedNode(parent, "BlockModal");
  AddImage(*blocker, glm::vec4(0.0f));
  // Off at first, so it takes no taps until a fade switches it on.
  blocker->SetActive(false);
  return blocker;
}

Image* CoverPiece(engine::Node& parent, const std::string& name) {
  engine::Node* node = CreateUiNode(parent, name);
  auto* element = node->AddComponent<LayoutElement>();
  // Flexible in both directions, so the piece soaks up whatever space the opening leaves in its
  // row or column.
  element->SetFlexibleWidth(1.0f);
  element->SetFlexibleHeight(1.0f);
  Image* image = AddImage(*node, kBlack);
  image->raycastTarget = false;
  return image;
}

SimpleFade* BuildSimpleFade(engine::Node& root) {
  engine::Node* node = CreateStretchedNode(root, "SimpleFade");
  // Stays off when returned, unlike the canvas root, so the effect is not drawn until it is
  // started.
  node->SetActive(false);
  engine::Node* blocker = Blocker(*node);
  engine::Node* imageNode = CreateStretchedNode(*node, "Image");
  Image* image = AddImage(*imageNode, {0.0f, 0.0f, 0.0f, 0.0f});
  image->raycastTarget = false;  // the blocker decides about taps
  auto* fade = node->AddComponent<SimpleFade>();
  fade->m_blockModal = blocker;
  fade->m_image = image;
  return fade;
}

LogoFade* BuildLogoFade(engine::Node& root) {
  engine::Node* node = CreateStretchedNode(root, "LogoFade");
  node->SetActive(false);
  engine::Node* blocker = Blocker(*node);

  // Three rows: a cover, a middle row of cover, logo and cover, and another cover. The opening
  // sits in the centre and the four black pieces fill the screen around it, so resizing the two
  // layout elements handed to LogoFade is enough to open or close the hole.
  engine::Node* frame = CreateStretchedNode(*node, "VerticalFrame");
  auto* rows = frame->AddComponent<VerticalLayoutGroup>();
  rows->SetChildAlignment(TextAnchor::MiddleCenter);
  // Forced expansion would also stretch the middle row and the logo; with it off, the flexible
  // sizes alone share out the spare room.
  rows->SetChildForceExpandWidth(false);
  rows->SetChildForceExpandHeight(false);
  CoverPiece(*frame, "TopCover");

  engine::Node* middle = CreateUiNode(*frame, "MiddleRow");
  auto* middleElement = middle->AddComponent<LayoutElement>();
  middleElement->SetFlexibleWidth(1.0f);
  middleElement->SetFlexibleHeight(0.0f);  // exactly the opening's height: the rows above and below take the rest
  auto* row = middle->AddComponent<HorizontalLayoutGroup>();
  row->SetChildAlignment(TextAnchor::MiddleCenter);
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  CoverPiece(*middle, "LeftCover");
  engine::Node* logo = CreateUiNode(*middle, "Logo");
  // Gets no flexible size, so the side covers take the spare width and the logo keeps the size
  // LogoFade gives it.
  auto* logoElement = logo->AddComponent<LayoutElement>();
  auto* logoImage = logo->AddComponent<Image>();
  logoImage->SetSprite(LogoOpeningSprite());
  logoImage->raycastTarget = false;
  CoverPiece(*middle, "RightCover");

  CoverPiece(*frame, "BottomCover");

  auto* fade = node->AddComponent<LogoFade>();
  fade->m_blockModal = blocker;
  fade->m_verticalRectTransform = frame->GetComponent<RectTransform>();
  fade->m_midHorizontalLayoutElement = middleElement;
  fade->m_logoLayoutElement = logoElement;
  // Starts with an opening of size zero, which leaves the frame to the black pieces.
  fade->SetOpeningSize(0.0f);
  return fade;
}

// The bomb in the 100-unit design box (y down), centred on its body so that growing the opening
// from the middle of the screen clears the whole screen.
engine::ui::icons::Path BombBody() {
  return engine::ui::icons::Path().Circle({50.0f, 56.0f}, 32.0f);
}

// Paints the bomb in white merely to collect its coverage, then turns that coverage into a hole.
// Shapes use the 100-unit box, so a size of 512 gives 5.12 pixels per unit.
std::vector<uint8_t> LogoOpeningPixels(int size) {
  using engine::ui::icons::Path;
  engine::ui::icons::Raster raster(size, size, static_cast<float>(size) / 100.0f);
  const glm::vec4 white(1.0f);
  raster.Fill(BombBody(), white);
  // The cap: a short block on the body's shoulder, turned towards the fuse.
  const glm::vec2 along = glm::normalize(glm::vec2(1.0f, -1.0f));
  const glm::vec2 across(-along.y, along.x);
  // With y down, `along` points up and to the right, and base lands near (69.1, 36.9). It lies 27
  // units from the body's centre, inside the radius of 32, so the cap overlaps the body without a
  // gap; its far edge, at 38, sticks out by 6.
  const glm::vec2 base = glm::vec2(50.0f, 56.0f) + along * 27.0f;
  const Path cap = Path().Polygon({base - across * 8.0f, base - across * 8.0f + along * 11.0f,
                                   base + across * 8.0f + along * 11.0f, base + across * 8.0f});
  raster.Fill(cap, white);
  raster.Stroke(cap, 4.0f, white);  // round corners
  Path fuse;
  fuse.MoveTo({76.0f, 27.0f}).CubicTo({79.0f, 17.0f}, {84.0f, 18.0f}, {86.0f, 12.0f});
  raster.Stroke(fuse, 5.0f, white);
  std::vector<glm::vec2> spark;
  // Sixteen points in steps of 22.5 degrees, alternating between radius 8 and 3.5, make a star
  // with eight tips around the end of the fuse.
  for (int i = 0; i < 16; ++i) {
    const float radius = i % 2 == 0 ? 8.0f : 3.5f;
    const float angle = 3.14159265f * static_cast<float>(i) / 8.0f;
    spark.push_back(glm::vec2(86.0f, 11.0f) + radius * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  raster.Fill(Path().Polygon(spark), white);
  // Black where the bomb is not, clear where it is.
  std::vector<uint8_t> pixels = raster.ToRgbaBottomUp();
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // Inverts the alpha byte of each four-byte pixel: full coverage 255 becomes 0, none becomes
    // 255, and a soft edge of 64 becomes 191, so the rim of the hole stays smooth against the
    // black covers.
    const uint8_t coverage = pixels[i + 3];
    pixels[i] = pixels[i + 1] = pixels[i + 2] = 0;
    pixels[i + 3] = static_cast<uint8_t>(255 - coverage);
  }
  return pixels;
}

// A ribbon tail with a notch on its outer end (`notchLeft`: the left end), in white to be tinted.
Sprite RibbonTailSprite(bool notchLeft) {
  static Sprite sprites[2];
  static bool made[2] = {false, false};
  const int side = notchLeft ? 0 : 1;
  // Each side is rasterised on its first request and reused afterwards, so further banners create
  // no new textures.
  if (!made[side]) {
    const int width = 128, height = 96;
    engine::ui::icons::Raster raster(width, height, 1.28f);  // design box 100 x 75
    // The notch is the point 28 units in from the outer end at half height, 37.5. The scale of
    // 1.28 maps the 100 x 75 box onto 128 x 96 pixels exactly.
    std::vector<glm::vec2> outline = notchLeft
                                         ? std::vector<glm::vec2>{{0, 0}, {100, 0}, {100, 75}, {0, 75}, {28, 37.5f}}
                                         : std::vector<glm::vec2>{{0, 0}, {100, 0}, {72, 37.5f}, {100, 75}, {0, 75}};
    raster.Fill(engine::ui::icons::Path().Polygon(outline), glm::vec4(1.0f));
    Sprite sprite;
    sprite.texture = TextureStore::Shared().Create(notchLeft ? "RibbonTailLeft" : "RibbonTailRight", width, height,
                                                   raster.ToRgbaBottomUp());
    sprite.size = {static_cast<float>(width), static_cast<float>(height)};
    sprites[side] = sprite;
    made[side] = true;
  }
  return sprites[side];
}

// Keys through `f` over [t0, t1], with one-sided slopes so corners (bounces) stay sharp.
engine::AnimationCurve Sampled(const std::function<float(float)>& f, float t0, float t1, int samples) {
  std::vector<engine::Keyframe> keys;
  // Needs at least one sample and t1 after t0, as the step is a divisor below. For example, 36
  // samples over 0.45 s give 37 keys, 0.0125 s apart.
  const float step = (t1 - t0) / static_cast<float>(samples);
  for (int i = 0; i <= samples; ++i) {
    const float t = t0 + step * static_cast<float>(i);
    const float before = i > 0 ? (f(t) - f(t - step)) / step : 0.0f;
    const float after = i < samples ? (f(t + step) - f(t)) / step : 0.0f;
    // The incoming slope looks back one step and the outgoing slope looks ahead one. The first and
    // last keys have a neighbour on one side only and use that slope for both, so f is not
    // evaluated a step beyond the range.
    keys.push_back({t, f(t), i > 0 ? before : after, i < samples ? after : before});
  }
  return engine::AnimationCurve(std::move(keys));
}

engine::AnimationCurve Constant(float value) { return engine::AnimationCurve({{0.0f, value, 0.0f, 0.0f}}); }

// Shared by the clips, the Hidden pose and the banner's starting position; they must agree or the
// body would jump when the machine takes over.
constexpr float kDropHeight = 520.0f;

std::shared_ptr<engine::AnimationClip> Pose(const char* name, float dropY, float alpha, float titlePop,
                                            float levelAlpha) {
  // Gives a value to all four tracks that the banner binds, so a resting state leaves none of them
  // undefined.
  auto clip = std::make_shared<engine::AnimationClip>(name);
  clip->AddFloat("dropY", Constant(dropY));
  clip->AddFloat("alpha", Constant(alpha));
  clip->AddFloat("titlePop", Constant(titlePop));
  clip->AddFloat("levelAlpha", Constant(levelAlpha));
  return clip;
}

}  // namespace

engine::ui::Sprite LogoOpeningSprite() {
  // Built on the first call, when the texture is created; later calls copy the stored sprite.
  static const Sprite sprite = [] {
    const int size = 512;
    Sprite made;
    made.texture = TextureStore::Shared().Create("LogoFadeOpening", size, size, LogoOpeningPixels(size));
    made.size = {static_cast<float>(size), static_cast<float>(size)};
    return made;
  }();
  return sprite;
}

std::shared_ptr<const engine::AnimatorController> TitleBannerController() {
  static const std::shared_ptr<const engine::AnimatorController> shared = [] {
    using engine::AnimationCurve;
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddParameter("Reset", engine::AnimatorParameterType::Trigger)
        .AddParameter("Show", engine::AnimatorParameterType::Trigger)
        .AddParameter("Hide", engine::AnimatorParameterType::Trigger);

    // Drops from above and bounces on its place, then the title pops in letter by letter.
    const float drop = 0.45f;
    auto showing = std::make_shared<engine::AnimationClip>("Showing");
    // Dividing by the drop time maps the clip's seconds onto the ease's 0 to 1. The height
    // therefore starts at 520 and reaches 0 at 0.45 s, with the bounces in between.
    showing->AddFloat("dropY", Sampled([drop](float t) {
                        return kDropHeight * (1.0f - engine::EvaluateEase(engine::Ease::OutBounce, t / drop));
                      }, 0.0f, drop, 36));
    showing->AddFloat("alpha", AnimationCurve::Linear(0.0f, 0.0f, 0.12f, 1.0f));
    // Progress rests at 0 until 0.22 s, then climbs at a steady 1 / 0.5 = 2 per second to reach 1
    // at 0.72 s. The letters thus begin while the ribbon is still bouncing.
    showing->AddFloat("titlePop", AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.22f, 0.0f, 0.0f, 1.0f / 0.5f},
                                                  {0.72f, 1.0f, 1.0f / 0.5f, 0.0f}}));
    showing->AddFloat("levelAlpha", AnimationCurve::EaseInOut(0.35f, 0.0f, 0.55f, 1.0f));
    // Slightly longer than the last key at 0.72 s, so the title is complete before the state runs
    // out.
    showing->SetLength(0.75f);

    const float rise = 0.35f;
    auto hiding = std::make_shared<engine::AnimationClip>("Hiding");
    // InBack first goes below zero, so the body dips a little under its place before it rises to
    // 520.
    hiding->AddFloat("dropY", Sampled([rise](float t) {
                       return kDropHeight * engine::EvaluateEase(engine::Ease::InBack, t / rise);
                     }, 0.0f, rise, 16));
    // The body stays opaque until 0.2 s and fades over the last 0.15 s, while the level pill is
    // already gone at 0.15 s.
    hiding->AddFloat("alpha", AnimationCurve::Linear(0.2f, 1.0f, rise, 0.0f));
    hiding->AddFloat("titlePop", Constant(1.0f));
    hiding->AddFloat("levelAlpha", AnimationCurve::Linear(0.0f, 1.0f, 0.15f, 0.0f));
    hiding->SetLength(rise);

    controller->AddState("Hidden", Pose("Hidden", kDropHeight, 0.0f, 0.0f, 0.0f));
    controller->AddState("Showing", showing);
    controller->AddState("Shown", Pose("Shown", 0.0f, 1.0f, 1.0f, 1.0f));
    controller->AddState("Hiding", hiding);
    // Reset also from Hidden, so that the trigger never waits for a later state.
    controller->AddAnyStateTransition("Hidden", {{engine::ConditionMode::If, "Reset"}}, true);
    controller->AddTransition("Hidden", "Showing", {{engine::ConditionMode::If, "Show"}});
    // A Show during the exit turns straight back to the entrance, without waiting for Hidden.
    controller->AddTransition("Hiding", "Showing", {{engine::ConditionMode::If, "Show"}});
    // Has no condition: the exit time of 1 lets the entrance play to its end and then move on to
    // the resting pose. Hiding passes to Hidden in the same way.
    controller->AddTransition("Showing", "Shown", {}, true, 1.0f);
    controller->AddTransition("Shown", "Hiding", {{engine::ConditionMode::If, "Hide"}});
    controller->AddTransition("Showing", "Hiding", {{engine::ConditionMode::If, "Hide"}});
    controller->AddTransition("Hiding", "Hidden", {}, true, 1.0f);
    return controller;
  }();
  return shared;
}

FadeManager* CreateFadeManager(engine::Scene& scene, const std::string& name) {
  engine::Node* root = CreateCanvasNode(scene, name);
  // Kept off until both effects are assigned, because the manager wakes when the root is switched
  // on and needs them then.
  root->SetActive(false);
  root->GetComponent<Canvas>()->sortingOrder = kFadeCanvasSortingOrder;
  LogoFade* logo = BuildLogoFade(*root);
  // Added after the logo effect, so as the later sibling it is drawn over it.
  SimpleFade* simple = BuildSimpleFade(*root);
  auto* manager = root->AddComponent<FadeManager>();
  manager->m_logoFadeEffect = logo;
  manager->m_simpleFadeEffect = simple;
  root->SetActive(true);
  return manager;
}

LaunchGameFade* CreateLaunchGameFade(FadeManager& fadeManager, const std::string& name) {
  // Becomes the last child of the fade canvas at this moment, which is what puts it over the
  // effects created before it.
  engine::Node* node = CreateStretchedNode(fadeManager.node(), name);
  node->SetActive(false);
  Image* image = AddImage(*node, kBlack);  // opaque and catching taps until the reveal
  auto* cover = node->AddComponent<LaunchGameFade>();
  cover->m_img = image;
  node->SetActive(true);
  return cover;
}

AnimatorTitleBanner* CreateTitleBanner(engine::Node& parent, const std::string& title, const std::string& levelText,
                                       glm::vec2 anchoredPosition, const std::string& name) {
  const glm::vec2 ribbonSize{720.0f, 150.0f};
  engine::Node* node = CreateUiNode(parent, name, {0.5f, 1.0f}, {0.5f, 1.0f}, anchoredPosition, {900.0f, 240.0f});
  // Remembers the node's own flag, so the build can switch it off and line it up again at the end.
  const bool wasActive = node->activeSelf();
  node->SetActive(false);

  engine::Node* body = CreateStretchedNode(*node, "Body");
  // One group for the whole body: it fades tails, ribbon, title and pill together and lets taps
  // through to what lies behind.
  auto* bodyGroup = body->AddComponent<CanvasGroup>();
  bodyGroup->SetBlocksRaycasts(false);

  // Tails behind the ribbon's ends, a little lower, notched on their outer ends.
  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    // The tails are made before the ribbon, so it is drawn over their inner ends. They sit 720 / 2
    // + 10 = 370 units to either side and 115 below the top anchor, against 85 for the ribbon.
    engine::Node* tail = CreateUiNode(*body, left ? "TailLeft" : "TailRight", {0.5f, 1.0f}, {0.5f, 1.0f},
                                      {(left ? -1.0f : 1.0f) * (ribbonSize.x * 0.5f + 10.0f), -ribbonSize.y * 0.5f - 40.0f},
                                      {170.0f, 120.0f});
    auto* tailImage = tail->AddComponent<Image>();
    tailImage->SetSprite(RibbonTailSprite(left));
    tailImage->SetColor(Hex(0xF26B1D));
    tailImage->SetGradientType(GradientType::Vertical);
    tailImage->SetGradientColor(Hex(0xC2410C));
    tailImage->raycastTarget = false;
  }

  engine::Node* ribbon = CreateUiNode(*body, "Ribbon", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -ribbonSize.y * 0.5f - 10.0f},
                                      ribbonSize);
  Image* ribbonImage = AddImage(*ribbon, Hex(0xFFC04D), 44.0f);
  ribbonImage->SetGradientType(GradientType::Vertical);
  ribbonImage->SetGradientColor(Hex(0xFF7B1C));
  // Edits a copy of the current shape and sets it back, so what AddImage set up, such as the
  // rounding, survives alongside the shadow.
  ShapeStyle lip = ribbonImage->shape();
  lip.shadow = true;
  lip.shadowOffset = {0.0f, -12.0f};
  lip.shadowSoftness = 1.0f;
  lip.shadowColor = Hex(0xC2410C);
  ribbonImage->SetShape(lip);
  ribbonImage->raycastTarget = false;
  // Anchored to the upper half of the ribbon, with a size relative to that area: 720 - 40 = 680
  // wide and 75 - 12 = 63 high.
  engine::Node* gloss = CreateUiNode(*ribbon, "Gloss", {0.0f, 0.5f}, {1.0f, 1.0f}, {0.0f, -10.0f}, {-40.0f, -12.0f});
  AddImage(*gloss, Hex(0xFFFFFF, 0.25f), 30.0f)->raycastTarget = false;

  engine::Node* titleNode = CreateStretchedNode(*ribbon, "Title", {24.0f, 6.0f, 24.0f, 0.0f});
  auto* titleText = titleNode->AddComponent<LetterPopText>();
  titleText->SetText(title);
  titleText->SetFontSize(78.0f);
  titleText->SetBold(true);
  titleText->SetColor(Hex(0xFFFFFF));
  titleText->SetWrap(false);
  // A long title shrinks from 78 down to 40 to fit the ribbon, since wrapping is off.
  titleText->SetBestFit(true, 40.0f, 78.0f);
  titleText->SetOutline(6.0f, Hex(0xB7410E));
  titleText->SetShadow(true, {0.0f, -6.0f}, Hex(0x9A3412, 0.9f));
  titleText->raycastTarget = false;

  engine::Node* pill = CreateUiNode(*body, "LevelPill", {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -ribbonSize.y - 52.0f},
                                    {330.0f, 76.0f});
  // A group of its own lets the levelAlpha track fade the pill apart from the rest of the body.
  auto* pillGroup = pill->AddComponent<CanvasGroup>();
  Image* pillImage = AddImage(*pill, Hex(0x1A2B5F, 0.55f), 38.0f);
  pillImage->raycastTarget = false;
  engine::Node* levelNode = CreateStretchedNode(*pill, "Level", {16.0f, 2.0f, 16.0f, 0.0f});
  Text* level = AddText(*levelNode, levelText, 46.0f, Hex(0xFFFFFF), true);
  level->SetWrap(false);
  level->SetBestFit(true, 28.0f, 46.0f);
  level->SetOutline(4.0f, Hex(0x1A2B5F, 0.7f));
  level->SetShadow(true, {0.0f, -4.0f}, Hex(0x0B1433, 0.6f));
  level->raycastTarget = false;

  auto* animator = node->AddComponent<engine::Animator>(TitleBannerController());
  RectTransform* bodyRect = body->GetComponent<RectTransform>();
  // Moves the body inside the banner's node, so the position the caller gave the node is left
  // alone. The Ref is tested on each call in case the target has been destroyed while the animator
  // still runs.
  animator->BindFloat("dropY", [rect = engine::Ref<RectTransform>(bodyRect)](float y) {
    if (rect) rect->SetAnchoredPosition({0.0f, y});
  });
  animator->BindFloat("alpha", engine::bind::GroupAlpha(*bodyGroup));
  animator->BindFloat("levelAlpha", engine::bind::GroupAlpha(*pillGroup));
  animator->BindFloat("titlePop", [text = engine::Ref<LetterPopText>(titleText)](float progress) {
    if (text) text->SetPopProgress(progress);
  });
  // The hidden pose until the machine's first step.
  bodyRect->SetAnchoredPosition({0.0f, kDropHeight});
  bodyGroup->SetAlpha(0.0f);
  pillGroup->SetAlpha(0.0f);
  titleText->SetPopProgress(0.0f);

  auto* banner = node->AddComponent<AnimatorTitleBanner>();
  banner->m_animator = animator;
  banner->m_titleTMPArray.emplace_back(titleText);
  banner->m_levelTMPArray.emplace_back(level);
  // Switched back only after the animator and both text lists are in place, so the banner wakes
  // fully wired.
  node->SetActive(wasActive);
  return banner;
}

}  // namespace Tolvek

/*
 * Flies small currency icons across the canvas and hands each one's share to a callback when it
 * lands. An amount is split into shares, a pool coroutine spawns one element per share at
 * intervals, and the element moves itself, reports and returns to its pool. Screen flights steer
 * step by step toward a node in a coroutine, while scene flights interpolate in Update between a
 * projected 3-D point and the currency bar. When no element or pool can show a flight, callbacks
 * that credit or count a share are called at once. The builder at the end makes the templates and
 * both pools.
 */
#include "ui/meta/flying_currency.h"

#include "audio/feedback.h"
#include "config/game_assets.h"
#include "config/game_config.h"
#include "gameplay/flow/game_manager.h"
#include "ui/meta/meta_look.h"
#include "ui/meta/money_top_canvas.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/ui_builder.h"
#include "platform/render/camera.h"
#include "platform/scene/node.h"
#include "platform/time/time.h"
#include "ui/framework/push_button.h"
#include "ui/framework/ui_services.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace Tolvek {
namespace {

// The flights' own random numbers: drawing from the gameplay's generator would change the
// collapse of a seeded level.
std::mt19937& FlightRandom() {
  // The fixed seed gives the same sequence of random numbers in each run of the program; the
  // generator lives on between flights, so successive coins still differ.
  static std::mt19937 random(0x5EEDu);
  return random;
}

// An empty or reversed range gives `min` without drawing a number, because the standard
// distribution requires min <= max. Setting both ends equal is therefore a valid way to switch the
// randomness off.
float RandomRange(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(FlightRandom());
}

// Draws points in the square from -1 to 1 and rejects those outside the circle, which spreads the
// result evenly over the disc. About 79% of the draws pass (pi / 4), so the loop rarely runs more
// than a few times. The result can lie at or near zero, which a caller that normalizes it must
// handle.
glm::vec2 RandomInUnitCircle() {
  for (;;) {
    const glm::vec2 point{RandomRange(-1.0f, 1.0f), RandomRange(-1.0f, 1.0f)};
    if (glm::dot(point, point) <= 1.0f) return point;
  }
}

// Pixels per reference unit, taken from the nearest canvas at or above the node whose factor is
// positive. Callers divide by the result, so a canvas with a zero factor is passed over and 1 is
// the fallback.
float ScaleOf(const engine::Node& node) {
  for (const engine::Node* at = &node; at; at = at->parent()) {
    if (auto* canvas = at->GetComponent<engine::ui::Canvas>(); canvas && canvas->scaleFactor() > 0.0f) {
      return canvas->scaleFactor();
    }
  }
  return 1.0f;
}

// Searches the main list before the secondary one, so the first match wins if a name is in both.
// The returned pointer doesn't own the asset and is meant for immediate use.
const CurrencyAsset* FindCurrency(const std::string& type) {
  if (type.empty() || !UIServices::IsSet() || !UIServices::Get().assets) return nullptr;
  const GameAssets& assets = UIServices::Assets();
  for (const auto* list : {&assets.mainCurrencyAssetList, &assets.secondaryCurrencyAssetList}) {
    for (const CurrencyAssetRef& currency : *list) {
      if (currency && currency->name == type) return currency.get();
    }
  }
  return nullptr;
}

// The same search as FindCurrency, but it returns the list's own reference type, which
// CurrencyDisplay::SetCurrency takes.
CurrencyAssetRef FindCurrencyRef(const std::string& type) {
  if (type.empty() || !UIServices::IsSet() || !UIServices::Get().assets) return nullptr;
  const GameAssets& assets = UIServices::Assets();
  for (const auto* list : {&assets.mainCurrencyAssetList, &assets.secondaryCurrencyAssetList}) {
    for (const CurrencyAssetRef& currency : *list) {
      if (currency && currency->name == type) return currency;
    }
  }
  return nullptr;
}

FeedbackFlags GainFeedback() {
  return UIServices::IsSet() && UIServices::Get().config ? UIServices::Config().game.gainCurrencyDefaultFeedback
                                                         : FeedbackFlags::None;
}

bool InGame() {
  GameManager* game = GameManager::instance();
  return game && game->gameState() == GameState::InGame;
}

// Makes the newest coin the last child, so it is drawn over the coins spawned before it. A node
// without a parent is left alone.
void LastAmongSiblings(engine::Node& node) {
  if (engine::Node* parent = node.parent()) node.SetSiblingIndex(static_cast<int>(parent->childCount()) - 1);
}

// Seconds after which a flight that has not reached a moving target lands anyway.
constexpr float kLongestFlight = 4.0f;

}  // namespace

// The remainder is handed out one unit at a time to the first shares, so shares differ by at most
// 1 and add up exactly. For 23 units and 10 flights, q = 2 and r = 3: three shares of 3 and seven
// of 2. Four units give four shares of 1, and zero gives no shares. A limit below 1 counts as 1,
// which also keeps the division valid.
std::vector<uint64_t> SplitFlightShares(uint64_t amount, int maxFlights) {
  std::vector<uint64_t> shares;
  if (amount == 0) return shares;
  const uint64_t m = static_cast<uint64_t>(std::max(1, maxFlights));
  if (amount <= m) return std::vector<uint64_t>(amount, 1);
  const uint64_t q = amount / m;
  const uint64_t r = amount % m;
  shares.reserve(m);
  for (uint64_t i = 0; i < m; ++i) shares.push_back(i < r ? q + 1 : q);
  return shares;
}

// --- screen flight

void UIToUIFlyingElement::RemapReferences(const engine::CloneMap& map) { map.Remap(m_currencyDisplay); }

float UIToUIFlyingElement::CanvasScale() const { return ScaleOf(node()); }

// Without a target the element's own position is returned, so the measured distance is zero and
// the flight ends as soon as its minimum time is over.
glm::vec2 UIToUIFlyingElement::TargetPos() const {
  if (!m_target) return m_currentPos;
  return glm::vec2(m_target->position()) / CanvasScale();
}

// m_currentPos is kept in reference units, so it is scaled back to the node's position here. The
// depth is left as it was.
void UIToUIFlyingElement::Place() {
  const float scale = CanvasScale();
  node().SetPosition(glm::vec3(m_currentPos * scale, node().position().z));
}

bool UIToUIFlyingElement::KeepsFlying() const { return m_rule == FlightRule::Always || InGame(); }

// The callback of a flight still under way is called before m_onArrived is replaced, and the old
// coroutine and tweens are stopped so that they don't move or scale the node along with the new
// flight.
void UIToUIFlyingElement::StartFlight(glm::vec2 startScreenPos, engine::Node* target, CurrencyArrived onArrived,
                                      FlightRule rule) {
  Report();
  Running& running = m_running.value;
  running.flight.Stop();
  running.scale.Kill();
  running.move.Kill();
  m_t = 0.0f;
  m_sizeFactor = RandomRange(m_sizeRndMinMax.x, m_sizeRndMinMax.y);
  // The icon grows from nothing to its random size. With the defaults that is between 1.5 * 0.8 =
  // 1.2 and 1.5 * 1.1 = 1.65 times the template.
  node().SetLocalScale(glm::vec3(0.0f));
  running.scale = engine::tween::Scale(&node(), m_maxScale * m_sizeFactor, 0.8f).SetEase(m_bounceAppearCurve);

  glm::vec2 direction = RandomInUnitCircle();
  // A non-zero component replaces the random one on its axis; zero means the axis isn't forced.
  // The vector is normalized afterwards, so the forced values set the direction and not the
  // strength. A near-zero vector is turned upward first, since it can't be normalized.
  if (m_startForcedDirInfluence.x != 0.0f) direction.x = m_startForcedDirInfluence.x;
  if (m_startForcedDirInfluence.y != 0.0f) direction.y = m_startForcedDirInfluence.y;
  if (glm::dot(direction, direction) < 1e-8f) direction = {0.0f, 1.0f};
  m_rndDir = glm::normalize(direction) * RandomRange(m_startDirRndMagnitudeMinMax.x, m_startDirRndMagnitudeMinMax.y);

  // A placeholder until the first step measures the real distance. It is below the default
  // m_maxSquareDist of 30000, so at the start it is the 0.2 s minimum that keeps the loop in FlyCR
  // running.
  m_currentDistToTargetSquare = 999.0f;
  // Screen pixels become reference units here: at a scale of 1.5, x = 1080 is stored as 720.
  // Speeds and distances in FlyCR use the same units.
  m_currentPos = startScreenPos / CanvasScale();
  Place();
  m_target = target;
  m_onArrived = std::move(onArrived);
  m_rule = rule;
  m_flying = true;
  running.flight = StartCoroutine(FlyCR());
}

// Runs one flight to its end: steering, report, a short shrink, then the return to the pool. The
// share is reported before the shrink, so the counter changes while the icon is still visible.
engine::Routine UIToUIFlyingElement::FlyCR() {
  // Even a flight that its rule ends at once arrives only on the next frame, after StartFlight has
  // returned. A caller of Spawn can thus still set onArrivedAtTarget and onHideFinished on the
  // element it gets back.
  co_await engine::NextFrame{};
  // The flight goes on while it is too far away or younger than 0.2 s, as long as its rule allows
  // it and the time limit isn't reached. The default squared distance of 30000 is a radius of
  // about 173 units, so a coin counts as arrived a little before the target's centre. The target
  // is read again in each step, so a moving one is followed.
  while ((m_currentDistToTargetSquare > m_maxSquareDist || m_t < 0.2f) && KeepsFlying() && m_t < kLongestFlight) {
    const float dt = engine::Time::Get().deltaTime;
    m_t += dt;
    const glm::vec2 toTarget = TargetPos() - m_currentPos;
    m_currentDistToTargetSquare = glm::dot(toTarget, toTarget);
    // On top of the target there is no direction to normalize; zero avoids dividing by a zero
    // distance.
    m_dirToTarget = m_currentDistToTargetSquare > 1e-8f ? toTarget / std::sqrt(m_currentDistToTargetSquare) : glm::vec2(0.0f);
    const float blend = std::clamp(m_changeDirCurve.Evaluate(m_t), 0.0f, 1.0f);
    // The blend isn't normalized, so a coin also slows down while it turns. If the burst points
    // straight away from the target with length 1, the two cancel out at a blend of 0.5 and the
    // coin stands still for a moment.
    m_currentDir = glm::mix(m_rndDir, m_dirToTarget, blend);
    m_currentSpeed = m_speedCurve.Evaluate(m_t) * m_maxSpeed;
    m_currentPos += m_currentDir * m_currentSpeed * dt;
    Place();
    co_await engine::NextFrame{};
  }

  // Read before Report, because the callback may run code that changes the game state.
  const bool flies = KeepsFlying();
  Report();
  // Moved out and cleared before the call, so the callback can set a new one without it being
  // wiped afterwards. onHideFinished below is handled the same way.
  if (auto arrived = std::move(onArrivedAtTarget)) {
    onArrivedAtTarget = nullptr;
    arrived();
  }
  Running& running = m_running.value;
  running.scale.Kill();
  running.scale = engine::tween::Scale(&node(), 0.0f, 0.1f);
  // Covers the distance that remained when the flight counted as arrived. A flight ended by its
  // rule shrinks where it is.
  if (flies && m_target) running.move = engine::tween::Move(&node(), m_target->position(), 0.1f);
  // As long as the two tweens above, so the icon has shrunk away before it is hidden.
  co_await engine::WaitForSeconds{0.1f};
  if (auto hidden = std::move(onHideFinished)) {
    onHideFinished = nullptr;
    hidden();
  }
  // This stays the last step, since OnElementWasPutInPool stops the flight's coroutine, which is
  // this one.
  if (UIToUIFlyingElementPool* pool = UIToUIFlyingElementPool::instance()) {
    pool->HideElement(this);
  } else {
    node().SetActive(false);
  }
}

// The flag and the callback are cleared before the call. If the callback hides this element or
// starts it again, the nested Report finds nothing to deliver and the share isn't counted twice.
void UIToUIFlyingElement::Report() {
  if (!m_flying) return;
  m_flying = false;
  CurrencyArrived arrived = std::move(m_onArrived);
  m_onArrived = nullptr;
  if (arrived) arrived(currency);
}

void UIToUIFlyingElement::OnElementWasPutInPool() {
  // A flight cut short still delivers what it carries.
  Report();
  Running& running = m_running.value;
  // After a normal arrival Report did nothing, and this only clears what is left. After a cut the
  // two one-shot callbacks are dropped without being run; only the share is delivered.
  running.flight.Stop();
  running.scale.Kill();
  running.move.Kill();
  onArrivedAtTarget = nullptr;
  onHideFinished = nullptr;
  m_target = nullptr;
}

void UIToUIFlyingElement::OnDestroy() {
  Report();
  m_running.value.scale.Kill();
  m_running.value.move.Kill();
}

// --- screen flight pool

void UIToUIFlyingElementPool::Awake() {
  // Raised before the base class sets up the pool, so the start size covers at least one full
  // split.
  m_poolStartSize = std::max(m_poolStartSize, m_maxSpawn);
  Pool::Awake();
  // Only the pool that is the instance connects the payout. The function captures no pool and
  // looks the instance up at each payout.
  if (!IsTheInstance()) return;
  PushButton::SetFlyingPayout([](const std::string& type, uint64_t amount, glm::vec2 startScreenPos) {
    FlyCurrencyIntoBar(type, amount, startScreenPos, BarCredit::CreditOnArrival);
  });
}

void UIToUIFlyingElementPool::OnDestroy() {
  // Cleared only by the pool that set it, so a duplicate that goes away leaves the payout
  // connected.
  if (IsTheInstance()) PushButton::SetFlyingPayout(nullptr);
  Pool::OnDestroy();
}

UIToUIFlyingElement* UIToUIFlyingElementPool::Spawn(const std::string& type, uint64_t amount, glm::vec2 startPos,
                                                    engine::Node* uiTarget, CurrencyArrived onArrivedAction,
                                                    FlightRule rule) {
  UIToUIFlyingElement* element = GetElement(&node());
  if (!element) {
    // No element to show it: the share lands at once.
    if (onArrivedAction) onArrivedAction(Currency{type, amount});
    return nullptr;
  }
  // The type is stored even when no asset has that name; the icon then keeps its previous look
  // while the new type is reported.
  if (!type.empty()) {
    element->currency.type = type;
    if (CurrencyDisplay* display = element->m_currencyDisplay.get()) {
      if (CurrencyAssetRef asset = FindCurrencyRef(type)) display->SetCurrency(asset);
    }
  }
  // Each flight reports its own share, also when it keeps the currency type it carried.
  element->currency.amount = amount;
  LastAmongSiblings(element->node());
  element->StartFlight(startPos, uiTarget, std::move(onArrivedAction), rule);
  return element;
}

UIToUIFlyingElement* UIToUIFlyingElementPool::SpawnCurrencyOnce(uint64_t amount, glm::vec2 startPos,
                                                                CurrencyArrived onArrivedAction) {
  // The empty type makes Spawn keep the element's own currency, and the default rule makes the
  // flight level-bound.
  return Spawn("", amount, startPos, m_uiTarget.get(), std::move(onArrivedAction));
}

UIToUIFlyingElement* UIToUIFlyingElementPool::SpawnCurrencyOnce(const std::string& type, uint64_t amount,
                                                                glm::vec2 startPos, engine::Node* uiTarget,
                                                                CurrencyArrived onArrivedAction, FlightRule rule) {
  return Spawn(type, amount, startPos, uiTarget, std::move(onArrivedAction), rule);
}

engine::RoutineHandle UIToUIFlyingElementPool::SpawnCurrency(const std::string& type, uint64_t amount,
                                                             glm::vec2 startPos, engine::Node* uiTarget,
                                                             CurrencyArrived onOneArrived, CurrencySpawned onOneSpawn,
                                                             FlightRule rule) {
  std::vector<uint64_t> shares = SplitFlightShares(amount, m_maxSpawn);
  // A zero amount starts no coroutine and calls neither callback; the caller gets an empty handle.
  if (shares.empty()) return {};
  // The target is held as a Ref because the spawns stretch over many frames and the node may go
  // away in between; later coins are then spawned without a target.
  return StartCoroutine(SplitSpawnCR(type, std::move(shares), startPos, engine::Ref<engine::Node>(uiTarget),
                                     std::move(onOneArrived), std::move(onOneSpawn), rule));
}

engine::RoutineHandle UIToUIFlyingElementPool::SpawnCurrency(uint64_t amount, glm::vec2 startPos,
                                                             CurrencyArrived onOneArrived, CurrencySpawned onOneSpawn) {
  return SpawnCurrency("", amount, startPos, m_uiTarget.get(), std::move(onOneArrived), std::move(onOneSpawn));
}

engine::Routine UIToUIFlyingElementPool::SplitSpawnCR(std::string type, std::vector<uint64_t> shares, glm::vec2 startPos,
                                                      engine::Ref<engine::Node> uiTarget, CurrencyArrived onOneArrived,
                                                      CurrencySpawned onOneSpawn, FlightRule rule) {
  // The arguments were taken by value, since the caller's own are gone by the second share.
  // onOneArrived is copied and not moved, because each flight needs it. With ten shares and the
  // default interval the last coin starts about 0.9 s after the first, and no wait follows it.
  for (size_t i = 0; i < shares.size(); ++i) {
    if (onOneSpawn) onOneSpawn(shares[i]);
    Spawn(type, shares[i], startPos, uiTarget.get(), onOneArrived, rule);
    if (i + 1 < shares.size()) co_await engine::WaitForSeconds{m_spawnInterval};
  }
}

// --- scene flight

void WorldToUIFlyingCurrency::RemapReferences(const engine::CloneMap& map) {
  map.Remap(m_image);
  map.Remap(m_rectTransform);
}

// Without a bar or an icon for this currency, the coin's last position stands in for the bar's end
// of the path.
glm::vec2 WorldToUIFlyingCurrency::BarPoint() const {
  const float scale = ScaleOf(node());
  if (MoneyTopCanvas* bar = MoneyTopCanvas::Instance()) {
    if (engine::Node* icon = bar->GetCurrencyIconTransform(m_currency.type)) return glm::vec2(icon->position()) / scale;
  }
  return m_position;
}

// Projected anew on each call, so the end of the path stays on the scene point while the camera or
// the followed node moves. If the followed node is gone, the fixed point is used again.
glm::vec2 WorldToUIFlyingCurrency::ScenePoint() const {
  const glm::vec3 world = m_targetFollow ? m_targetFollow->position() : m_targetPoint;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return m_position;
  return glm::vec2(camera->WorldToScreenPoint(world)) / ScaleOf(node());
}

void WorldToUIFlyingCurrency::StartFlight(const Currency& currency, const glm::vec3& worldPoint, engine::Node* follow,
                                          bool isUIToWorld, CurrencyArrived onArrived) {
  // Must come before m_currency is overwritten, so a flight still under way reports its own share
  // and not the new one.
  Report();
  m_transition = 0.0f;
  m_currency = currency;
  if (auto* image = m_image.get()) {
    // An unknown type leaves the icon of the previous flight in place.
    if (const CurrencyAsset* asset = FindCurrency(currency.type)) ApplyCurrencyIcon(*image, *asset);
    image->node().SetActive(true);
  }
  m_targetPoint = worldPoint;
  m_targetFollow = follow;
  m_isUIToWorld = isUIToWorld;
  m_onCurrencyArrived = std::move(onArrived);
  m_flying = true;
  // The offset is a share of the screen's height, in reference units.
  float screenHeight = 1920.0f;
  // The nearest canvas decides, and 1920 stands in for a missing or zero height. With the default
  // share of 0.05 that height gives an offset between -96 and 96 units.
  for (const engine::Node* at = &node(); at; at = at->parent()) {
    if (auto* canvas = at->GetComponent<engine::ui::Canvas>()) {
      screenHeight = canvas->size().y > 0.0f ? canvas->size().y : screenHeight;
      break;
    }
  }
  const float h = RandomRange(-m_randomOffsetMax * screenHeight, m_randomOffsetMax * screenHeight);
  m_randomOffset = {0.0f, h};
  // Set before Position runs, because BarPoint and ScenePoint fall back to m_position. If the
  // other end can't be found, the path starts and ends here.
  m_position = isUIToWorld ? BarPoint() : ScenePoint();
  Position();
}

// Computes the place from the elapsed time alone instead of adding up steps, so the frame rate
// doesn't change the path. The lower bound on the duration avoids a division by zero.
void WorldToUIFlyingCurrency::Position() {
  const float duration = std::max(m_animationTime, 1e-4f);
  const float progress = std::clamp(m_transition / duration, 0.0f, 1.0f);
  const float a = engine::EvaluateEase(m_isUIToWorld ? m_animationEaseFromUI : m_animationEaseToUI, progress);
  // A coin on its way to the bar shows a hidden counter. The check runs at each step, so a counter
  // hidden in mid-flight is shown again.
  if (!m_isUIToWorld) {
    if (MoneyTopCanvas* bar = MoneyTopCanvas::Instance()) {
      if (CurrencyCounter* counter = bar->GetCounter(m_currency.type); counter && !counter->isVisible()) {
        counter->SetVisible(true, true);
      }
    }
  }
  const glm::vec2 bar = BarPoint();
  const glm::vec2 scene = ScenePoint();
  const glm::vec2 from = m_isUIToWorld ? bar : scene;
  const glm::vec2 to = m_isUIToWorld ? scene : bar;
  // The sideways bend grows from 0 to 1 in the first half and falls back to 0 in the second, so
  // both ends of the path are met exactly. The fall starts slowly: at a = 0.75 the factor is still
  // 1 - 0.5^4 = 0.9375, which leaves 90 of 96 units.
  const float bump = a <= 0.5f ? engine::EvaluateEase(engine::Ease::OutSine, 2.0f * a)
                               : 1.0f - engine::EvaluateEase(engine::Ease::InQuart, 2.0f * (a - 0.5f));
  m_position = glm::mix(from, to, a) + m_randomOffset * bump;
  const float scale = ScaleOf(node());
  node().SetPosition(glm::vec3(m_position * scale, node().position().z));
}

void WorldToUIFlyingCurrency::Update() {
  if (!m_flying) return;
  // Checked before the time advances, so the coin is placed at its end point in one frame and
  // reports in the next.
  if (m_transition >= m_animationTime) {
    Report();
    if (WorldToUIFlyingCurrencyPool* pool = WorldToUIFlyingCurrencyPool::instance()) {
      pool->HideElement(this);
    } else {
      node().SetActive(false);
    }
    return;
  }
  m_transition += engine::Time::Get().deltaTime;
  Position();
}

// Works like the screen element's Report: the state is cleared before the call, so the later calls
// on hiding and on destruction deliver nothing more.
void WorldToUIFlyingCurrency::Report() {
  if (!m_flying) return;
  m_flying = false;
  CurrencyArrived arrived = std::move(m_onCurrencyArrived);
  m_onCurrencyArrived = nullptr;
  if (arrived) arrived(m_currency);
}

void WorldToUIFlyingCurrency::OnElementWasPutInPool() {
  Report();
  m_targetFollow = nullptr;
}

void WorldToUIFlyingCurrency::OnDestroy() { Report(); }

// --- scene flight pool

WorldToUIFlyingCurrency* WorldToUIFlyingCurrencyPool::Spawn(const std::string& type, uint64_t amount,
                                                            const glm::vec3& position, bool isSpending,
                                                            CurrencyArrived onArrived) {
  WorldToUIFlyingCurrency* element = GetElement(&node());
  // With no element to show, the share is delivered at once, so a spending or a gain doesn't
  // depend on the animation.
  if (!element) {
    if (onArrived) onArrived(Currency{type, amount});
    return nullptr;
  }
  LastAmongSiblings(element->node());
  // Spending means flying from the bar to the scene point; a gain goes the other way. No node is
  // followed, so the point stays fixed in the scene.
  element->StartFlight(Currency{type, amount}, position, nullptr, isSpending, std::move(onArrived));
  return element;
}

WorldToUIFlyingCurrency* WorldToUIFlyingCurrencyPool::SpawnCurrencyOnce(const std::string& type, uint64_t amount,
                                                                        const glm::vec3& position, bool isSpending,
                                                                        CurrencyArrived onArrived) {
  return Spawn(type, amount, position, isSpending, std::move(onArrived));
}

engine::RoutineHandle WorldToUIFlyingCurrencyPool::SpawnCurrency(const std::string& type, uint64_t amount,
                                                                 const glm::vec3& position, bool isSpending,
                                                                 CurrencyArrived onOneArrived,
                                                                 CurrencySpawned onOneSpawn) {
  // The same split as for screen flights, limited by this pool's own m_maxSpawnAtOnce.
  std::vector<uint64_t> shares = SplitFlightShares(amount, m_maxSpawnAtOnce);
  if (shares.empty()) return {};
  return StartCoroutine(
      SplitSpawnCR(type, std::move(shares), position, isSpending, std::move(onOneArrived), std::move(onOneSpawn)));
}

engine::Routine WorldToUIFlyingCurrencyPool::SplitSpawnCR(std::string type, std::vector<uint64_t> shares,
                                                          glm::vec3 position, bool isSpending,
                                                          CurrencyArrived onOneArrived, CurrencySpawned onOneSpawn) {
  for (size_t i = 0; i < shares.size(); ++i) {
    if (onOneSpawn) onOneSpawn(shares[i]);
    Spawn(type, shares[i], position, isSpending, onOneArrived);
    if (i + 1 < shares.size()) co_await engine::WaitForSeconds{m_spawnInterval};
  }
}

// --- the game's uses

void FlyCurrencyIntoBar(const std::string& type, uint64_t amount, glm::vec2 startScreenPos, BarCredit credit) {
  if (amount == 0) return;
  UIToUIFlyingElementPool* pool = UIToUIFlyingElementPool::instance();
  MoneyTopCanvas* bar = MoneyTopCanvas::Instance();
  // The icon can be null when there is no bar or the bar has none for this type. The coins then
  // fly without a target and still deliver their shares.
  engine::Node* icon = bar ? bar->GetCurrencyIconTransform(type) : nullptr;
  if (credit == BarCredit::CreditOnArrival) {
    // Used for each landing share and also for the whole amount when there is no pool. The
    // feedback flags are read at the time of crediting.
    auto creditShare = [](const Currency& share) { UIServices::AddCurrency(share.type, share.amount, GainFeedback()); };
    if (!pool) {
      creditShare(Currency{type, amount});
      return;
    }
    pool->SpawnCurrency(type, amount, startScreenPos, icon, creditShare, nullptr, FlightRule::Always);
    return;
  }
  // The wallet's amount doesn't depend on this case, so without a pool or a bar there is nothing
  // to hold back and nothing to show.
  if (!pool || !bar) return;
  // Held back before the first spawn, because Spawn can report a share at once when the pool has
  // no element. The shares add up to the amount, so the releases match what was held: 23 is
  // released as 3 + 3 + 3 + 7 * 2.
  bar->HoldBackCurrency(type, amount);
  engine::Ref<MoneyTopCanvas> barRef(bar);
  pool->SpawnCurrency(
      type, amount, startScreenPos, icon,
      [barRef](const Currency& share) {
        // The bar may go away while coins are in the air, which is why a Ref is captured. The
        // sound and the haptic are played in that case too.
        if (barRef) barRef->ReleaseHeldCurrency(share.type, share.amount);
        Feedback::PlayNamedSound(UISoundKeys::CurrencyReceived);
        Feedback::PlayGlobalHaptic(HapticType::LightImpact, false);
      },
      nullptr, FlightRule::Always);
}

void SpawnFlyingCurrencyFromWorldPoint(const glm::vec3& worldPoint, uint64_t amount, CurrencyArrived onOneArrived) {
  UIToUIFlyingElementPool* pool = UIToUIFlyingElementPool::instance();
  engine::Camera* camera = engine::Camera::main();
  // Without a camera the point can't be projected, so this is treated like a missing pool. The
  // amount is still split, into at most 10 shares, and reported with an empty type; a caller
  // shouldn't rely on the type being set.
  if (!pool || !camera) {
    if (onOneArrived) {
      for (uint64_t share : SplitFlightShares(amount, 10)) onOneArrived(Currency{"", share});
    }
    return;
  }
  const glm::vec3 screen = camera->WorldToScreenPoint(worldPoint);
  pool->SpawnCurrency(amount, glm::vec2(screen), std::move(onOneArrived));
}

// --- builder

FlyingCurrencyPools CreateFlyingCurrencyPools(engine::Node& canvasRoot, const std::string& name) {
  using namespace engine::ui;
  FlyingCurrencyPools pools;
  engine::Node* layer = CreateStretchedNode(canvasRoot, name);
  const bool wasActive = layer->activeSelf();
  // The layer is kept inactive while it is built, so the pools wake only after their template and
  // start size are set; the pool's Awake reads m_poolStartSize. The former state is restored at
  // the end.
  layer->SetActive(false);
  engine::Node* templates = CreateStretchedNode(*layer, "Templates");
  // Stays inactive when the layer is switched on again, so the two originals aren't seen on the
  // screen.
  templates->SetActive(false);

  const CurrencyAssetRef mainCurrency =
      UIServices::IsSet() && UIServices::Get().config ? UIServices::Config().meta.mainCurrency : nullptr;

  // The screen coin: an outlined coin icon, 84 units across before its random size.
  engine::Node* coin = CreateUiNode(*templates, "FlyingCoin", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f}, {84.0f, 84.0f});
  // Created before the icon, so the outline lies behind it.
  engine::Node* outlineNode = CreateStretchedNode(*coin, "Outline", glm::vec4(-6.0f));
  auto* outline = outlineNode->AddComponent<Image>();
  // Coins pass over buttons; as raycast targets they would catch the touches meant for them.
  outline->raycastTarget = false;
  engine::Node* iconNode = CreateStretchedNode(*coin, "Icon");
  auto* icon = iconNode->AddComponent<Image>();
  icon->SetPreserveAspect(true);
  icon->raycastTarget = false;
  auto* display = coin->AddComponent<CurrencyDisplay>();
  display->m_iconImg = icon;
  display->m_iconOutlineImg = outline;
  display->m_useShadow = false;
  display->iconRectTfm = iconNode->GetComponent<RectTransform>();
  auto* element = coin->AddComponent<UIToUIFlyingElement>();
  element->m_currencyDisplay = display;
  if (mainCurrency) {
    display->SetCurrency(mainCurrency);
    // Gives the template a currency to report, which matters for spawns with an empty type, such
    // as the coins from a scene point.
    element->currency.type = mainCurrency->name;
  }

  engine::Node* worldCoin = CreateUiNode(*templates, "WorldFlyingCoin", glm::vec2(0.5f), glm::vec2(0.5f), {0.0f, 0.0f},
                                         {90.0f, 90.0f});
  auto* worldImage = worldCoin->AddComponent<Image>();
  worldImage->SetPreserveAspect(true);
  worldImage->raycastTarget = false;
  if (mainCurrency) ApplyCurrencyIcon(*worldImage, *mainCurrency);
  auto* worldElement = worldCoin->AddComponent<WorldToUIFlyingCurrency>();
  worldElement->m_image = worldImage;
  worldElement->m_rectTransform = worldCoin->GetComponent<RectTransform>();

  engine::Node* uiNode = CreateStretchedNode(*layer, "UIToUIFlyingElementPool");
  pools.uiPool = uiNode->AddComponent<UIToUIFlyingElementPool>();
  pools.uiPool->m_poolPrefab = coin;
  // Room for three full splits of the default 10 flights at the same time; the scene pool below
  // starts with room for one.
  pools.uiPool->m_poolStartSize = 30;
  engine::Node* worldNode = CreateStretchedNode(*layer, "WorldToUIFlyingCurrencyPool");
  pools.worldPool = worldNode->AddComponent<WorldToUIFlyingCurrencyPool>();
  pools.worldPool->m_poolPrefab = worldCoin;
  pools.worldPool->m_poolStartSize = 10;

  layer->SetActive(wasActive);
  return pools;
}

}  // namespace Tolvek

/*
 * Decides when an interstitial may come, from a clock of game time that runs once the agent is
 * initialised and a count of the queries since the last restart.
 */
#include "services/ads/a_ads_agent.h"

#include <algorithm>

namespace AdsManagement {

void AAdsAgent::Tick(float deltaTime, float) {
  if (m_isInitilized) m_timeSinceLastAd += deltaTime;
}

bool AAdsAgent::isTabletFormat(int width, int height) {
  const int longSide = std::max(width, height);
  const int shortSide = std::min(width, height);
  return shortSide > 0 && static_cast<float>(longSide) / static_cast<float>(shortSide) < 1.4f;
}

void AAdsAgent::MarkInitialized() {
  // With a delay of 30 and a first wait of 10 the clock starts at 20, so the delay is reached 10 s
  // later.
  m_timeSinceLastAd = static_cast<float>(m_pacing.m_delayBetweenInterstitials - m_pacing.m_timeBeforeFirstInterstitial);
  m_isInitilized = true;
}

bool AAdsAgent::PacingAllows(int32_t eventToCompare) {
  ++m_interstitialCounter;
  if (eventToCompare < m_pacing.m_numEventsBeforeFirstInterstitial) return false;
  const int32_t delay = m_pacing.m_delayBetweenInterstitials;
  const int32_t interval = m_pacing.m_intervalBetweenInterstitials;
  const float elapsed = m_timeSinceLastAd;
  const int32_t count = m_interstitialCounter;
  if (delay <= 0 && interval <= 0) return true;
  if (m_pacing.m_useTimeAndInterval) {
    if (delay > 0 && elapsed < static_cast<float>(delay)) return false;
    if (interval > 0 && count < interval) return false;
    return true;
  }
  const bool timeRule = (delay > 0 && elapsed >= static_cast<float>(delay)) || delay < 0;
  if (timeRule) return true;
  // A count rule of 0 is off, so it cannot stand in for a time rule that failed.
  if (interval == 0 || (interval > 0 && count < interval)) return false;
  return true;
}

}  // namespace AdsManagement

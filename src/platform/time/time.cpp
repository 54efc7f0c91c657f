/*
 * Holds the published Time pointer and the default instance that backs it.
 */
#include "platform/time/time.h"

namespace engine {
namespace {
Time g_fallback;
Time* g_current = nullptr;
}  // namespace

Time& Time::Get() { return g_current ? *g_current : g_fallback; }
void Time::SetCurrent(Time* time) { g_current = time; }

}  // namespace engine

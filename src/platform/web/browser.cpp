/*
 * Bridges the C++ loop and the JavaScript of the page. Small inline scripts wait for a frame, read
 * the window's size and call optional hooks on Module; the public functions below wrap them, and a
 * hook the page has not defined is skipped.
 */
#include "platform/web/browser.h"

#include <emscripten.h>

namespace engine::web {
namespace {

// Browsers pause animation frames on a hidden page, so a visibility change also ends the wait.
// Whichever comes first wins: the frame request is not cancelled, and `done` turns its late call
// into a no-op.
EM_ASYNC_JS(void, td_wait_for_frame, (), {
  await new Promise((resolve) => {
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      document.removeEventListener('visibilitychange', finish);
      resolve();
    };
    requestAnimationFrame(finish);
    document.addEventListener('visibilitychange', finish);
  });
});

EM_JS(int, td_page_width, (), { return Math.max(1, Math.round(window.innerWidth)); });
EM_JS(int, td_page_height, (), { return Math.max(1, Math.round(window.innerHeight)); });
EM_JS(double, td_pixel_ratio, (), { return window.devicePixelRatio || 1; });
EM_JS(void, td_storage_changed, (), { if (Module.tdStorageChanged) Module.tdStorageChanged(false); });
// Same hook as td_storage_changed; the argument true asks for the write at once.
EM_JS(void, td_persist_storage, (), { if (Module.tdStorageChanged) Module.tdStorageChanged(true); });
EM_JS(void, td_first_frame, (), { if (Module.tdFirstFrame) Module.tdFirstFrame(); });

}  // namespace

void WaitForNextFrame() { td_wait_for_frame(); }
glm::ivec2 PageSize() { return {td_page_width(), td_page_height()}; }
float DevicePixelRatio() { return static_cast<float>(td_pixel_ratio()); }
void StorageChanged() { td_storage_changed(); }
void PersistStorage() { td_persist_storage(); }
void FramePresented() {
  // Latched for the life of the program, so later frames return without crossing into JavaScript.
  static bool shown = false;
  if (shown) return;
  shown = true;
  td_first_frame();
}

}  // namespace engine::web

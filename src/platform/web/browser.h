// The page around the browser build: its frame callback, its size and its persistent storage.
//
// The game's loop stays a loop (WindowDriver::Run): each pass ends in WaitForNextFrame, which
// hands control back to the browser (asyncify) until its next animation frame, or until the page
// is hidden, so that the pass that sees the page go to the background still runs and saves.
// The data folder is an IndexedDB-backed folder ("/data"); the page loads it before the game
// starts and writes it back shortly after every file change (StorageChanged).
#pragma once

#include <glm/glm.hpp>

namespace engine::web {

inline constexpr const char* kDataFolder = "/data";

void WaitForNextFrame();
// The page's size in CSS pixels and its device pixel ratio.
glm::ivec2 PageSize();
float DevicePixelRatio();
// A file of the data folder changed: the page writes the folder back to IndexedDB soon.
void StorageChanged();
// Writes the data folder back to IndexedDB now (page hidden, quitting).
void PersistStorage();
// A frame was presented: the first one hides the page's loading screen.
void FramePresented();

}  // namespace engine::web

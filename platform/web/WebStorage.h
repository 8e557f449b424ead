// The page's data directory: Emscripten's IDBFS mounted at a folder, so the game's
// own file code (and its crash-safe writes) runs unchanged on files in memory, and
// IndexedDB keeps them. The mount is filled from IndexedDB once before the game
// starts, and copied back right after every committed write (coalesced: one copy
// runs at a time, a write during it asks for one more) and when the page is hidden.
#pragma once
#include <functional>
#include <string>

namespace plweb {

// Mounts IDBFS at dir (no trailing slash) and calls ready(true) once its files are
// loaded, ready(false) when IndexedDB is not there (the files then live only as
// long as the page).
void mountPersistentDir(const std::string& dir, std::function<void(bool)> ready);
// Copies the mount to IndexedDB now (again after the copy in progress, if any).
void persistNow();
// Copies in progress or asked for (tests, the browser test).
int persistsPending();
// Copies finished since the page opened.
int persistsDone();

}  // namespace plweb

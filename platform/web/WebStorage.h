// The page's data directory: Emscripten's IDBFS mounted at a folder, so the game's
// own file code (and its crash-safe writes) runs unchanged on files in memory, and
// IndexedDB keeps them. The mount is filled from IndexedDB once before the game
// starts, and copied back right after every committed write (coalesced: one copy
// runs at a time, a write during it asks for one more) and when the page is hidden.
// A copy to IndexedDB is asynchronous and a reload or a closed tab may cut it
// short, so every committed small file (the save) is also kept in localStorage,
// which writes at once; at the next start those copies, always the latest, win.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace plweb {

// Mounts IDBFS at dir (no trailing slash) and calls ready(true) once its files are
// loaded, ready(false) when IndexedDB is not there (the files then live only as
// long as the page).
void mountPersistentDir(const std::string& dir, std::function<void(bool)> ready);
// Keeps the file's contents in localStorage as well (files up to kMirrorMax bytes;
// a larger one drops its old copy, which would otherwise win over it).
void mirrorFile(const std::string& path);
constexpr size_t kMirrorMax = 512 * 1024;
// Copies the mount to IndexedDB now (again after the copy in progress, if any).
void persistNow();
// Copies in progress or asked for (tests, the browser test).
int persistsPending();
// Copies finished since the page opened.
int persistsDone();

}  // namespace plweb

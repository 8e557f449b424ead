// Crash-safe file replacement: the new contents go to "<path>.tmp" beside the
// old file, are flushed and synced, and only then renamed over it, so a crash or
// a full disk at any moment leaves either the old file or the new one, whole.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace eng {

// The temporary file beside `path`, opened "wb"; nullptr when it cannot be opened.
FILE* beginSafeWrite(const std::string& path);
// Finishes a write from beginSafeWrite: flush, fsync, close, rename over `path`,
// fsync the directory. On any failure (also when `writeOk` is false) the old
// file is left as it was, the temporary file is removed and false is returned;
// the log line starts with `who`.
[[nodiscard]] bool commitSafeWrite(FILE* f, const std::string& path, bool writeOk, const char* who);
// The whole of `data` into `path` the same way.
[[nodiscard]] bool writeFileSafely(const std::string& path, const std::string& data, const char* who);

// Called after every successful commit with the path written (the page copies its
// file system to IndexedDB there: a browser's files are only in memory until then).
void setSafeWriteObserver(std::function<void(const std::string& path)> observer);

}  // namespace eng

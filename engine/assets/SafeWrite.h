// Crash-safe file replacement: the new contents go to a fresh temporary file
// beside the old one (a unique name, created exclusively, so nothing left at a
// name, a link, a FIFO or a directory, is ever opened), are flushed and synced,
// and only then renamed over the old name. A crash or a full disk at any moment
// leaves either the old file or the new one, whole. The rename replaces a link at
// the final name; it never writes through it.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace eng {

// A new temporary file beside `path`, opened for writing; nullptr when none can be
// made (said once, with `who` starting the log line, until a write there works again).
FILE* beginSafeWrite(const std::string& path, const char* who = "SafeWrite");
// Finishes a write from beginSafeWrite: flush, fsync, close, rename over `path`,
// fsync the directory. On any failure (also when `writeOk` is false) the old
// file is left as it was, the temporary file is removed and false is returned;
// the log line starts with `who` and is said once while the failures last.
[[nodiscard]] bool commitSafeWrite(FILE* f, const std::string& path, bool writeOk, const char* who);
// The whole of `data` into `path` the same way.
[[nodiscard]] bool writeFileSafely(const std::string& path, const std::string& data, const char* who);

// Called after every successful commit with the path written (the page copies its
// file system to IndexedDB there: a browser's files are only in memory until then).
void setSafeWriteObserver(std::function<void(const std::string& path)> observer);

}  // namespace eng

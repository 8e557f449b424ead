// One game per data directory: an advisory lock on a file in it, held for the
// life of the process. The kernel drops it when the process ends, crash included.
#pragma once
#include <functional>
#include <string>

namespace eng {

// The lock file's name inside the data directory.
constexpr const char* kDataDirLockName = "pairlink.lock";

// Takes the lock of `dir` (ending with '/'). False, with the reason in *why, when
// another process holds it, or when the lock's name holds a link or anything but a
// regular file (either would let two games share the directory). A directory where
// no lock file can be made (read-only, missing) is not refused: nothing can be saved
// there anyway, which is said elsewhere.
[[nodiscard]] bool lockDataDir(const std::string& dir, std::string* why);

// Removes what writes cut short by a crash left in the locked data directory: the
// "NAME.tmp-XXXXXX" files of beginSafeWrite, for each NAME that `ours` accepts. Only
// while this process holds the lock (a second game there could be writing one right
// now); regular files are removed and links as links (never what they point to);
// anything else is left. Each removal is logged; returns how many.
int removeStaleTempFiles(const std::function<bool(const std::string& name)>& ours);

// Drops the lock this process holds (tests).
void unlockDataDir();

}  // namespace eng

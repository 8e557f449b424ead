/*
 * Holds an flock on a file in the data directory and, under it, clears out leftover temporary
 * files. The descriptor and the directory name are set together once the lock is won and reset
 * together by unlockDataDir(); removeStaleTempFiles() depends on both and does nothing without
 * them. A true result from lockDataDir() does not prove that the lock is held: where the file
 * cannot be opened or locked for other reasons, it logs, returns true and leaves the descriptor at
 * -1.
 */
#include "engine/assets/DataDirLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {
int g_lockFd = -1;
std::string g_lockDir;

// "NAME.tmp-" and the six letters or digits mkostemp puts in place of XXXXXX.
bool tempOf(const std::string& entry, std::string* name) {
    static const std::string mark = ".tmp-";
    const size_t suffix = mark.size() + 6;
    // The suffix is 5 + 6 = 11 characters. "save.tmp-a1B2c3" has 15, so the mark is compared at 4
    // and the name is "save"; a bare ".tmp-a1B2c3" is refused because its name would be empty.
    if (entry.size() <= suffix || entry.compare(entry.size() - suffix, mark.size(), mark) != 0) return false;
    for (size_t i = entry.size() - 6; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    *name = entry.substr(0, entry.size() - suffix);
    return true;
}
}  // namespace

bool lockDataDir(const std::string& dir, std::string* why) {
    // Must come first: flock conflicts between two opens of one file even within a process, so a
    // repeated call would find its own lock and report another game. It also means a failed call
    // leaves no earlier lock in place.
    unlockDataDir();
    const std::string path = dir + kDataDirLockName;
    auto refuse = [&](const char* what) {
        *why = path + " " + what +
               ", not the game's lock file: another game could share the data directory " + dir +
               "; remove it, or use --data-dir for a separate one";
        return false;
    };
    // Close-on-exec: a page opened with xdg-open must not keep the game's lock.
    // O_NOFOLLOW: a link at the lock's name would lock some other file, or none.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
    // flock needs no write access, so a lock file that can only be read still serves.
    if (fd < 0 && errno != ELOOP) fd = open(path.c_str(), O_RDONLY | flags);
    if (fd < 0) {
        int err = errno;
        struct stat st;
        if (err == ELOOP || (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))
            return refuse("is a link");
        // Catches what cannot be opened at all, such as a socket. A directory does open read-only
        // and is turned away by the fstat check below.
        if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refuse("is not a regular file");
        // Nothing can be made here (read-only, no permission): nothing will be saved either.
        log("DataDirLock: cannot open %s (%s); a second game on this data directory would not be noticed",
            path.c_str(), strerror(err));
        return true;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return refuse("is not a regular file");
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved before close(), which may change errno.
        int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) {
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a one-off error message
            *why = "another Pairlink is already running on the data directory " + dir + " (it holds " + path +
                   "); close it first, or use --data-dir for a separate one";
            return false;
        }
        log("DataDirLock: cannot lock %s (%s); a second game on this data directory would not be noticed",
            path.c_str(), strerror(err));
        return true;
    }
    // The descriptor stays open on purpose, as closing it releases the lock.
    g_lockFd = fd;
    g_lockDir = dir;
    return true;
}

int removeStaleTempFiles(const std::function<bool(const std::string& name)>& ours) {
    if (g_lockFd < 0) return 0;
    int dfd = open(g_lockDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return 0;
    // On success the stream owns dfd, so closedir() closes it at the end and a separate close() is
    // right only when this fails. Until then dfd still serves fstatat and unlinkat.
    DIR* d = fdopendir(dfd);
    if (!d) {
        close(dfd);
        return 0;
    }
    // Names are copied first, so the directory does not change under readdir() and no d_name is
    // used after the next call reuses its buffer.
    std::vector<std::string> stale;
    while (dirent* e = readdir(d)) {
        std::string name;
        if (tempOf(e->d_name, &name) && ours(name)) stale.emplace_back(e->d_name);
    }
    int removed = 0;
    for (const std::string& entry : stale) {
        struct stat st;
        if (fstatat(dfd, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const bool link = S_ISLNK(st.st_mode);
        if (!link && !S_ISREG(st.st_mode)) continue;
        // unlinkat removes the name itself: a link goes, what it points to stays.
        if (unlinkat(dfd, entry.c_str(), 0) != 0) {
            log("DataDirLock: cannot remove the leftover %s%s (%s)", g_lockDir.c_str(), entry.c_str(),
                strerror(errno));
            continue;
        }
        ++removed;
        log("DataDirLock: removed %s%s, left by a write that did not finish%s", g_lockDir.c_str(),
            entry.c_str(), link ? " (a link; what it points to is untouched)" : "");
    }
    closedir(d);
    return removed;
}

void unlockDataDir() {
    if (g_lockFd < 0) return;
    close(g_lockFd);
    g_lockFd = -1;
    g_lockDir.clear();
}

}  // namespace eng

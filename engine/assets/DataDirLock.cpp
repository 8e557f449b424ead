#include "engine/assets/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace eng {
namespace {
int g_lockFd = -1;
}  // namespace

bool lockDataDir(const std::string& dir, std::string* why) {
    unlockDataDir();
    const std::string path = dir + kDataDirLockName;
    auto refuse = [&](const char* what) {
        *why = path + " " + what + ", not the game's lock file: another game could share the data directory " +
               dir + "; remove it, or use --data-dir for a separate one";
        return false;
    };
    // Close-on-exec: a page opened with xdg-open must not keep the game's lock.
    // O_NOFOLLOW: a link at the lock's name would lock some other file, or none.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0 && errno != ELOOP) fd = open(path.c_str(), O_RDONLY | flags);
    if (fd < 0) {
        int err = errno;
        struct stat st;
        if (err == ELOOP || (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))) return refuse("is a link");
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
    g_lockFd = fd;
    return true;
}

void unlockDataDir() {
    if (g_lockFd < 0) return;
    close(g_lockFd);
    g_lockFd = -1;
}

}  // namespace eng

#include "engine/assets/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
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
    // Close-on-exec: a page opened with xdg-open must not keep the game's lock.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        log("DataDirLock: cannot open %s (%s); a second game on this data directory would not be noticed",
            path.c_str(), strerror(errno));
        return true;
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

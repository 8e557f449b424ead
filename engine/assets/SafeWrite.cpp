#include "engine/assets/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr const char* kTmpSuffix = ".tmp";

bool fsyncDirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

}  // namespace

FILE* beginSafeWrite(const std::string& path) {
    if (path.empty()) return nullptr;
    // Never blocks on a FIFO or a device left at the temporary name (an open for
    // writing would wait for a reader), and writes only into a regular file.
    const std::string tmp = path + kTmpSuffix;
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
}

namespace {
std::function<void(const std::string&)>& committed() {
    static std::function<void(const std::string&)> observer;
    return observer;
}
}  // namespace

bool commitSafeWrite(FILE* f, const std::string& path, bool writeOk, const char* who) {
    std::string tmp = path + kTmpSuffix;
    if (!f) {
        log("%s: cannot open %s (%s); the previous save is kept", who, tmp.c_str(), strerror(errno));
        return false;
    }
    const char* failed = nullptr;
    int err = 0;
    auto note = [&](const char* what) {
        if (!failed) {
            failed = what;
            err = errno;
        }
    };
    if (!writeOk || ferror(f)) note("write");
    if (!failed && fflush(f) != 0) note("flush");
    if (!failed && fsync(fileno(f)) != 0) note("fsync");
    if (fclose(f) != 0) note("close");
    if (!failed && rename(tmp.c_str(), path.c_str()) != 0) note("rename");
    // A new file may shadow one a lookup found before.
    FileUtils::getInstance().forgetLookups();
    if (failed) {
        unlink(tmp.c_str());
        log("%s: %s of %s failed (%s); the previous save is kept", who, failed, tmp.c_str(),
            err ? strerror(err) : "short write");
        return false;
    }
    // The rename is durable only once the directory entry is on disk.
    if (!fsyncDirectoryOf(path)) log("%s: could not sync the directory of %s", who, path.c_str());
    if (committed()) committed()(path);
    return true;
}

void setSafeWriteObserver(std::function<void(const std::string& path)> observer) {
    committed() = std::move(observer);
}

bool writeFileSafely(const std::string& path, const std::string& data, const char* who) {
    FILE* f = beginSafeWrite(path);
    bool ok = f && fwrite(data.data(), 1, data.size(), f) == data.size();
    return commitSafeWrite(f, path, ok, who);
}

}  // namespace eng

#include "engine/assets/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

// The temporary name of every write in progress (a save may run off the main
// thread), and the paths whose last write failed: their failure is said once.
std::mutex g_mu;
std::map<FILE*, std::string> g_open;
std::set<std::string> g_failing;

bool fsyncDirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Read, not set: umask() would change it for every thread for a moment.
mode_t processUmask() {
    static const mode_t mask = [] {
        mode_t m = 022;
        if (FILE* f = fopen("/proc/self/status", "re")) {
            char line[256];
            unsigned v = 0;
            while (fgets(line, sizeof line, f))
                if (sscanf(line, "Umask: %o", &v) == 1) m = static_cast<mode_t>(v & 0777);
            fclose(f);
        }
        return m;
    }();
    return mask;
}

const char* reason(int err) {
    if (err == ENOSPC || err == EFBIG || err == EDQUOT)
        return "the disk is full or a file-size limit is reached";
    return err ? strerror(err) : "short write";
}

// One line for the first failure at `path`; later ones stay quiet until a write works.
void sayFailed(const std::string& path, const char* who, const std::string& what) {
    {
        std::lock_guard<std::mutex> l(g_mu);
        if (!g_failing.insert(path).second) return;
    }
    log("%s: cannot save %s: %s; the previous file is kept (said once until a save works)", who, path.c_str(),
        what.c_str());
}

void sayWorked(const std::string& path, const char* who) {
    bool was = false;
    {
        std::lock_guard<std::mutex> l(g_mu);
        was = g_failing.erase(path) > 0;
    }
    if (was) log("%s: %s saved again", who, path.c_str());
}

std::string takeTempName(FILE* f) {
    std::lock_guard<std::mutex> l(g_mu);
    auto it = g_open.find(f);
    if (it == g_open.end()) return std::string();
    std::string t = std::move(it->second);
    g_open.erase(it);
    return t;
}

}  // namespace

FILE* beginSafeWrite(const std::string& path, const char* who) {
    if (path.empty() || path.back() == '/') {
        sayFailed(path, who, "no file name");
        return nullptr;
    }
    // mkostemp creates with O_EXCL: it never opens what is already there, link or not.
    std::string tmpl = path + ".tmp-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        sayFailed(path, who, std::string("no temporary file can be made beside it (") + reason(errno) + ")");
        return nullptr;
    }
    // mkostemp makes 0600; a save is as readable as any file the user makes.
    fchmod(fd, 0666 & ~processUmask());
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        int err = errno;
        close(fd);
        unlink(name.data());
        sayFailed(path, who, reason(err));
        return nullptr;
    }
    std::lock_guard<std::mutex> l(g_mu);
    g_open[f] = name.data();
    return f;
}

namespace {
std::function<void(const std::string&)>& committed() {
    static std::function<void(const std::string&)> observer;
    return observer;
}
}  // namespace

bool commitSafeWrite(FILE* f, const std::string& path, bool writeOk, const char* who) {
    if (!f) return false;  // beginSafeWrite has said why
    const std::string tmp = takeTempName(f);
    const char* failed = nullptr;
    int err = 0;
    auto note = [&](const char* what) {
        if (!failed) {
            failed = what;
            err = errno;
        }
    };
    // errno still holds what the caller's last write met.
    if (!writeOk || ferror(f)) note("writing");
    if (!failed && fflush(f) != 0) note("writing");
    if (!failed && fsync(fileno(f)) != 0) note("syncing");
    if (fclose(f) != 0) note("closing");
    if (!failed && tmp.empty()) {
        errno = EINVAL;
        note("finding the temporary file of");
    }
    // rename replaces whatever is at `path` (a link included) and never follows it.
    if (!failed && rename(tmp.c_str(), path.c_str()) != 0) note("replacing");
    // A new file may shadow one a lookup found before.
    FileUtils::getInstance().forgetLookups();
    if (failed) {
        if (!tmp.empty()) unlink(tmp.c_str());
        sayFailed(path, who, std::string(failed) + " it failed (" + reason(err) + ")");
        return false;
    }
    // The rename is durable only once the directory entry is on disk.
    if (!fsyncDirectoryOf(path)) log("%s: could not sync the directory of %s", who, path.c_str());
    sayWorked(path, who);
    if (committed()) committed()(path);
    return true;
}

void setSafeWriteObserver(std::function<void(const std::string& path)> observer) {
    committed() = std::move(observer);
}

bool writeFileSafely(const std::string& path, const std::string& data, const char* who) {
    FILE* f = beginSafeWrite(path, who);
    if (!f) return false;
    errno = 0;
    bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
    return commitSafeWrite(f, path, ok, who);
}

}  // namespace eng

/*
 * Turns resource names into full paths, reads files, hands writes to the safe writer and prepares
 * the writable directory. Lookups try the search paths in order, then the root, and keep hits in
 * found_, so whatever changes the paths or the root also calls forgetLookups(). Directories are
 * stored with a trailing slash, which lets the rest of the code join paths by plain concatenation.
 * readRegularFile() stands apart: it takes a path as given and uses neither the search paths nor
 * the cache.
 */
#include "engine/assets/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/assets/SafeWrite.h"
#include "engine/base/Log.h"

namespace eng {
namespace {
// stat follows links, so a link to a regular file counts, while a directory does not.
bool isRegularFile(const std::string& p) {
    struct stat st;
    return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
// "res" becomes "res/", an empty string becomes "./", and "/" stays as it is.
std::string withSlash(std::string d) {
    if (d.empty()) d = "./";
    if (d.back() != '/') d += '/';
    return d;
}
// Creates every missing directory of an absolute or relative path; the errno of
// the last mkdir that failed for another reason than "exists", else 0.
int makeDirs(const std::string& dir) {
    std::string cur;
    int err = 0;
    auto make = [&err](const std::string& d) {
        if (mkdir(d.c_str(), 0755) != 0 && errno != EEXIST) err = errno;
    };
    for (size_t i = 0; i < dir.size(); ++i) {
        cur += dir[i];
        if (dir[i] == '/' && cur.size() > 1) make(cur);
    }
    make(dir);
    return err;
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils f;
    return f;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    root_ = withSlash(dir);
    forgetLookups();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    forgetLookups();
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    forgetLookups();
    for (auto& p : paths) addSearchPath(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    std::lock_guard<std::mutex> lock(foundMutex_);
    auto known = found_.find(name);
    // A hit is returned without looking at the disk. If something outside the engine has deleted
    // the file, the old path still comes back and the later open fails.
    if (known != found_.end()) return known->second;
    for (const auto& sp : searchPaths_) {
        std::string base = sp[0] == '/' ? sp : root_ + sp;
        std::string cand = base + name;
        if (isRegularFile(cand)) return found_.emplace(name, cand).first->second;
    }
    std::string cand = root_ + name;
    if (!isRegularFile(cand)) return "";
    return found_.emplace(name, cand).first->second;
}

// Takes foundMutex_, which is not recursive, so calling this with the mutex already held would
// deadlock.
void FileUtils::forgetLookups() const {
    std::lock_guard<std::mutex> lock(foundMutex_);
    found_.clear();
}

// The first matching prefix wins and the root comes last. With root "/game/" and search path
// "res/", "/game/res/a.png" gives "a.png"; trying the root first would give "res/a.png".
std::string FileUtils::shortNameForPath(const std::string& fullPath) const {
    auto strip = [&](const std::string& base, std::string* out) {
        // Strictly longer, so a path equal to the prefix is not cut down to an empty name.
        if (fullPath.size() > base.size() && fullPath.compare(0, base.size(), base) == 0) {
            *out = fullPath.substr(base.size());
            return true;
        }
        return false;
    };
    std::string out;
    for (const auto& sp : searchPaths_)
        if (strip(sp[0] == '/' ? sp : root_ + sp, &out)) return out;
    if (strip(root_, &out)) return out;
    return fullPath;
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::getContents(const std::string& name, std::string* out) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
    // before fclose. *out is written only after a full read, so a failure leaves the caller's
    // string as it was.
    bool ok = !ferror(f);
    fclose(f);
    if (ok && out) *out = std::move(data);
    return ok;
}

// A missing file and an empty one both give ""; use getContents() where the difference matters.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string s;
    return getContents(name, &s) ? s : std::string();
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) const {
    // The one way the engine writes a file: never through a link or into a FIFO,
    // and never a torn file (it forgets the lookups too).
    return writeFileSafely(fullPath, data, "FileUtils");
}

bool FileUtils::setWritablePath(const std::string& dir) {
    writable_ = withSlash(dir);
    // Not a verdict yet: mkdir may fail on a parent while the directory itself is already there.
    // The checks below decide, and this errno only explains a directory that does not exist.
    // writable_ keeps the new value even when the result is false.
    int mkdirErr = makeDirs(writable_);
    // One line up front, rather than a failed save at every save point.
    std::string why;
    struct stat st;
    // Without the trailing slash, so a file in the way is named as such.
    std::string bare = writable_.size() > 1 ? writable_.substr(0, writable_.size() - 1) : writable_;
    if (stat(bare.c_str(), &st) != 0)
        why = std::string("cannot be created (") + strerror(mkdirErr ? mkdirErr : errno) + ")";
    else if (!S_ISDIR(st.st_mode))
        why = "is not a directory";
    else if (access(writable_.c_str(), W_OK | X_OK) != 0)
        why = std::string("is not writable (") + strerror(errno) + ")";
    if (why.empty()) return true;
    log("FileUtils: the data directory %s %s; progress will not be saved", writable_.c_str(), why.c_str());
    return false;
}

// Leaves writable_ as it was.
void FileUtils::reset() {
    searchPaths_.clear();
    root_ = "./";
    forgetLookups();
}

FileRead readRegularFile(const std::string& path, size_t cap, std::string* out, std::string* why) {
    auto failed = [why](const std::string& w) {
        if (why) *why = w;
        return FileRead::FAILED;
    };
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileRead::MISSING;
        return failed(strerror(errno));
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return failed("not a regular file");
    }
    std::string data;
    char buf[65536];
    FileRead result = FileRead::OK;
    // With cap 10, a 10-byte file gives 10 bytes, then a request for 1 more returns 0 and the
    // result is OK. An 11-byte file fills all 11, is cut back to 10 and reported as TOO_LARGE.
    while (true) {
        // One byte past the cap tells a file of exactly `cap` bytes from a longer one.
        size_t want = std::min(sizeof buf, cap + 1 - data.size());
        ssize_t n = read(fd, buf, want);
        // A signal may interrupt the read before any data arrives; that is retried, not reported
        // as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            close(fd);
            return failed(strerror(err));
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
        if (data.size() > cap) {
            data.resize(cap);
            result = FileRead::TOO_LARGE;
            break;
        }
    }
    close(fd);
    if (out) *out = std::move(data);
    return result;
}

}  // namespace eng

// Resource search paths and the writable directory. Relative search paths hang
// off the resource root that the executable sets; "res" is appended by the game.
#pragma once
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& getInstance();

    // Directory that relative search paths are resolved against (ends with '/').
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Absolute names are returned as they are when they exist; relative names are
    // looked up in each search path in order, then in the root. "" when not found.
    // A relative name once found is remembered until the search paths or the root
    // change or a file is written or removed through the engine (a download saved
    // into an earlier search path then wins); a name not found is looked up again.
    std::string fullPathForFilename(const std::string& name) const;
    // Drops the remembered lookups (the engine calls it after writing a file).
    void forgetLookups() const;
    bool isFileExist(const std::string& name) const;
    // The name as the game wrote it for a path that fullPathForFilename produced
    // (search-path prefix removed); other paths come back unchanged.
    std::string shortNameForPath(const std::string& fullPath) const;
    // Whole-file read; false when missing or unreadable.
    [[nodiscard]] bool getContents(const std::string& name, std::string* out) const;
    std::string getStringFromFile(const std::string& name) const;
    // Whole-file write to an absolute path, crash-safe (SafeWrite.h); false on any failure.
    [[nodiscard]] bool writeStringToFile(const std::string& data, const std::string& fullPath) const;

    // Writable directory, always ending with '/'; created when set. False (and one
    // log line naming the path and the reason) when nothing can be saved there.
    bool setWritablePath(const std::string& dir);
    const std::string& getWritablePath() const { return writable_; }

    // Clears search paths and caches (tests).
    void reset();

private:
    std::string root_ = "./";
    std::vector<std::string> searchPaths_;
    std::string writable_ = "./";
    mutable std::mutex foundMutex_;                               // a save may be written off the main thread
    mutable std::unordered_map<std::string, std::string> found_;  // relative name -> full path
};

// What readRegularFile found.
enum class FileRead {
    OK,         // *out holds the whole file
    MISSING,    // nothing at the path (or a directory on the way is missing)
    TOO_LARGE,  // longer than the cap: *out holds the first `cap` bytes
    FAILED,     // not a regular file, or unreadable: *why says which
};
// The one guarded read of a file the game keeps or is given (save, replay,
// promotion files): opened without blocking (a FIFO or a device never hangs the
// game), a regular file only (a link to one is followed; /dev/zero is not a file),
// never more than `cap` bytes held.
FileRead readRegularFile(const std::string& path, size_t cap, std::string* out, std::string* why);

}  // namespace eng

// Where generated files go: a root directory, created on demand, and the
// encoders for the two binary kinds we write (PNG through libspng, PCM WAV).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class Canvas;

class Output {
public:
    explicit Output(std::string root);

    // Paths are relative to the root, with '/' separators; parents are created.
    void writeText(const std::string& rel, const std::string& text);
    void writePng(const std::string& rel, const Canvas& img);
    // Mono 16-bit PCM.
    void writeWav(const std::string& rel, const std::vector<int16_t>& samples, int rate);

    bool ok() const { return errors_ == 0; }
    int fileCount() const { return files_; }
    size_t byteCount() const { return bytes_; }

private:
    void writeBytes(const std::string& rel, const void* data, size_t len);
    std::string root_;
    int files_ = 0, errors_ = 0;
    size_t bytes_ = 0;
};

}  // namespace assetgen

// Replays saved fuzz inputs through a fuzz target's LLVMFuzzerTestOneInput, so the
// normal (g++) test suite runs every corpus: arguments are files or directories.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Gathers plain paths recursively. A path that cannot be read by stat adds nothing and raises no
// error.
void collect(const std::string& path, std::vector<std::string>* files) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        files->push_back(path);
        return;
    }
    if (DIR* d = opendir(path.c_str())) {
        // Skipping names with a leading dot leaves out "." and "..", which would otherwise recurse
        // without end, and hidden files too.
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') collect(path + "/" + e->d_name, files);
        closedir(d);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) collect(argv[i], &files);
    // An empty list fails the run, so a wrong corpus path does not pass as success.
    if (files.empty()) {
        fprintf(stderr, "replay: no inputs found\n");
        return 1;
    }
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string bytes = ss.str();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    // Reached only if no input aborted the process, since a target reports a broken check by
    // aborting.
    fprintf(stderr, "replay: %zu inputs ran\n", files.size());
    return 0;
}

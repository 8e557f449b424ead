// The tree is layered: every folder (a module: engine/scene, game/board, platform/sdl,
// ...) includes only its own files and the modules its rule names. The table below is
// the whole picture; a module missing from it, or an include it does not allow, fails
// with the rule's name. Tests, benchmarks and fuzzers stand outside and may include anything.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Modules = std::set<std::string>;

Modules operator+(Modules a, const Modules& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// The engine's floors: the base; the scene core, whose folders lean on each other
// (a node runs actions, a scene file builds widgets); the run-loop contract; the driver.
const Modules kEngineBase = {"engine/base"};
const Modules kEngineCore = {"engine/assets", "engine/scene", "engine/events", "engine/actions",
                             "engine/ui",     "engine/net",   "engine/audio"};
const Modules kEnginePlatform = {"engine/platform"};
const Modules kEngineDriver = {"engine/driver"};
// What the game stands on: the engine without the backends' contract. The driver is
// there for the game's own driver commands.
const Modules kGameEngine = kEngineBase + kEngineCore + kEngineDriver;
// The board's rules: plain data and functions under every game folder.
const Modules kModel = {"game/board/model"};
// The hosts' journal of host calls, which the other hosts write to as well.
const Modules kHostJournal = {"host/script"};

struct Rule {
    const char* name;
    Modules may;
    // Of the system headers, only the standard library's (<vector>, <cstring>).
    bool standardOnly = false;
};

// For each module, the rule it is under and the modules it may include besides itself.
const std::map<std::string, Rule>& table() {
    static const std::map<std::string, Rule> t = {
        {"engine/base", {"the engine's base includes nothing above it", {}}},
        {"engine/assets", {"the engine's scene core stands on the base only", kEngineBase + kEngineCore}},
        {"engine/scene", {"the engine's scene core stands on the base only", kEngineBase + kEngineCore}},
        {"engine/events", {"the engine's scene core stands on the base only", kEngineBase + kEngineCore}},
        {"engine/actions", {"the engine's scene core stands on the base only", kEngineBase + kEngineCore}},
        {"engine/ui", {"the engine's scene core stands on the base only", kEngineBase + kEngineCore}},
        {"engine/net", {"the engine's scene core stands on the base only", kEngineBase + kEngineCore}},
        {"engine/audio", {"the engine's scene core stands on the base only", kEngineBase + kEngineCore}},
        {"engine/platform",
         {"the run-loop contract stands on the scene core, below every backend", kEngineBase + kEngineCore}},
        {"engine/driver",
         {"the driver is the engine's top: a backend of the contract, knowing no game",
          kEngineBase + kEngineCore + kEnginePlatform}},

        {"platform/sdl",
         {"a backend implements the contract and chooses no host",
          kEngineBase + kEngineCore + kEnginePlatform + kEngineDriver}},
        {"platform/headless",
         {"a backend implements the contract and chooses no host",
          kEngineBase + kEngineCore + kEnginePlatform + kEngineDriver}},
        {"platform/web",
         {"a backend implements the contract and chooses no host",
          kEngineBase + kEngineCore + kEnginePlatform + kEngineDriver}},

        {"host/jni",
         {"a host implements the host front and knows no screen", kGameEngine + Modules{"game/host"}}},
        {"host/sim",
         {"a host implements the host front and knows no screen",
          kGameEngine + kHostJournal + Modules{"game/host"}}},
        {"host/script",
         {"a host implements the host front and knows no screen", kGameEngine + Modules{"game/host"}}},
        {"host/web",
         {"a host implements the host front and knows no screen",
          kGameEngine + kHostJournal + Modules{"game/host"}}},

        {"game/app",
         {"the game's composition: the only game folder that includes both board and screens",
          kGameEngine + kModel +
              Modules{"game/board", "game/screens", "game/ads", "game/ui", "game/data", "game/audio",
                      "game/host"}}},
        {"game/bot",
         {"the balancing bot plays the board from outside; nothing in the game includes it",
          kGameEngine + kModel + Modules{"game/board", "game/ui", "game/data"}}},
        {"game/board",
         {"the board, the menus and the ads include none of each other's screens",
          kGameEngine + kModel + Modules{"game/ads", "game/ui", "game/data", "game/audio", "game/host"}}},
        {"game/screens",
         {"the board, the menus and the ads include none of each other's screens",
          kGameEngine + kModel + Modules{"game/ads", "game/ui", "game/data", "game/audio", "game/host"}}},
        {"game/ads",
         {"the board, the menus and the ads include none of each other's screens",
          kGameEngine + kModel + Modules{"game/ui", "game/data", "game/audio", "game/host"}}},
        {"game/ui",
         {"the screen base includes no screen",
          kGameEngine + kModel + Modules{"game/data", "game/audio", "game/host"}}},
        {"game/data",
         {"the game's bottom floor (player data, sound, host front) stands on the engine",
          kGameEngine + kModel + Modules{"game/audio"}}},
        {"game/audio",
         {"the game's bottom floor (player data, sound, host front) stands on the engine",
          kGameEngine + kModel}},
        {"game/host",
         {"the game's bottom floor (player data, sound, host front) stands on the engine",
          kGameEngine + kModel}},
        {"game/board/model",
         {"the board's rules include nothing but themselves and the standard library", {}, true}},

        {"app/desktop",
         {"a composition root picks backends and hosts; nothing includes it",
          kGameEngine + kEnginePlatform + kModel +
              Modules{"platform/sdl", "platform/headless", "host/sim", "host/script", "game/app", "game/host",
                      "game/data", "game/bot"}}},
        {"app/web",
         {"a composition root picks backends and hosts; nothing includes it",
          kGameEngine + kEnginePlatform +
              Modules{"platform/web", "platform/headless", "host/web", "host/script", "game/app", "game/host",
                      "game/data"}}},

        {"tools/assetgen", {"the asset generator is a program of its own", {}}},
    };
    return t;
}

// System headers that belong to one side only: the game never sees SDL, JNI, curl or the browser.
struct SystemRule {
    std::regex header;
    Modules may;
};

const std::vector<SystemRule>& systemRules() {
    static const std::vector<SystemRule> r = {
        {std::regex(R"(^SDL)"), {"platform/sdl", "app/desktop"}},
        {std::regex(R"(^jni\.h$)"), {"host/jni"}},
        {std::regex(R"(^curl/)"), {"engine/net"}},
        {std::regex(R"(^(emscripten|GLES2/))"), {"platform/web", "host/web", "app/web"}},
    };
    return r;
}

const char* const kLayeredTops[] = {"engine", "platform", "host", "game", "app", "tools"};

// A folder's module: its first two parts (engine/scene), or three where the table
// lists a folder of its own (game/board/model).
std::string moduleOf(const std::string& folder) {
    size_t second = folder.find('/');
    if (second == std::string::npos) return folder;
    size_t third = folder.find('/', second + 1);
    if (third == std::string::npos) return folder;
    size_t fourth = folder.find('/', third + 1);
    std::string three = folder.substr(0, fourth);
    if (table().count(three)) return three;
    return folder.substr(0, third);
}

struct Finding {
    std::string file, line, why;
};

// Every include in the tree under `root` that breaks its module's rule.
std::vector<Finding> check(const fs::path& root, int* files) {
    static const std::regex local(R"re(^\s*#\s*include\s+"([a-z]+/[a-z]+(/[a-z]+)?)/[^"]+")re");
    static const std::regex system(R"re(^\s*#\s*include\s+<([^>]+)>)re");
    std::vector<Finding> out;
    for (const char* top : kLayeredTops) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const fs::path rel = fs::relative(entry.path(), root);
            const std::string module = moduleOf(rel.parent_path().generic_string());
            auto rule = table().find(module);
            if (rule == table().end()) {
                out.push_back({rel.string(), "", module + " is not in the layer table"});
                continue;
            }
            ++*files;
            std::ifstream in(entry.path());
            std::string line;
            bool board = false, screens = false;
            while (std::getline(in, line)) {
                std::smatch m;
                if (std::regex_search(line, m, local)) {
                    const std::string to = moduleOf(m[1]);
                    board |= to == "game/board";
                    screens |= to == "game/screens";
                    if (to != module && !rule->second.may.count(to))
                        out.push_back({rel.string(), line, rule->second.name});
                } else if (std::regex_search(line, m, system)) {
                    const std::string header = m[1];
                    if (rule->second.standardOnly && header.find_first_of("./") != std::string::npos)
                        out.push_back({rel.string(), line, rule->second.name});
                    for (const SystemRule& s : systemRules())
                        if (std::regex_search(header, s.header) && !s.may.count(module))
                            out.push_back({rel.string(), line, "system headers of one side stay there"});
                }
            }
            if (board && screens && rel.generic_string() != "game/app/Routes.cpp")
                out.push_back({rel.string(), "", "only the routes module includes both board and screens"});
        }
    }
    return out;
}

TEST(Layering, EveryFolderIncludesOnlyWhatItsRuleAllows) {
    int files = 0;
    for (const Finding& f : check(PAIRLINK_SOURCE_DIR, &files))
        ADD_FAILURE() << f.file << ": " << f.line << "\n  breaks: " << f.why;
    EXPECT_GT(files, 200);
}

// A planted upward include fails in every module, and the failure names the rule.
TEST(Layering, AnUpwardIncludeFailsInEveryFolder) {
    const fs::path root = fs::temp_directory_path() / ("pairlink-layering-" + std::to_string(::getpid()));
    for (const auto& [module, rule] : table()) {
        // Something the module may not include: the composition root, or (for it) a test.
        const std::string above = module == "app/desktop" ? "app/web/main.h" : "app/desktop/main.h";
        fs::remove_all(root);
        fs::create_directories(root / module);
        std::ofstream(root / module / "Planted.cpp") << "#include \"" << above << "\"\n";
        int files = 0;
        std::vector<Finding> found = check(root, &files);
        ASSERT_EQ(found.size(), 1u) << module;
        EXPECT_EQ(found[0].why, rule.name) << module;
    }
    fs::remove_all(root);
}

TEST(Layering, BothScreenFamiliesOutsideTheRoutesForeignSystemHeadersAndUnknownFoldersFail) {
    const fs::path root = fs::temp_directory_path() / ("pairlink-layering-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "game/app");
    fs::create_directories(root / "game/board");
    fs::create_directories(root / "game/somewhere");
    std::ofstream(root / "game/app/Routes.cpp")
        << "#include \"game/board/A.h\"\n#include \"game/screens/B.h\"\n";
    std::ofstream(root / "game/app/Other.cpp")
        << "#include \"game/board/A.h\"\n#include \"game/screens/B.h\"\n";
    std::ofstream(root / "game/board/Window.cpp") << "#include <SDL.h>\n#include <vector>\n";
    std::ofstream(root / "game/somewhere/New.h") << "\n";
    fs::create_directories(root / "game/board/model");
    std::ofstream(root / "game/board/model/Rules.h")
        << "#include <vector>\n#include <rapidjson/document.h>\n";
    std::ofstream(root / "game/board/Screen.cpp") << "#include \"game/board/model/Rules.h\"\n";
    int files = 0;
    std::vector<Finding> found = check(root, &files);
    fs::remove_all(root);
    std::multiset<std::string> whys;
    for (const Finding& f : found) whys.insert(f.file + ": " + f.why);
    EXPECT_EQ(whys, (std::multiset<std::string>{
                        "game/app/Other.cpp: only the routes module includes both board and screens",
                        "game/board/Window.cpp: system headers of one side stay there",
                        "game/board/model/Rules.h: the board's rules include nothing but themselves and the "
                        "standard library",
                        "game/somewhere/New.h: game/somewhere is not in the layer table"}));
}

}  // namespace

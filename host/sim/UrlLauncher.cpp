/*
 * Decides whether an address may be opened, starts the desktop opener for it and logs the outcome.
 * openPage filters and logs, then hands the address to a launcher callback; launchUrl, which has
 * that callback's signature, checks the address again because it can also be called directly. A
 * launch counts as done once the process has started: how the opener itself ends is not reported.
 */
#include "host/sim/UrlLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/base/Log.h"
#include "engine/driver/Journal.h"
#include "game/host/Utf8.h"

extern char** environ;

bool isOpenableUrl(const std::string& url) {
    if (url.size() > 2048) return false;
    size_t rest;
    auto startsWith = [&](const char* p) {
        const size_t n = strlen(p);
        return url.size() >= n && strncasecmp(url.c_str(), p, n) == 0;
    };
    if (startsWith("https://")) {
        rest = 8;
    } else if (startsWith("http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return false;  // no host
    // Read as unsigned, so bytes from 0x80 up compare as large values and are refused rather than
    // turning negative.
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7F) return false;
    }
    return true;
}

bool launchUrl(const std::string& url) {
    if (!isOpenableUrl(url)) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The driver's replies own stdout; nothing the opener prints may land there.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::string prog = "xdg-open";
    std::string arg = url;
    // argv wants writable char pointers, hence the local copies, which must live until the spawn
    // call returns.
    char* argv[] = {&prog[0], &arg[0], nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
    if (rc != 0) {
        eng::log("sim host: cannot start xdg-open (%s); page not opened", strerror(rc));
        return false;
    }
    // An ended child stays a zombie until it is waited for. Waiting here would block the caller
    // while the opener runs, so a detached thread does it, with pid copied because this frame will
    // be gone.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool openPage(const char* what, const std::string& url, bool launch, const UrlLauncher& launcher) {
    // Quoted, so that a link with line breaks cannot forge log lines.
    const std::string shown = eng::jsonQuote(utf8::sanitize(url));
    if (!launch) {
        eng::log("sim host: %s %s (opening pages is off)", what, shown.c_str());
        return false;
    }
    if (!isOpenableUrl(url)) {
        eng::log("sim host: %s %s is not an http(s) address; not opened", what, shown.c_str());
        return false;
    }
    eng::log("sim host: opening %s %s", what, shown.c_str());
    // An empty launcher gives false here; calling it would throw std::bad_function_call.
    return launcher && launcher(url);
}

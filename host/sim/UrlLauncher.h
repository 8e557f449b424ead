// Opening web and store pages on the desktop. The address may come from the remote
// promotion config, so it is checked and handed to xdg-open as one argument,
// without a shell.
#pragma once
#include <functional>
#include <string>

// http:// or https:// with a host, printable ASCII without spaces, at most 2048 bytes.
bool isOpenableUrl(const std::string& url);

// Starts "xdg-open URL" (fork/exec, no shell, stdin and stdout on /dev/null) and
// reaps it in the background. false when the URL is not openable or the start fails.
bool launchUrl(const std::string& url);

using UrlLauncher = std::function<bool(const std::string& url)>;

// Logs the request ("what" names it, e.g. "store page"); opens it with launcher only
// when launch is true and the URL is openable. Returns whether it was opened.
bool openPage(const char* what, const std::string& url, bool launch, const UrlLauncher& launcher);

// The privacy notice and the terms of use the settings dialog opens when the build
// names no web page for them: short HTML pages that say what this game keeps,
// what it fetches, and that its ads are simulated on the desktop.
#include <string>

#include "tools/assetgen/Families.h"

namespace assetgen {
namespace {

// Wraps a body in a self-contained page: the style is inline, so no second file is needed to show
// it. Title and body go in unescaped, so both must already be valid HTML; a bare & or < in either
// would be read as markup.
std::string page(const std::string& title, const std::string& body) {
    // The title lands twice, as "Pairlink: Terms of use" in the title element and as "Terms of
    // use" alone in the h1, so the bodies start their own headings at h2.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Pairlink: " +
           title +
           "</title>\n<style>body{font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 1em;"
           "line-height:1.5;color:#333}h1{font-size:1.4em}h2{font-size:1.1em}</style>\n</"
           "head>\n<body>\n<h1>" +
           title + "</h1>\n" + body + "</body>\n</html>\n";
}

// Adjacent literals join with nothing between them, so a sentence split across lines needs its
// space inside the quotes. The file names are plain text here and do not follow a rename
// elsewhere; keep the wording in step with the game by hand.
const char kPrivacy[] =
    "<p>Pairlink is a puzzle game. This notice says what it keeps and what it sends.</p>\n"
    "<h2>What the game stores</h2>\n"
    "<p>One save file (<code>engine_ui_rms_db</code>) in the game's own data folder: your coins, scores and "
    "best tiles, the boards you left to continue later, tasks, the word quest, the theme you chose, your "
    "sound "
    "and music switches and the days you played. On the desktop the simulated host also appends the game's "
    "analytics events to <code>events.jsonl</code> in the same folder. Nothing leaves your device from these "
    "files; deleting the folder resets the game.</p>\n"
    "<h2>What the game downloads</h2>\n"
    "<p>At start it may fetch one small configuration document and the pictures it names, which show other "
    "apps of the game's maker; they are kept in the data folder. Only the configuration addresses the build "
    "was given are asked, over HTTPS when they say so; no personal data is sent with the requests.</p>\n"
    "<h2>Ads</h2>\n"
    "<p>On a phone, banner, full-screen and rewarded video ads come from the app's ad service, which has its "
    "own privacy policy. On the desktop every ad is simulated: nothing is fetched for them and nothing is "
    "sent.</p>\n";

// Each paragraph closes its own tag and ends in a newline, since page() puts the closing body tag
// right after the last character.
const char kTerms[] =
    "<p>Pairlink is offered as it is, for entertainment, without warranty of any kind.</p>\n"
    "<h2>Playing</h2>\n"
    "<p>Coins, themes and scores exist only inside the game. They cannot be bought, sold or exchanged, and "
    "they may be lost when the save file is removed or damaged.</p>\n"
    "<h2>Ads and videos</h2>\n"
    "<p>Some rewards ask you to watch a video. A reward is granted when the ad service reports the video as "
    "watched; on the desktop the videos are simulated.</p>\n"
    "<h2>Other apps</h2>\n"
    "<p>The game may show other apps of its maker and open their store pages when you ask. Those apps and "
    "stores have their own terms.</p>\n";

}  // namespace

// Both pages go to the Output directly as text; writeText creates their folder when needed.
void makePages(Assets& a) {
    a.out().writeText(Assets::fileFor("pages/privacy.html"), page("Privacy notice", kPrivacy));
    a.out().writeText(Assets::fileFor("pages/terms.html"), page("Terms of use", kTerms));
}

}  // namespace assetgen

/*
 * Holds the promotion document and the pictures of the apps it lists, and answers which app to
 * promote. The first getInstance() applies the copy on disk, then asks the primary address for a
 * newer one and the fallback if that fails. Each accepted document goes through applyConfig, which
 * re-sorts the picture slots, fills them from disk and, for a download, requests what is due.
 * Slots run parallel to promoAppList, with an app id stored beside each texture. Answers arrive
 * later, so they are checked against an epoch and a document generation before they touch
 * anything.
 */
#include "game/ads/HttpGetAdsData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SafeWrite.h"
#include "engine/assets/SceneFile.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Sprite.h"
#include "game/host/GameSettings.h"
#include "game/host/JniMethods.h"
#include "game/ui/uiTools.h"

HttpGetAdsData* HttpGetAdsData::instance = nullptr;
// Last choice made by checkCpiShowFull; 0 means no app.
int HttpGetAdsData::curFullAppID = 0;
// -1 until getShowFullAppID makes its draw. The value is then kept, so the choice doesn't change
// with each call.
int HttpGetAdsData::randFullCount = -1;
// The one app id for which addIconAni adds an animation.
int HttpGetAdsData::IconAnis = 1000;

namespace {

// Answers carry the epoch they were asked in; a reset (tests) makes them stale.
int g_epoch = 0;
// Only pictures that belong to the document on disk may be saved.
bool g_savePictures = true;

std::string writable(const std::string& name) {
    return eng::FileUtils::getInstance().getWritablePath() + name;
}

// Trailing slashes go so that the path, which starts with one, isn't doubled. An empty base gives
// an empty result, which callers read as "no address set".
std::string joined(std::string base, const char* path) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base.empty() ? std::string() : base + path;
}

// Only the body cap differs between requests. Callers pass the same cap that applies when the
// saved file is read back, so a download that fits can also be loaded at the next start.
eng::net::HttpLimits limitsFor(size_t maxBody) {
    eng::net::HttpLimits l;
    l.connectTimeoutMs = 10000;
    l.totalTimeoutMs = 30000;
    l.maxBodyBytes = maxBody;
    l.maxRedirects = 5;
    l.lowSpeedBytesPerSec = 64;
    l.lowSpeedSeconds = 10;
    return l;
}

// A regular file of at most `cap` bytes; anything else (a FIFO that would block,
// a directory, a device, a longer file) reads as absent.
bool readSmallFile(const std::string& path, size_t cap, std::string* out) {
    std::string why;
    return eng::readRegularFile(path, cap, out, &why) == eng::FileRead::OK;
}

eng::RefPtr<eng::Texture2D> decode(const std::string& bytes, const eng::ImageLimits& lim, std::string* why) {
    eng::RefPtr<eng::Image> img = eng::Image::create();
    if (!img->initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), lim, why))
        return nullptr;
    return eng::Texture2D::create(img.get());
}

// Past the end reads as 0, the value for "no app", so lists of different lengths can be compared
// slot by slot.
int appAt(const std::vector<int>& list, size_t i) { return i < list.size() ? list[i] : 0; }

}  // namespace

// --- life

HttpGetAdsData* HttpGetAdsData::getInstance() {
    if (!instance) {
        instance = new HttpGetAdsData();
        // The saved copy goes first: it sets cachedConfigVersion and cachedAppList, which a later
        // download is compared with. The instance is already assigned, as the answer handlers
        // reach it through that pointer.
        instance->loadNativeCofigData();
        instance->GetHttpConfig();
    }
    return instance;
}

void HttpGetAdsData::resetForTests() {
    delete instance;
    instance = nullptr;
    // Requests still under way hold the old number, so their answers are ignored even if a new
    // instance exists by then.
    ++g_epoch;
    g_savePictures = true;
    curFullAppID = 0;
    randFullCount = -1;
    IconAnis = 1000;
}

std::string HttpGetAdsData::configFileName() { return "config_" + std::to_string(kAppID) + ".json"; }
// Picture files are named by slot, not by app. The same file can therefore belong to different
// apps under different documents, which is why savedFileApps_ is kept.
std::string HttpGetAdsData::fullFileName(int slot) { return "ad_full_" + std::to_string(slot) + ".png"; }
std::string HttpGetAdsData::iconFileName(int slot) { return "icon_" + std::to_string(slot) + ".png"; }

// A setting takes the place of the built-in address. When both are empty the result is empty and
// GetHttpConfig goes straight to the fallback.
std::string HttpGetAdsData::primaryUrl() {
    const std::string& flag = gameSettings().configUrl;
    char path[64];
    snprintf(path, sizeof path, "/config/config_%d.json", kAppID);
    return joined(flag.empty() ? std::string(PAIRLINK_CONFIG_URL) : flag, path);
}

std::string HttpGetAdsData::fallbackUrl() {
    const std::string& flag = gameSettings().configFallbackUrl;
    char path[64];
    snprintf(path, sizeof path, "/master/config/config_%d.json", kAppID);
    return joined(flag.empty() ? std::string(PAIRLINK_CONFIG_FALLBACK_URL) : flag, path);
}

// --- the document

bool HttpGetAdsData::loadNativeCofigData() {
    std::string text;
    const std::string path = writable(configFileName());
    // The path as it stands: the resource lookup would read a relative one from
    // the resource root instead of the working directory.
    if (access(path.c_str(), F_OK) != 0) {
        eng::log("HttpGetAdsData: no saved promotion document; promotion waits for a download");
        return false;
    }
    if (!readSmallFile(path, PromoConfig::kMaxBytes, &text)) {
        eng::log("HttpGetAdsData: the saved promotion document is unreadable or too large; not used");
        return false;
    }
    return parseNativeConfigData(text);
}

bool HttpGetAdsData::parseNativeConfigData(const std::string& text) { return applyConfig(text, true); }
bool HttpGetAdsData::parseConfigData(const std::string& text) { return applyConfig(text, false); }

// Parses into a local first, so a refused document leaves every member as it was. `native` marks
// the copy from disk: it records what the disk holds and starts no downloads.
bool HttpGetAdsData::applyConfig(const std::string& text, bool native) {
    PromoConfig c;
    std::string why;
    if (!PromoConfig::parse(text, &c, &why)) {
        eng::log("HttpGetAdsData: %s promotion document refused (%s); the configuration stays as it was",
                 native ? "saved" : "downloaded", why.c_str());
        return false;
    }
    configVersion = c.version;
    remoteConfigInts = c.remoteInts;
    promoAppList = c.promoList;
    moreGameAppList = c.moreGameList;
    appDataInfos = std::move(c.apps);
    if (configVersion <= 0)
        eng::log("HttpGetAdsData: promotion document version %d: promotion is off", configVersion);
    if (native) {
        // These two describe the saved document and are not updated by a download; GetHttpImgAll
        // uses them to tell what has changed since.
        cachedConfigVersion = configVersion;
        cachedAppList.assign(PromoConfig::kListSlots, 0);
        // The copy needs promoAppList to hold no more than kListSlots entries; the slots left over
        // stay 0.
        std::copy(promoAppList.begin(), promoAppList.end(), cachedAppList.begin());
        savedFileApps_ = cachedAppList;
        sizeSlots(PromoConfig::kListSlots);
    } else {
        // From here on, pictures requested under the previous document are dropped by onPicture.
        ++generation_;
        // For a download the slots match the list exactly, which GetHttpImgAll relies on when it
        // indexes fullTextures by list position.
        sizeSlots(promoAppList.size());
        // Has to run before the pictures are loaded below, while savedFileApps_ still tells whose
        // files are on disk.
        dropStalePictures();
    }
    // A picture stays only on the slot of the app it shows.
    for (size_t i = 0; i < fullTextures.size(); ++i) {
        // If slot 1 showed app 6 and the new list has app 7 there, the texture is released and the
        // slot is free for app 7's picture.
        if (fullApps_[i] != appAt(promoAppList, i)) fullTextures[i] = nullptr, fullApps_[i] = 0;
        if (iconApps_[i] != appAt(promoAppList, i)) iconTextures[i] = nullptr, iconApps_[i] = 0;
    }
    LoadAllImgIconInNative();
    LoadAllImgFullInNative();
    // Comes after the loading from disk, since a slot already filled from there may need no
    // download.
    if (!native) GetHttpImgAll();
    return true;
}

// All four vectors must keep the same length. Resizing keeps the slots that remain; new ones start
// with no texture and app 0.
void HttpGetAdsData::sizeSlots(size_t n) {
    fullTextures.resize(n);
    iconTextures.resize(n);
    fullApps_.resize(n, 0);
    iconApps_.resize(n, 0);
}

// Removes saved pictures whose slot has changed hands. It walks all kListSlots, so slots beyond a
// shorter new list are cleared too.
void HttpGetAdsData::dropStalePictures() {
    for (int i = 0; i < PromoConfig::kListSlots; ++i) {
        const int now = appAt(promoAppList, static_cast<size_t>(i));
        // With saved apps 5, 6 and a new list 5, 7, slot 0 keeps its files and slot 1 loses both.
        // If nothing is known about a slot's files, they go as well.
        if (now > 0 && static_cast<size_t>(i) < savedFileApps_.size() && savedFileApps_[i] == now) continue;
        for (const std::string& name : {fullFileName(i), iconFileName(i)}) {
            if (std::remove(writable(name).c_str()) == 0)
                eng::log("HttpGetAdsData: %s belonged to another app; removed", name.c_str());
        }
    }
    eng::FileUtils::getInstance().forgetLookups();  // a removed file may have been found before
    // From now on a file in a slot counts as belonging to the new list's app, which is what
    // loadSavedPictures checks.
    savedFileApps_.assign(PromoConfig::kListSlots, 0);
    std::copy(promoAppList.begin(), promoAppList.end(), savedFileApps_.begin());
}

void HttpGetAdsData::GetHttpConfig() {
    const std::string url = primaryUrl();
    if (url.empty()) {
        eng::log("HttpGetAdsData: no primary promotion address is set; trying the fallback");
        GetHttpConfigGit();
        return;
    }
    const int epoch = g_epoch;
    eng::net::HttpClient::getInstance()->send(eng::net::HttpRequest{url, "config_" + std::to_string(kAppID),
                                                                    [epoch](const eng::net::HttpResponse& r) {
                                                                        // The handler goes through the static pointer and a
                                                                        // copied epoch instead of capturing `this`, so it
                                                                        // stays valid after resetForTests deletes the
                                                                        // object.
                                                                        if (instance && epoch == g_epoch)
                                                                            instance->onHttpRequestRptConfig(
                                                                                r);
                                                                    },
                                                                    limitsFor(PromoConfig::kMaxBytes)});
}

// Last resort: reached when the primary address is unset or its answer fails or is refused.
// Nothing further is tried after it.
void HttpGetAdsData::GetHttpConfigGit() {
    const std::string url = fallbackUrl();
    if (url.empty()) {
        eng::log("HttpGetAdsData: no fallback promotion address is set; %s",
                 cachedConfigVersion >= 0 ? "the saved copy stays in force" : "promotion stays off");
        return;
    }
    const int epoch = g_epoch;
    eng::net::HttpClient::getInstance()->send(
        eng::net::HttpRequest{url, "config_" + std::to_string(kAppID),
                              [epoch](const eng::net::HttpResponse& r) {
                                  if (instance && epoch == g_epoch) instance->onHttpRequestRptConfigGit(r);
                              },
                              limitsFor(PromoConfig::kMaxBytes)});
}

void HttpGetAdsData::onHttpRequestRptConfig(const eng::net::HttpResponse& r) { onConfigAnswer(r, true); }
void HttpGetAdsData::onHttpRequestRptConfigGit(const eng::net::HttpResponse& r) { onConfigAnswer(r, false); }

// Both addresses end here; `primary` decides only whether a failure leads on to the fallback or
// ends the attempt.
void HttpGetAdsData::onConfigAnswer(const eng::net::HttpResponse& r, bool primary) {
    // Parsing comes before writing, so an answer that is refused can't replace the good copy on
    // disk.
    if (r.succeed && parseConfigData(r.data)) {
        // If the write fails, the old document is what the next start reads. Saving app 7's
        // picture in slot 1 while that document lists app 6 there would then show the wrong
        // picture, so pictures are held back too.
        g_savePictures = eng::writeFileSafely(writable(configFileName()), r.data, "HttpGetAdsData");
        if (!g_savePictures)
            eng::log(
                "HttpGetAdsData: the new promotion document could not be saved; its pictures are not saved "
                "either");
        return;
    }
    if (r.succeed)
        eng::log("HttpGetAdsData: the answer from %s is not a promotion document; the saved copy is kept",
                 r.url.c_str());
    if (primary) {
        GetHttpConfigGit();
    } else {
        eng::log("HttpGetAdsData: no promotion document from either address; %s",
                 cachedConfigVersion >= 0 ? "the saved copy stays in force" : "promotion stays off");
    }
}

// --- questions

int HttpGetAdsData::getRemoteConfigInt(int id) {
    HttpGetAdsData* d = getInstance();
    if (id < 0 || static_cast<size_t>(id) >= d->remoteConfigInts.size()) return 0;
    return d->remoteConfigInts[static_cast<size_t>(id)];
}

unsigned HttpGetAdsData::seedFromClock() {
    // Seconds x 1000 + microseconds / 1000 of the engine clock (virtual under the driver).
    return static_cast<unsigned>(eng::Clock::get().nowMillis());
}

// Scales a draw to 0..n-1: a draw of 1073741824 with n = 100 gives 50.
int HttpGetAdsData::drawBelow(int n) {
    if (n <= 0) return 0;
    float f =
        static_cast<float>(eng::Random::shared().draw()) * (1.0f / 2147483648.0f) * static_cast<float>(n);
    int c = static_cast<int>(f);
    // Needed because of float rounding: a draw of 2147483647 becomes 2147483648 as a float, so the
    // product is n itself.
    return c >= n ? n - 1 : c;
}

// The value is a percentage: 30 succeeds for draws 0 to 29, 100 or more every time, a negative one
// not at all. Zero returns before the shared generator is reseeded.
bool HttpGetAdsData::CheckRemoteConfigHappend(int id) {
    int v = getRemoteConfigInt(id);
    if (v == 0) return false;
    eng::Random::shared().seed(seedFromClock());
    return drawBelow(100) < v;
}

// curFullAppID changes only once the switch, the network and the version have passed. After an
// earlier false it still holds the previous choice, so go by the return value.
bool HttpGetAdsData::checkCpiShowFull() {
    HttpGetAdsData* d = getInstance();
    if (getRemoteConfigInt(1) == 0) return false;
    if (!JniMethods::checkWifiAndGPRS()) return false;
    if (d->configVersion <= 0) return false;
    curFullAppID = d->getShowFullAppID();
    return curFullAppID != 0;
}

int HttpGetAdsData::getShowFullAppID() {
    std::vector<int> ids;
    // Only an app whose install button opens something: a picture kept from an
    // earlier document is no reason to show an app the current one cannot link to.
    for (size_t i = 0; i < fullTextures.size() && i < promoAppList.size(); ++i)
        if (fullTextures[i] && isSafeStoreLink(getUrlMarket(promoAppList[i]))) ids.push_back(promoAppList[i]);
    if (ids.empty()) return 0;
    const int n = static_cast<int>(ids.size());
    // One draw that lasts until resetForTests. Results 0 to 30 keep the first candidate, 31 to 99
    // pick one at random, so the head of the list is favoured.
    if (randFullCount < 0) {
        randFullCount = 0;
        eng::Random::shared().seed(seedFromClock());
        if (drawBelow(100) > 30) {
            eng::Random::shared().seed(seedFromClock());
            randFullCount = drawBelow(n);
        }
    }
    // The candidates can change after the draw, hence the remainder: a stored 2 with only two apps
    // left gives index 0.
    return ids[static_cast<size_t>(randFullCount % n)];
}

int HttpGetAdsData::getMoreGameAppID() {
    if (moreGameAppList.empty()) return 0;
    eng::Random::shared().seed(seedFromClock());
    return moreGameAppList[static_cast<size_t>(drawBelow(static_cast<int>(moreGameAppList.size())))];
}

int HttpGetAdsData::getAppID(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= promoAppList.size()) return 0;
    return promoAppList[static_cast<size_t>(index)];
}

int HttpGetAdsData::getRandomInt(int n) {
    if (n <= 0) return 0;
    eng::Random::shared().seed(seedFromClock());
    return drawBelow(n);
}

// --- pictures

void HttpGetAdsData::LoadAllImgIconInNative() { loadSavedPictures(false); }
void HttpGetAdsData::LoadAllImgFullInNative() { loadSavedPictures(true); }

// Fills empty slots from disk. Both bounds are tested because after the saved document is applied
// there are kListSlots slots, whatever the length of the list.
void HttpGetAdsData::loadSavedPictures(bool full) {
    auto& textures = full ? fullTextures : iconTextures;
    auto& apps = full ? fullApps_ : iconApps_;
    const eng::ImageLimits& lim = full ? kFullLimits : kIconLimits;
    for (size_t i = 0; i < textures.size() && i < promoAppList.size(); ++i) {
        const int app = promoAppList[i];
        // The file must be known to belong to this app; a texture already in place is kept.
        if (textures[i] || app <= 0 || appAt(savedFileApps_, i) != app) continue;
        const std::string name = full ? fullFileName(static_cast<int>(i)) : iconFileName(static_cast<int>(i));
        std::string bytes, why;
        if (!readSmallFile(writable(name), lim.maxBytes, &bytes)) continue;  // none saved (or too big)
        eng::RefPtr<eng::Texture2D> tex = decode(bytes, lim, &why);
        if (!tex) {
            eng::log("HttpGetAdsData: saved picture %s unusable (%s); the built-in art stays", name.c_str(),
                     why.c_str());
            continue;
        }
        textures[i] = tex;
        apps[i] = app;
    }
}

void HttpGetAdsData::GetHttpImgAll() {
    if (configVersion <= 0) return;
    for (size_t i = 0; i < promoAppList.size(); ++i) {
        const int app = promoAppList[i];
        // With version 4 both saved and current, the same app in the slot and its picture loaded,
        // nothing is fetched; version 5 fetches it again. The test looks at the full picture, and
        // icon and picture are requested together.
        const bool due =
            !fullTextures[i] || cachedConfigVersion != configVersion || appAt(cachedAppList, i) != app;
        if (!due) continue;
        requestPicture(getUrlIcon(app), static_cast<int>(i), false);
        requestPicture(getUrlPicFull(app), static_cast<int>(i), true);
    }
}

void HttpGetAdsData::requestPicture(const std::string& url, int slot, bool full) {
    // A slot of -1, from an app that isn't listed, turns into a huge index here. appAt then gives
    // 0 and the request ends quietly.
    const int app = appAt(promoAppList, static_cast<size_t>(slot));
    if (app <= 0) return;
    if (!isSafePictureUrl(url)) {
        eng::log("HttpGetAdsData: app %d has no usable %s address; slot %d keeps what it has", app,
                 full ? "picture" : "icon", slot);
        return;
    }
    // Copied into the handler so that onPicture can compare the state at the time of asking with
    // the state on arrival.
    const int gen = generation_, epoch = g_epoch;
    eng::net::HttpClient::getInstance()->send(
        eng::net::HttpRequest{url, std::to_string(app),
                              [full, slot, app, gen, epoch](const eng::net::HttpResponse& r) {
                                  if (!instance || epoch != g_epoch) return;
                                  if (full)
                                      instance->onHttpRequestRptImgFull(r, slot, app, gen);
                                  else
                                      instance->onHttpRequestRptImgIcon(r, slot, app, gen);
                              },
                              limitsFor(full ? kFullLimits.maxBytes : kIconLimits.maxBytes)});
}

void HttpGetAdsData::GetHttpImgIcon(const std::string& url, int appID) {
    requestPicture(url, slotOf(appID), false);
}
void HttpGetAdsData::GetHttpImgFull(const std::string& url, int appID) {
    requestPicture(url, slotOf(appID), true);
}

void HttpGetAdsData::onHttpRequestRptImgIcon(const eng::net::HttpResponse& r, int slot, int appID,
                                             int generation) {
    onPicture(r, false, slot, appID, generation);
}

void HttpGetAdsData::onHttpRequestRptImgFull(const eng::net::HttpResponse& r, int slot, int appID,
                                             int generation) {
    onPicture(r, true, slot, appID, generation);
}

void HttpGetAdsData::onPicture(const eng::net::HttpResponse& r, bool full, int slot, int appID,
                               int generation) {
    const char* kind = full ? "picture" : "icon";
    if (!r.succeed || r.data.empty()) return;  // the client has logged a failure
    // The document may have been replaced while the picture was on its way. The generation catches
    // that even where the new list has the same app in the same slot.
    if (generation != generation_ || slot < 0 || static_cast<size_t>(slot) >= promoAppList.size() ||
        promoAppList[static_cast<size_t>(slot)] != appID) {
        eng::log("HttpGetAdsData: %s of app %d for slot %d belongs to an older document; dropped", kind,
                 appID, slot);
        return;
    }
    std::string why;
    eng::RefPtr<eng::Texture2D> tex = decode(r.data, full ? kFullLimits : kIconLimits, &why);
    // A picture that can't be decoded within its limits leaves both the slot and the saved file
    // alone.
    if (!tex) {
        eng::log("HttpGetAdsData: %s of app %d refused (%s); slot %d keeps what it has", kind, appID,
                 why.c_str(), slot);
        return;
    }
    (full ? fullTextures : iconTextures)[static_cast<size_t>(slot)] = tex;
    (full ? fullApps_ : iconApps_)[static_cast<size_t>(slot)] = appID;
    // The picture is already in its slot, so it can show in this run even when it isn't saved.
    if (!g_savePictures) return;
    const std::string name = full ? fullFileName(slot) : iconFileName(slot);
    // Writes the bytes as received, after they have decoded; the next start puts them through the
    // same limits.
    if (!eng::writeFileSafely(writable(name), r.data, "HttpGetAdsData"))
        eng::log("HttpGetAdsData: %s not saved; the next start downloads it again", name.c_str());
}

// An app listed twice resolves to its first slot; -1 means not listed.
int HttpGetAdsData::slotOf(int appID) const {
    for (size_t i = 0; i < promoAppList.size(); ++i)
        if (promoAppList[i] == appID) return static_cast<int>(i);
    return -1;
}

std::string HttpGetAdsData::getUrlMarket(int appID) const {
    for (const auto& a : appDataInfos)
        if (a.appID == appID) return a.urlMarket;
    return "";
}

std::string HttpGetAdsData::getUrlPicFull(int appID) const {
    for (const auto& a : appDataInfos)
        if (a.appID == appID) return a.urlPicFull;
    return "";
}

std::string HttpGetAdsData::getUrlIcon(int appID) const {
    for (const auto& a : appDataInfos)
        if (a.appID == appID) return a.urlIcon;
    return "";
}

// The slot keeps ownership of the texture. A later document may release it, so a caller that holds
// on to the pointer needs its own reference.
eng::Texture2D* HttpGetAdsData::getTextureIcon(int appID) const {
    int s = slotOf(appID);
    return s >= 0 && static_cast<size_t>(s) < iconTextures.size() ? iconTextures[static_cast<size_t>(s)].get()
                                                                  : nullptr;
}

eng::Texture2D* HttpGetAdsData::getTextureFull(int appID) const {
    int s = slotOf(appID);
    return s >= 0 && static_cast<size_t>(s) < fullTextures.size() ? fullTextures[static_cast<size_t>(s)].get()
                                                                  : nullptr;
}

// An app that isn't listed gives 0, the same as the app in the first slot.
int HttpGetAdsData::getTextureFullIndex(int appID) const { return std::max(0, slotOf(appID)); }

namespace {
// The picture takes the place of the built-in art: same centre, fitted into its box.
void putOnSprite(eng::Sprite* sprite, eng::Texture2D* tex) {
    // Without a texture the sprite keeps its built-in art, so callers needn't check whether a
    // picture has arrived.
    if (!sprite || !tex) return;
    // Read before the swap, while the size is still that of the built-in art.
    const eng::Size box = sprite->getContentSize();
    sprite->setTexture(tex);
    if (box.width > 0 && box.height > 0) {
        // The smaller ratio keeps the whole picture inside the box: 200x400 in a 100x100 box gives
        // min(0.5, 0.25) = 0.25. It multiplies the scale the sprite already has.
        float fit = std::min(box.width / static_cast<float>(tex->getPixelsWide()),
                             box.height / static_cast<float>(tex->getPixelsHigh()));
        sprite->setScale(sprite->getScaleX() * fit, sprite->getScaleY() * fit);
    }
}
}  // namespace

void HttpGetAdsData::ReplaceImgIcon(eng::Sprite* sprite, int appID) {
    putOnSprite(sprite, getInstance()->getTextureIcon(appID));
}

void HttpGetAdsData::ReplaceImgFull(eng::Sprite* sprite, int appID) {
    putOnSprite(sprite, getInstance()->getTextureFull(appID));
}

bool HttpGetAdsData::IsHavaIconAni(int appID) { return appID == IconAnis; }

void HttpGetAdsData::addIconAni(eng::Node* icon, int appID) {
    if (!icon || !IsHavaIconAni(appID)) return;
    char file[64];
    snprintf(file, sizeof file, "res/qzadscpi/Node_Icon_%d.csb", appID);
    eng::RefPtr<eng::Node> ani = eng::SceneFile::createNode(file);
    // An animation file that can't be loaded just leaves the icon still.
    if (!ani) return;
    ani->setPosition(eng::Vec2(57, 57));
    icon->addChild(ani);
    uiTools::playTimeLineAni(ani, file, true);
}

void HttpGetAdsData::gotoAppStore(int appID) {
    if (appID == 0) return;
    const std::string link = getInstance()->getUrlMarket(appID);
    // Looked up and checked again at the moment of opening, since the document may have changed
    // after the app was chosen.
    if (!isSafeStoreLink(link)) {
        eng::log("HttpGetAdsData: the store link of app %d is missing or not a store address; nothing opens",
                 appID);
        return;
    }
    JniMethods::openMarket(link);
}

// Returns the app the button now stands for, or 0 with the button hidden.
int HttpGetAdsData::changeAppIconButton(eng::Node* button) {
    if (!button) return 0;
    // checkCpiShowFull also sets curFullAppID, so it has to run before the lines below read it.
    if (getRemoteConfigInt(1) != 0 && checkCpiShowFull()) {
        // Null when the child is missing or isn't a sprite. Both calls below accept that, and the
        // button still shows.
        auto* icon = dynamic_cast<eng::Sprite*>(button->findByName("Sprite_icon"));
        ReplaceImgIcon(icon, curFullAppID);
        addIconAni(icon, curFullAppID);
        button->setVisible(true);
        return curFullAppID;
    }
    button->setVisible(false);
    return 0;
}

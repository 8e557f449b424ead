// The promotion-config singleton: the saved copy of the promotion document, the
// fetch from the primary address with a fallback, the remote integers and chances,
// which app to promote next, and the promotion pictures per slot of the promotion
// list (downloaded, kept on disk, put on the promotion screens' sprites).
#pragma once
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/base/Ref.h"
#include "game/ads/PromoConfig.h"

namespace eng {
class Sprite;
class Node;
namespace net {
struct HttpResponse;
}
}  // namespace eng

class HttpGetAdsData {
public:
    static constexpr int kAppID = 1006;
    // Download bounds by kind, checked before anything is decoded.
    static constexpr eng::ImageLimits kFullLimits{1024, 2048, 2u * 1024 * 1024};
    static constexpr eng::ImageLimits kIconLimits{256, 256, 256u * 1024};

    static HttpGetAdsData* getInstance();
    // Whether the singleton exists (tests, the driver's dump).
    static bool isCreated() { return instance != nullptr; }
    // Drops the singleton and the statics (tests); answers still in flight find no target.
    static void resetForTests();

    bool loadNativeCofigData();
    bool parseNativeConfigData(const std::string& text);
    bool parseConfigData(const std::string& text);
    void GetHttpConfig();
    void onHttpRequestRptConfig(const eng::net::HttpResponse& r);
    void GetHttpConfigGit();
    void onHttpRequestRptConfigGit(const eng::net::HttpResponse& r);

    static int getRemoteConfigInt(int id);
    static bool CheckRemoteConfigHappend(int id);
    static bool checkCpiShowFull();
    int getShowFullAppID();
    int getMoreGameAppID();
    int getAppID(int index) const;
    int getRandomInt(int n);

    // --- pictures
    void LoadAllImgIconInNative();
    void LoadAllImgFullInNative();
    void GetHttpImgAll();
    void GetHttpImgIcon(const std::string& url, int appID);
    void GetHttpImgFull(const std::string& url, int appID);
    void onHttpRequestRptImgIcon(const eng::net::HttpResponse& r, int slot, int appID, int generation);
    void onHttpRequestRptImgFull(const eng::net::HttpResponse& r, int slot, int appID, int generation);
    std::string getUrlMarket(int appID) const;
    std::string getUrlPicFull(int appID) const;
    std::string getUrlIcon(int appID) const;
    eng::Texture2D* getTextureIcon(int appID) const;
    eng::Texture2D* getTextureFull(int appID) const;
    int getTextureFullIndex(int appID) const;
    static void ReplaceImgIcon(eng::Sprite* sprite, int appID);
    static void ReplaceImgFull(eng::Sprite* sprite, int appID);
    static bool IsHavaIconAni(int appID);
    // Adds the looping icon animation of `appID` to `icon` (the app IconAnis only).
    static void addIconAni(eng::Node* icon, int appID);
    static void gotoAppStore(int appID);
    static int changeAppIconButton(eng::Node* button);

    // The saved files, named by slot.
    static std::string fullFileName(int slot);
    static std::string iconFileName(int slot);
    static std::string configFileName();
    // The two addresses asked for: the launch flags win over the build settings.
    static std::string primaryUrl();
    static std::string fallbackUrl();

    std::vector<eng::RefPtr<eng::Texture2D>> fullTextures;
    std::vector<eng::RefPtr<eng::Texture2D>> iconTextures;
    int cachedConfigVersion = -1;
    std::vector<int> cachedAppList;
    int configVersion = 0;
    std::vector<int> remoteConfigInts;
    std::vector<int> promoAppList;
    std::vector<int> moreGameAppList;
    std::vector<AppDataInfo> appDataInfos;

    static HttpGetAdsData* instance;
    static int curFullAppID;
    static int randFullCount;
    static int IconAnis;

private:
    HttpGetAdsData() = default;
    // What both parsers share; `native`: the saved copy read at start.
    bool applyConfig(const std::string& text, bool native);
    void onConfigAnswer(const eng::net::HttpResponse& r, bool primary);
    // Drops the pictures of slots whose app is no longer the one they were made
    // for, in memory and on disk, before a new document replaces the saved one.
    void dropStalePictures();
    void loadSavedPictures(bool full);
    // One download for the app in `slot`; the answer goes back to that slot only.
    void requestPicture(const std::string& url, int slot, bool full);
    void onPicture(const eng::net::HttpResponse& r, bool full, int slot, int appID, int generation);
    void sizeSlots(size_t n);
    int slotOf(int appID) const;
    static unsigned seedFromClock();
    // One draw in 0 .. n-1 (n - 1 when the product rounds up to n).
    static int drawBelow(int n);

    // The app each slot's picture was made for (0: none); the same shape as the textures.
    std::vector<int> fullApps_, iconApps_;
    // The apps the saved picture files belong to, by slot (the saved document's list).
    std::vector<int> savedFileApps_;
    // Grows with every downloaded document: answers for an older one are dropped.
    int generation_ = 0;
};

#include "game/ads/HttpGetAdsData.h"

#include "engine/base/Log.h"

HttpGetAdsData* HttpGetAdsData::getInstance() {
    static HttpGetAdsData* instance = new HttpGetAdsData();
    return instance;
}

HttpGetAdsData::HttpGetAdsData() { eng::log("HttpGetAdsData: promotion config created"); }

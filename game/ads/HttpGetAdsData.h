// The promotion-config singleton. Creating it is the start of the config
// download; the loading, fetching and answering live with the ads code.
#pragma once

class HttpGetAdsData {
public:
    static HttpGetAdsData* getInstance();

private:
    HttpGetAdsData();
};

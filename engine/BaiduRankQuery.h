#pragma once

#include "HttpClient.h"

// Where the site stands in Baidu's results for one keyword: pages of ten, GBK, the keyword's
// GBK bytes percent-encoded so that "&", "#" and spaces reach Baidu as part of it.
class BaiduRankQuery final : public HttpClient
{
public:
    explicit BaiduRankQuery(const QueryContext& context) : HttpClient(SearchEngine::Baidu, context) {}

    void OnReadyStateChange() override;
    int ParseResultPage(const QString& pageText) override;
    int RequestResultPage(const KeywordEntry& entry, const QString& siteDomain, int pageNumber) override;
};

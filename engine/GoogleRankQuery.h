#pragma once

#include "HttpClient.h"

// Where the site stands in Google's results for one keyword: pages of ten, UTF-8, the keyword
// encoded as JavaScript's encodeURIComponent does.
class GoogleRankQuery final : public HttpClient
{
public:
    explicit GoogleRankQuery(const QueryContext& context) : HttpClient(SearchEngine::Google, context) {}

    void OnReadyStateChange() override;
    int ParseResultPage(const QString& pageText) override;
    int RequestResultPage(const KeywordEntry& entry, const QString& siteDomain, int pageNumber) override;
};

/*
 * Builds Baidu result-page addresses from the keyword's GBK bytes, then reads each arriving GBK
 * page for the site's link, asking for the next page while the site is not listed.
 */
#include "BaiduRankQuery.h"

#include "EngineSettings.h"
#include "HttpRequest.h"
#include "ResultLinks.h"
#include "TextCodec.h"

using namespace Qt::StringLiterals;

int BaiduRankQuery::RequestResultPage(const KeywordEntry& entry, const QString& siteDomain, int pageNumber)
{
    const QString url = settings().baiduBaseUrl + u"/s?wd="_s +
                        QString::fromLatin1(PercentEncodeBytes(TextToGbk(entry.text))) + u"&pn="_s +
                        QString::number((pageNumber - 1) * ResultsPerPage) + u"&usm=1"_s;
    requestPage(url, entry, siteDomain, pageNumber);
    return 1;
}

void BaiduRankQuery::OnReadyStateChange()
{
    // This ignores every state before Done, and any answer that pageArrived() does not accept.
    if (ReadyState() != HttpRequest::Done || !pageArrived())
        return;
    // 0 means the site is not on this page, so the next page is requested.
    if (ParseResultPage(GbkToText(ResponseBody())) == 0)
        requestNextPage();
}

int BaiduRankQuery::ParseResultPage(const QString& pageText)
{
    return finishIfListed(ResultLinks::baidu(pageText)) ? 1 : 0;
}
